#include "app/Options.h"

#include <cstdlib>
#include <string_view>

#include "platform/Clock.h"

namespace quorvel {

const char* Options::Usage() {
    return "usage: quorvel [--headless] [--data-dir DIR] [--now 2024-03-05T10:00:00Z] [--seed N]\n"
           "               [--script FILE|-] [--ads=off|fill|nofill] [--help]\n"
           "  --headless      no window: draw offscreen (for scripts and tests)\n"
           "  --data-dir DIR  where the save, the log and events.jsonl live\n"
           "  --now ISO       fix the clock at this UTC moment; scripts advance it\n"
           "  --seed N        seed of the random generator\n"
           "  --script FILE   run commands from FILE ('-' for stdin): wait S, tap NAME,\n"
           "                  press NAME, release, type LETTERS, key NAME,\n"
           "                  screenshot FILE.png, state, store, catalogue, quit\n"
           "  --ads MODE      test adverts: fill (every advert ready, the default), nofill\n"
           "                  (none ever ready), off (no adverts at all)\n";
}

std::string Options::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/quorvel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/quorvel";
    return "quorvel-data";
}

bool Options::Parse(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        std::string_view name = arg;
        bool inlineValue = false;
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = std::string(arg.substr(eq + 1));
            inlineValue = true;
        }
        auto needValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (name == "--headless") {
            out.headless = true;
        } else if (name == "--help" || name == "-h") {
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
            out.now = Clock::ParseIsoUtc(value);
            if (!out.now) {
                error = "--now: not a UTC moment like 2024-03-05T10:00:00Z: " + value;
                return false;
            }
        } else if (name == "--seed") {
            if (!needValue()) return false;
            char* end = nullptr;
            unsigned long long s = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || value[0] == '-') {
                error = "--seed: not a whole number: " + value;
                return false;
            }
            out.seed = s;
            out.seedGiven = true;
        } else if (name == "--script") {
            if (!needValue()) return false;
            out.script = value;
        } else if (name == "--ads") {
            if (!needValue()) return false;
            auto mode = ParseTestAdvertMode(value);
            if (!mode) {
                error = "--ads: not off, fill or nofill: " + value;
                return false;
            }
            out.ads = *mode;
        } else {
            error = "unknown option: " + std::string(arg);
            return false;
        }
    }
    return true;
}

}  // namespace quorvel
