/*
 * Turns a command line into an Options record and supplies the help text, the default folder and a
 * fixed set-up around it. Parse walks the arguments from left to right, splits each into a name
 * and perhaps an inline value, and checks that value before it looks further. The first bad
 * argument ends the walk with false and a message in error. Fields are written as the walk goes,
 * so after a failure out may hold the options that came earlier, and a repeated option replaces
 * its former value.
 */
#include "app/Options.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/Clock.h"

namespace quorvel {

// Adjacent literals join into one string in static storage, so the caller frees nothing. The mode
// words are spelled out again in Parse's error messages: a new mode needs both texts changed as
// well as the parser that accepts it.
const char* Options::Usage() {
    return "usage: quorvel [--headless] [--data-dir DIR] [--now 2024-03-05T10:00:00Z] [--seed N]\n"
           "               [--script FILE|-] [--ads=off|fill|nofill|nostart] [--window WxH]\n"
           "               [--frame-stats] [--splash=on|off]\n"
           "               [--billing=ok|cancel|decline|pending|unavailable|slow]\n"
           "               [--share=complete|cancel|undetermined] [--review=ok|fail]\n"
           "               [--consent=ok|error] [--help]\n"
           "  --headless      no window: draw offscreen (for scripts and tests)\n"
           "  --data-dir DIR  where the save, the log and events.jsonl live\n"
           "  --now ISO       fix the clock at this UTC moment; scripts advance it\n"
           "  --seed N        seed of the random generator\n"
           "  --script FILE   run commands from FILE ('-' for stdin): wait S, tap NAME,\n"
           "                  press NAME, release, type LETTERS, key NAME,\n"
           "                  screenshot FILE.png, window WxH, state, store, catalogue, frames, "
           "quit\n"
           "                  advance S (the wall clock jumps S seconds ahead)\n"
           "  --ads MODE      test adverts: fill (every advert ready, the default), nofill\n"
           "                  (none ever ready), off (no adverts at all), nostart (the service\n"
           "                  never reports its start)\n"
           "  --window WxH    the window's size in pixels (offscreen too), e.g. 1080x2340;\n"
           "                  the canvas takes its shape: 1080 wide, as tall as the shape gives\n"
           "  --frame-stats   show frame time, drawn items and scene objects over a window\n"
           "                  (F3 turns it on and off)\n"
           "  --splash on|off the start-up splash (default: on in a window without a script)\n"
           "  --billing MODE  how the test store answers a purchase: ok (the default), cancel,\n"
           "                  decline, pending (never clears), unavailable (billing never\n"
           "                  starts), slow (every answer takes seconds)\n"
           "  --share RESULT  every share ends so at once (complete, cancel, undetermined)\n"
           "                  instead of the share sheet asking\n"
           "  --review MODE   the store review stand-in: ok (its dialog shows, the default) or\n"
           "                  fail (every review request fails)\n"
           "  --consent MODE  the advert service's privacy choices: ok (its dialog shows, the\n"
           "                  default) or error (the dialog fails to show)\n";
}

std::string Options::DefaultDataDir() {
    // A variable set to an empty string counts as unset; otherwise the result would be "/quorvel",
    // at the root of the file system.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/quorvel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/quorvel";
    // With neither variable set the folder is relative, so it depends on the directory the program
    // was started in.
    return "quorvel-data";
}

bool Options::ParseSize(const std::string& text, int& width, int& height) {
    // The split is at the first x: "1080x1920x2" leaves "1920x2" as the second part, which the
    // digit check refuses. A capital X does not count as a separator.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](const std::string& part, int& out) {
        // stoi would accept a sign or leading spaces and ignore trailing letters, so anything but
        // digits is refused first. Five characters at most (99999) also keep stoi from throwing on
        // overflow. Leading zeros use up that length: "00512" is 512, "000512" is refused.
        if (part.empty() || part.size() > 5 ||
            part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(part);
        return out >= 1 && out <= 16384;
    };
    // Both parts land in locals first, so the caller's width and height stay as they were unless
    // both are good.
    int w = 0, h = 0;
    if (!whole(text.substr(0, x), w) || !whole(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

bool Options::Parse(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        std::string_view name = arg;
        bool inlineValue = false;
        // The split is at the first equals sign, so "--data-dir=a=b" gives the value "a=b". It
        // needs two leading dashes: "-h=x" stays whole and ends as an unknown option.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = std::string(arg.substr(eq + 1));
            inlineValue = true;
        }
        // An inline value counts even when it is empty ("--seed="), so each option has to refuse
        // an empty one itself. Without one, the next argument is taken whatever it looks like,
        // which lets "--script -" work; moving the loop's own i keeps that argument from being
        // read again as an option.
        auto needValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // A switch given a value ("--headless=yes") would be silently taken as on.
        auto noValue = [&]() -> bool {
            if (!inlineValue) return true;
            error = std::string(name) + " takes no value: " + std::string(arg);
            return false;
        };
        if (name == "--headless") {
            if (!noValue()) return false;
            out.headless = true;
        } else if (name == "--frame-stats") {
            out.frameStats = true;
        } else if (name == "--help" || name == "-h") {
            // Help only sets a flag and the walk goes on, so a bad option after it still makes
            // Parse fail.
            if (!noValue()) return false;
            out.help = true;
        } else if (name == "--data-dir") {
            if (!needValue()) return false;
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            out.dataDir = value;
        } else if (name == "--now") {
            if (!needValue()) return false;
            // The result goes straight into the optional field, so a moment that can't be read
            // leaves it unset.
            out.now = Clock::ParseIsoUtc(value);
            if (!out.now) {
                error = "--now: not a UTC moment like 2024-03-05T10:00:00Z: " + value;
                return false;
            }
        } else if (name == "--seed") {
            if (!needValue()) return false;
            // strtoull alone takes "-1", " 7" and "+7", and saturates on overflow.
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
                error = "--seed: not a whole number: " + value;
                return false;
            }
            // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE
            // would make a good seed look too large.
            errno = 0;
            unsigned long long s = std::strtoull(value.c_str(), nullptr, 10);
            if (errno == ERANGE) {
                error = "--seed: too large (at most 18446744073709551615): " + value;
                return false;
            }
            out.seed = s;
            // Zero is both a valid seed and the field's default; the flag tells the two apart.
            out.seedGiven = true;
        } else if (name == "--script") {
            if (!needValue()) return false;
            std::error_code ec;
            if (value.empty()) {
                error = "--script needs a file, or - for standard input";
                return false;
            }
            // The error_code overload returns false instead of throwing when the path does not
            // exist, so a missing file passes here and only a folder is refused.
            if (value != "-" && std::filesystem::is_directory(value, ec)) {
                error = "--script: " + value + " is a folder, not a script file";
                return false;
            }
            out.script = value;
        } else if (name == "--ads") {
            if (!needValue()) return false;
            // The mode is stored only once the word is known, so a bad one leaves the field alone.
            // Billing, review and consent work the same way.
            auto mode = ParseTestAdvertMode(value);
            if (!mode) {
                error = "--ads: not off, fill, nofill or nostart: " + value;
                return false;
            }
            out.ads = *mode;
        } else if (name == "--splash") {
            if (!needValue()) return false;
            if (value != "on" && value != "off") {
                error = "--splash: not on or off: " + value;
                return false;
            }
            // Storing false is not the same as leaving the field unset, which keeps the default
            // that depends on window and script.
            out.splash = value == "on";
        } else if (name == "--billing") {
            if (!needValue()) return false;
            auto mode = ParseTestBillingMode(value);
            if (!mode) {
                error =
                    "--billing: not ok, cancel, decline, pending, unavailable or slow: " + value;
                return false;
            }
            out.billing = *mode;
        } else if (name == "--share") {
            if (!needValue()) return false;
            out.share = ShareSheet::ParseResult(value);
            if (!out.share) {
                error = "--share: not complete, cancel or undetermined: " + value;
                return false;
            }
        } else if (name == "--review") {
            if (!needValue()) return false;
            auto mode = DesktopStoreReview::ParseMode(value);
            if (!mode) {
                error = "--review: not ok or fail: " + value;
                return false;
            }
            out.review = *mode;
        } else if (name == "--consent") {
            if (!needValue()) return false;
            auto mode = TestConsentDialog::ParseMode(value);
            if (!mode) {
                error = "--consent: not ok or error: " + value;
                return false;
            }
            out.consent = *mode;
        } else if (name == "--window") {
            if (!needValue()) return false;
            if (!ParseSize(value, out.windowWidth, out.windowHeight)) {
                error = "--window: not a size like 1080x1920: " + value;
                return false;
            }
        } else {
            // A stray word without dashes ends here too, since no positional arguments are taken.
            error = "unknown option: " + std::string(arg);
            return false;
        }
    }
    return true;
}

Options FixedHeadlessOptions(const std::string& dataDir) {
    Options o;
    o.headless = true;
    o.dataDir = dataDir;
    // 19787 days of 86400 seconds after 1970-01-01, plus 36000 seconds for ten o'clock UTC.
    o.now = 1709632800.0;
    o.seed = 1;
    o.seedGiven = true;
    return o;
}

}  // namespace quorvel
