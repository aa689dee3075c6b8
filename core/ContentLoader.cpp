/*
 * Turns the JSON level files into a checked Catalogue, or into one message that names the file and
 * the place of the first fault. LoadCatalogue lists and sorts the files, LoadSetFile reads each
 * one, and ParseSetText hands the parsed JSON to SetFileReader, which throws ContentError at the
 * first broken rule. ParseSetText catches it, so faults leave the loader as text in the result.
 * Rules within one set are checked by SetFileReader, and those across sets, such as unique pack
 * ids, by LoadCatalogue. Text sizes are estimated from width tables, so no font is needed to check
 * a picture's bounds.
 */
#include "core/ContentLoader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/LevelSet.h"
#include "platform/AssetPath.h"
#include "platform/StrictJson.h"
#include "platform/StyleValues.h"
#include "platform/Utf8.h"

namespace quorvel {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Thrown inside the loader only; LoadCatalogue turns it into the result's message.
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Advance widths of ASCII 32..126 in thousandths of an em. The "regular" face is drawn with
// Montserrat SemiBold, "bold" with Bold; "light" and "thin" are narrower than SemiBold, so its
// widths bound them safely.
constexpr std::array<short, 95> kSemiBoldAdvance{
    276,  278, 413, 711, 629, 860, 706, 220,  347, 348, 416, 590, 244, 385,  244, 371,
    673,  381, 582, 582, 679, 584, 627, 608,  652, 627, 244, 244, 590, 590,  590, 581,
    1034, 749, 761, 727, 826, 670, 637, 772,  810, 319, 527, 729, 599, 955,  810, 842,
    726,  842, 731, 629, 602, 789, 729, 1144, 693, 661, 663, 350, 371, 350,  591, 500,
    600,  607, 686, 581, 687, 622, 369, 694,  685, 289, 295, 636, 289, 1053, 685, 645,
    686,  686, 420, 515, 424, 681, 578, 919,  573, 578, 532, 370, 303, 370,  590};
constexpr std::array<short, 95> kBoldAdvance{
    283,  289, 437, 720, 638, 877, 728, 230,  357, 358, 434, 599, 262, 386,  262, 392,
    679,  392, 590, 592, 689, 595, 637, 620,  660, 637, 262, 262, 599, 599,  599, 589,
    1035, 766, 765, 733, 826, 671, 639, 771,  808, 328, 541, 740, 604, 955,  808, 844,
    732,  844, 735, 638, 618, 788, 746, 1163, 714, 676, 671, 368, 392, 368,  600, 500,
    600,  617, 690, 591, 692, 631, 387, 700,  691, 301, 307, 660, 301, 1049, 691, 655,
    690,  690, 431, 531, 435, 687, 598, 937,  595, 598, 543, 391, 309, 391,  599};
constexpr float kLineHeight = 1.219f;   // Montserrat ascent + descent, in ems
constexpr float kEmojiAdvance = 1.25f;  // Noto Color Emoji, in ems
// Less than kLineHeight, so with these numbers a line with emoji is as tall as one without. It
// takes effect only if raised above 1.219.
constexpr float kEmojiHeight = 1.18f;
constexpr float kOtherAdvance = 0.75f;  // accented letters and the like

// The widths know just two cases: "bold" has its own table and the other three share the SemiBold
// one. A new face must fit within one of them, and the message in ReadPart lists the names too.
constexpr const char* kFaces[] = {"regular", "thin", "bold", "light"};
// ReadAnswer counts these apart from letters and at their own slot width. kAllowedDescription must
// be changed along with them, as it is what the error message shows.
constexpr const char* kFixedCharacters = "'-,?!.&0123456789";
constexpr const char* kAllowedDescription = "A-Z, space and ' - , ? ! . & 0-9";

// Names a character so that it can be seen in a message: 'a' in quotes, but a tab as U+0009 and an
// accented e as U+00E9. A space also takes the U+ form.
std::string Describe(char32_t cp) {
    if (cp >= 0x21 && cp < 0x7F) return std::string("'") + static_cast<char>(cp) + "'";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

// Variation selectors, skin-tone modifiers and tag characters take no room of their own.
bool IsZeroWidth(char32_t cp) {
    return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

// %g drops trailing zeros, so 0.5 prints as 0.5 where std::to_string would print 0.500000.
std::string Trim(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// One space between lines makes the way an answer is broken irrelevant: {"COMING", "SOON"} and
// {"COMING SOON"} give the same text, and CheckAnswersUnique treats them as equal.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : " ") + line;
    return out;
}

// Builds the path shown in messages step by step: "packs" and 2 give packs[2], and with that as
// the base "levels" and 0 give packs[2].levels[0].
std::string Index(const std::string& base, const char* field, size_t i) {
    return base + (base.empty() ? "" : ".") + field + "[" + std::to_string(i) + "]";
}

// Checks and converts one file. The methods pass down a `where` path for messages and leave
// through Fail at the first fault, so a value that comes back has passed its checks.
class SetFileReader {
  public:
    // Members are set in the order of their declaration, so own_ is built from assetsDir_ after
    // the parameter has been moved into it, and pictures_ can then refer to own_. A checker passed
    // in is borrowed and must outlive the reader.
    SetFileReader(std::string file, std::string assetsDir, AssetPath::Checker* pictures)
        : file_(std::move(file)),
          assetsDir_(std::move(assetsDir)),
          own_(assetsDir_),
          pictures_(pictures ? *pictures : own_) {}

    SetContent Read(const json& root) {
        RequireObject(root, "");
        CheckKeys(root, "", {"set", "packs", "bonus"});
        SetContent set;
        set.file = file_;
        std::string setName = String(root, "set", "");
        auto name = LevelSetNameFromString(setName);
        if (!name) Fail("set", "unknown level set " + Quote(setName));
        set.name = *name;
        // Needed before the packs are read: it decides which difficulties they may hold and
        // whether the last pack must be the coming soon one.
        const bool daily = set.name == LevelSetName::DailyPuzzles;

        const json& packs = NonEmptyArray(root, "packs", "");
        AtMost(packs, "packs", "", ContentLoader::MAX_LIST);
        for (size_t p = 0; p < packs.size(); ++p) {
            set.packs.push_back(ReadPack(packs[p], Index("", "packs", p), daily));
        }
        CheckPackSizes(set, daily);

        if (root.contains("bonus")) {
            const json& bonus = Array(root, "bonus", "");
            AtMost(bonus, "bonus", "", ContentLoader::MAX_LIST);
            // An empty bonus list is accepted even for the daily puzzles.
            if (daily && !bonus.empty()) Fail("bonus", "the daily puzzles have no bonus levels");
            ReadBonusLevels(bonus, set);
        }
        // Runs last because it compares the pack levels and the bonus levels together.
        CheckAnswersUnique(set);
        return set;
    }

  private:
    // Joins file, place and fault, as in "file: packs[2]: ...", and leaves out the place when it
    // is empty. It does not return, so callers may use the checked value on the next line.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ContentError(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    void RequireObject(const json& j, const std::string& where) const {
        if (!j.is_object()) Fail(where, "must be an object");
    }

    // Without this a misspelt optional field, say "coinprice", would be ignored and the default
    // used in silence.
    void CheckKeys(const json& j, const std::string& where,
                   std::initializer_list<std::string_view> allowed) const {
        for (const auto& item : j.items()) {
            if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
                Fail(where, "unknown field " + Quote(item.key()));
        }
    }

    // Returns a reference into the parsed document, so it is good only while that document lives.
    // A field set to null counts as present and fails the caller's type check instead.
    const json& Require(const json& j, const char* key, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) Fail(where, std::string("missing field ") + Quote(key));
        return *it;
    }

    std::string String(const json& j, const char* key, const std::string& where) const {
        const json& v = Require(j, key, where);
        if (!v.is_string()) Fail(where, Quote(key) + " must be a string");
        return v.get<std::string>();
    }

    std::string NonEmptyString(const json& j, const char* key, const std::string& where) const {
        std::string s = String(j, key, where);
        if (s.empty()) Fail(where, Quote(key) + " must not be empty");
        return s;
    }

    int Int(const json& j, const char* key, const std::string& where, int min, int max) const {
        const json& v = Require(j, key, where);
        // Goes by how the number is written: 3 passes, 3.0 is a float and does not.
        if (!v.is_number_integer()) Fail(where, Quote(key) + " must be a whole number");
        // The parser reads 0 and up as unsigned, so those are held to the minimum too.
        if ((v.is_number_unsigned() && (v.get<uint64_t>() > static_cast<uint64_t>(max) ||
                                        static_cast<int64_t>(v.get<uint64_t>()) < min)) ||
            (!v.is_number_unsigned() && (v.get<int64_t>() < min || v.get<int64_t>() > max)))
            Fail(where, Quote(key) + " must be between " + std::to_string(min) + " and " +
                            std::to_string(max));
        // The range test above makes this fit. It compares large values as unsigned before any
        // cast, so 18446744073709551615 is too big rather than -1.
        return static_cast<int>(v.get<int64_t>());
    }

    float Number(const json& v, const std::string& what, const std::string& where) const {
        if (!v.is_number()) Fail(where, what + " must be a number");
        double d = v.get<double>();
        // Tested as a double, before narrowing: 1e300 does not fit in a float.
        if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail(where, what + " is out of range");
        return static_cast<float>(d);
    }

    Vec2 Pair(const json& j, const char* key, const std::string& where) const {
        const json& v = Require(j, key, where);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(where, Quote(key) + " must be an array of two numbers");
        // Both entries go through Number again for its range limit, which the type test above does
        // not cover.
        return {Number(v[0], Quote(key), where), Number(v[1], Quote(key), where)};
    }

    const json& Array(const json& j, const char* key, const std::string& where) const {
        const json& v = Require(j, key, where);
        if (!v.is_array()) Fail(where, Quote(key) + " must be an array");
        return v;
    }

    const json& NonEmptyArray(const json& j, const char* key, const std::string& where) const {
        const json& v = Array(j, key, where);
        if (v.empty()) Fail(where, Quote(key) + " must not be empty");
        return v;
    }

    // Checked before the entries are read, so an endless list costs nothing.
    void AtMost(const json& list, const char* key, const std::string& where, size_t max) const {
        if (list.size() > max)
            Fail(where, Quote(key) + " has " + std::to_string(list.size()) + " entries, at most " +
                            std::to_string(max));
    }

    // Reads one pack on its own. Whether its size is right depends on its place in the set, and
    // whether its id is free on the other files, so those are left to CheckPackSizes and
    // LoadCatalogue.
    PackContent ReadPack(const json& j, const std::string& where, bool daily) const {
        RequireObject(j, where);
        CheckKeys(j, where, {"id", "name", "style", "coinPrice", "trophyPrice", "levels"});
        PackContent pack;
        pack.id = NonEmptyString(j, "id", where);
        // The id becomes part of a persistent key, and keys are lower snake case.
        if (!std::all_of(pack.id.begin(), pack.id.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            }))
            Fail(where, "pack id " + Quote(pack.id) + " may hold only a-z, 0-9 and _");
        pack.name = NonEmptyString(j, "name", where);
        std::string style = String(j, "style", where);
        auto parsed = LevelPackStyleFromString(style);
        if (!parsed) Fail(where, "unknown pack style " + Quote(style));
        pack.style = *parsed;
        // A missing price keeps PackContent's own default. The upper limit of 1000000000 fits in
        // the int that holds it.
        if (j.contains("coinPrice")) pack.coinPrice = Int(j, "coinPrice", where, 0, 1000000000);
        if (j.contains("trophyPrice"))
            pack.trophyPrice = Int(j, "trophyPrice", where, 0, 1000000000);
        const json& levels = NonEmptyArray(j, "levels", where);
        AtMost(levels, "levels", where, ContentLoader::MAX_LIST);
        for (size_t l = 0; l < levels.size(); ++l) {
            // Difficulty 3 is for bonus levels and 4 for the daily puzzles; the game pays and
            // tags a level by it.
            pack.levels.push_back(daily ? ReadLevel(levels[l], Index(where, "levels", l), 4, 4)
                                        : ReadLevel(levels[l], Index(where, "levels", l), 0, 2));
        }
        return pack;
    }

    // The caller gives the range of difficulties for the place the level stands in: 0 to 2 in an
    // ordinary pack, 3 for a bonus level, 4 for a daily puzzle.
    LevelContent ReadLevel(const json& j, const std::string& where, int minDifficulty,
                           int maxDifficulty) const {
        RequireObject(j, where);
        CheckKeys(j, where, {"answer", "difficulty", "category", "grade", "tricks", "picture"});
        LevelContent level;
        level.puzzleLines = ReadAnswer(j, where);
        // Held to 0 to 4 first, so that a number that is no difficulty at all gets the plain range
        // message. A 3 in an ordinary pack passes here and is refused below with "must be 0 to 2".
        level.difficulty = Int(j, "difficulty", where, 0, 4);
        if (level.difficulty < minDifficulty || level.difficulty > maxDifficulty)
            Fail(where,
                 "difficulty " + std::to_string(level.difficulty) + " is not allowed here (" +
                     (minDifficulty == maxDifficulty ? "must be " + std::to_string(minDifficulty)
                                                     : "must be " + std::to_string(minDifficulty) +
                                                           " to " + std::to_string(maxDifficulty)) +
                     ")");
        level.category = NonEmptyString(j, "category", where);
        // Authoring notes: the play ignores them, the content checker holds the curve to them.
        if (j.contains("grade"))
            level.grade =
                Int(j, "grade", where, ContentLoader::MIN_GRADE, ContentLoader::MAX_GRADE);
        if (j.contains("tricks")) level.tricks = ReadTricks(j, where);
        // A level needs at least one picture part, and the parts keep the order of the file.
        const json& picture = NonEmptyArray(j, "picture", where);
        AtMost(picture, "picture", where, ContentLoader::MAX_PICTURE_PARTS);
        for (size_t i = 0; i < picture.size(); ++i)
            level.picture.push_back(ReadPart(picture[i], Index(where, "picture", i)));
        return level;
    }

    std::vector<std::string> ReadTricks(const json& j, const std::string& where) const {
        const json& list = NonEmptyArray(j, "tricks", where);
        AtMost(list, "tricks", where, ContentLoader::MAX_TRICKS);
        std::vector<std::string> tricks;
        for (const json& v : list) {
            if (!v.is_string()) Fail(where, "\"tricks\" must hold strings");
            std::string tag = v.get<std::string>();
            // Tags are compared as they are, so one spelling only: lower case words joined by -.
            bool plain = !tag.empty() && tag.front() != '-' && tag.back() != '-' &&
                         tag.find("--") == std::string::npos &&
                         std::all_of(tag.begin(), tag.end(), [](char c) {
                             return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                         });
            // "double-meaning" passes; "Double", "-left" and "a--b" do not. An empty tag fails
            // before its first character is looked at.
            if (!plain)
                Fail(where, "trick " + Quote(tag) + " may hold only a-z, 0-9 and single - inside");
            if (std::find(tricks.begin(), tricks.end(), tag) != tricks.end())
                Fail(where, "trick " + Quote(tag) + " is given twice");
            tricks.push_back(std::move(tag));
        }
        return tricks;
    }

    std::vector<std::string> ReadAnswer(const json& j, const std::string& where) const {
        const json& answer = NonEmptyArray(j, "answer", where);
        // AtMost is not used here because this message speaks of lines, which is what the author
        // of a level counts.
        if (answer.size() > ContentLoader::MAX_ANSWER_LINES)
            Fail(where, "answer has " + std::to_string(answer.size()) + " lines, at most " +
                            std::to_string(ContentLoader::MAX_ANSWER_LINES));
        std::vector<std::string> lines;
        for (size_t i = 0; i < answer.size(); ++i) {
            std::string line = "answer line " + std::to_string(i + 1);
            if (!answer[i].is_string()) Fail(where, line + " must be a string");
            const std::string text = answer[i].get<std::string>();
            int letters = 0, spaces = 0, fixed = 0;
            // Walks code points, not bytes, so an accented letter is reported once and as itself.
            for (char32_t cp : Utf8::CodePoints(text)) {
                // Lower-case letters are refused, not converted. The branch for fixed characters
                // tests for ASCII before it casts to char: U+0130 cut down to one byte would
                // otherwise pass as the digit 0.
                if (cp >= 'A' && cp <= 'Z')
                    ++letters;
                else if (cp == ' ')
                    ++spaces;
                else if (cp < 0x80 && cp != 0 &&
                         std::string_view(kFixedCharacters).find(static_cast<char>(cp)) !=
                             std::string_view::npos)
                    ++fixed;
                else
                    Fail(where, line + " has a character outside " + kAllowedDescription + ": " +
                                    Describe(cp));
            }
            // Also catches an empty line, so front() and back() below have a character to look at.
            if (letters == 0) Fail(where, line + " has no letter");
            if (text.front() == ' ' || text.back() == ' ' || text.find("  ") != text.npos)
                Fail(where, line + " must have single spaces between words, none at the ends");
            // A space takes as much room as a letter. "COMING SOON" is 11 letter slots, and
            // "DON'T" is 4 letter slots and 1 fixed slot.
            float width = ContentLoader::SLOT_PITCH * (letters + spaces) +
                          ContentLoader::FIXED_SLOT_PITCH * fixed;
            if (width > ContentLoader::MAX_LINE_WIDTH) {
                char buffer[160];
                std::snprintf(buffer, sizeof buffer,
                              " is too long: %.0f units of slots, at most %.0f (about 14 letters)",
                              width, ContentLoader::MAX_LINE_WIDTH);
                Fail(where, line + buffer);
            }
            lines.push_back(text);
        }
        return lines;
    }

    Color ReadColor(const json& j, const std::string& where) const {
        std::string text = String(j, "color", where);
        auto color = StyleValues::ParseColor(text);
        if (!color) Fail(where, "color " + Quote(text) + " must be #RRGGBB or #RRGGBBAA");
        return *color;
    }

    void CheckImagePath(const std::string& path, const std::string& where) const {
        // Fault gives a text only when something is wrong with the path, and that text ends the
        // message.
        if (auto fault = pictures_.Fault(path)) Fail(where, "image " + Quote(path) + " " + *fault);
    }

    // The kind comes first, since it settles which fields are allowed and the starting values. The
    // optional fields then replace those values, the rectangle follows because its default depends
    // on face and size, and the bounds are measured last, when nothing can change any more.
    PicturePart ReadPart(const json& j, const std::string& where) const {
        RequireObject(j, where);
        // Each contains() adds 0 or 1, so a part with none of the three and a part with two of
        // them both fail.
        int kinds = j.contains("text") + j.contains("image") + j.contains("emoji");
        if (kinds != 1) Fail(where, "a part needs exactly one of \"text\", \"image\" or \"emoji\"");
        PicturePart part;
        if (j.contains("text")) {
            CheckKeys(
                j, where,
                {"text", "face", "size", "color", "pos", "rotation", "scale", "rect", "align"});
            part.kind = PicturePartKind::Text;
            part.value = NonEmptyString(j, "text", where);
            part.fontSize = ContentLoader::DEFAULT_TEXT_SIZE;
        } else if (j.contains("image")) {
            // Images take no face, size or align. CheckKeys refuses them here, which is why the
            // shared code below need not ask for the kind.
            CheckKeys(j, where, {"image", "pos", "rotation", "scale", "rect", "color"});
            part.kind = PicturePartKind::Image;
            part.value = NonEmptyString(j, "image", where);
            // White leaves the image's own colours as they are unless "color" tints it.
            part.color = Color::White();
            CheckImagePath(part.value, where);
        } else {
            CheckKeys(j, where,
                      {"emoji", "size", "color", "pos", "rotation", "scale", "rect", "align"});
            part.kind = PicturePartKind::Emoji;
            part.value = NonEmptyString(j, "emoji", where);
            part.fontSize = ContentLoader::DEFAULT_EMOJI_SIZE;
            part.color = Color::White();  // no tint: the emoji keep their own colours
        }
        if (j.contains("face")) {
            part.face = String(j, "face", where);
            if (std::find(std::begin(kFaces), std::end(kFaces), part.face) == std::end(kFaces))
                Fail(where, "unknown face " + Quote(part.face) + " (regular, thin, bold or light)");
        }
        if (j.contains("size")) {
            // Indexing a const json with a missing key is undefined, so the contains() test around
            // this line must stay.
            part.fontSize = Number(j["size"], "\"size\"", where);
            if (part.fontSize <= 0 || part.fontSize > 1000)
                Fail(where, "\"size\" must be above 0 and at most 1000");
        }
        if (j.contains("color")) part.color = ReadColor(j, where);
        if (j.contains("pos")) part.position = Pair(j, "pos", where);
        if (j.contains("rotation")) part.rotation = Number(j["rotation"], "\"rotation\"", where);
        if (j.contains("scale")) {
            // The sign is kept: -1 mirrors the part along that axis, and the limits apply to the
            // size without the sign.
            part.scale = Pair(j, "scale", where);
            // Smaller than this a part is a speck no player could read; larger, it cannot stay
            // inside the puzzle area anyway.
            auto sane = [](float s) {
                return std::fabs(s) >= ContentLoader::MIN_SCALE &&
                       std::fabs(s) <= ContentLoader::MAX_SCALE;
            };
            if (!sane(part.scale.x) || !sane(part.scale.y))
                Fail(where, "\"scale\" must be between " + Trim(ContentLoader::MIN_SCALE) +
                                " and " + Trim(ContentLoader::MAX_SCALE) +
                                " either way (negative mirrors)");
        }
        if (j.contains("align")) {
            std::string align = String(j, "align", where);
            auto alignment = StyleValues::ParseAlignment(align);
            if (!alignment) Fail(where, "unknown alignment " + Quote(align));
            part.alignment = *alignment;
        }
        if (j.contains("rect")) {
            // A rectangle that is given is taken as it is, even when the text is larger;
            // MeasurePart then measures the text itself.
            part.rect = Pair(j, "rect", where);
            if (part.rect.x <= 0 || part.rect.y <= 0)
                Fail(where, "\"rect\" must have a positive width and height");
        } else if (part.kind == PicturePartKind::Image) {
            part.rect = {ContentLoader::DEFAULT_IMAGE_SIZE, ContentLoader::DEFAULT_IMAGE_SIZE};
        } else {
            // With this default the rectangle is exactly the size of the text, so every alignment
            // puts the text in the same place. Alignment matters once "rect" is given.
            part.rect = ContentLoader::EstimateTextSize(part.value, part.face, part.fontSize);
        }

        // The puzzle area is centred on 0,0, so half its size is the limit on each side. A part as
        // wide as the area passes at x = 0 but fails when moved by 1, as the slack of 0.5 is there
        // for rounding only.
        PartExtent e = ContentLoader::MeasurePart(part);
        constexpr float hw = kPuzzleAreaWidth / 2, hh = kPuzzleAreaHeight / 2, slack = 0.5f;
        if (e.minX < -hw - slack || e.maxX > hw + slack || e.minY < -hh - slack ||
            e.maxY > hh + slack) {
            char buffer[200];
            std::snprintf(buffer, sizeof buffer,
                          " lies outside the puzzle area: it covers x %.0f to %.0f, y %.0f to "
                          "%.0f; the area is x -%.0f to %.0f, y -%.0f to %.0f",
                          e.minX, e.maxX, e.minY, e.maxY, hw, hw, hh, hh);
            const char* kind = part.kind == PicturePartKind::Text    ? "text "
                               : part.kind == PicturePartKind::Image ? "image "
                                                                     : "emoji ";
            Fail(where, kind + Quote(part.value) + buffer);
        }
        return part;
    }

    // The answer must be the single line COMING SOON; broken over two lines it does not count.
    // Further picture parts are allowed beside the text.
    static bool IsComingSoon(const PackContent& pack) {
        if (pack.levels.size() != 1) return false;
        const LevelContent& level = pack.levels[0];
        return level.puzzleLines == std::vector<std::string>{ContentLoader::COMING_SOON} &&
               level.category == "phrase" &&
               std::any_of(level.picture.begin(), level.picture.end(), [](const PicturePart& p) {
                   return p.kind == PicturePartKind::Text && p.value == ContentLoader::COMING_SOON;
               });
    }

    void CheckPackSizes(const SetContent& set, bool daily) const {
        // Read has already refused a set without packs, so this cannot wrap below zero.
        size_t last = set.packs.size() - 1;
        for (size_t p = 0; p < set.packs.size(); ++p) {
            // The last pack of an ordinary set has one level and is checked after the loop.
            if (!daily && p == last) continue;
            // For example, 365 daily puzzles make 40 packs of nine and a last one of 5.
            size_t n = set.packs[p].levels.size();
            // A year of daily puzzles does not divide into nines, so the calendar's last pack
            // may be short; the calendar plays the levels in order and never reads pack sizes.
            if (daily && p == last && n < static_cast<size_t>(LevelSet::LEVELS_PER_PACK)) continue;
            // A last daily pack with more than nine levels also ends up here and is refused.
            if (n != static_cast<size_t>(LevelSet::LEVELS_PER_PACK))
                Fail(Index("", "packs", p),
                     "has " + std::to_string(n) + " levels; " +
                         (daily ? "every daily pack but the last holds nine"
                                : "every pack but the last (coming soon) one holds nine"));
        }
        if (!daily && !IsComingSoon(set.packs[last]))
            Fail(Index("", "packs", last),
                 "the last pack must be the one-level \"coming soon\" pack: answer \"COMING "
                 "SOON\", category \"phrase\" and a text part \"COMING SOON\"");
    }

    void ReadBonusLevels(const json& bonus, SetContent& set) const {
        // Only the first packs, as many as there are bonus levels, show a bonus circle, so the
        // bonus levels must belong to packs 0, 1, 2... without a gap.
        const size_t playablePacks = set.packs.size() - 1;
        // Ordered by pack number, so the file may list its bonus levels in any order.
        std::map<size_t, LevelContent> byPack;
        for (size_t b = 0; b < bonus.size(); ++b) {
            std::string where = Index("", "bonus", b);
            RequireObject(bonus[b], where);
            CheckKeys(bonus[b], where, {"pack", "level"});
            // The range here is just a wide first limit; the real one follows and has a clearer
            // message. A set of 5 packs has 4 that can be played, so pack may be 0 to 3.
            int pack = Int(bonus[b], "pack", where, 0, 1000000);
            if (static_cast<size_t>(pack) >= playablePacks)
                Fail(where, "pack " + std::to_string(pack) + " is out of range (the set has " +
                                std::to_string(playablePacks) +
                                " playable packs; the coming soon pack has no bonus)");
            if (byPack.count(pack))
                Fail(where, "pack " + std::to_string(pack) + " already has a bonus level");
            const json& level = Require(bonus[b], "level", where);
            // The level goes through the same checks as one in a pack, with 3 as the one
            // difficulty allowed.
            byPack.emplace(pack, ReadLevel(level, where + ".level", 3, 3));
        }
        size_t expected = 0;
        for (auto& [pack, level] : byPack) {
            // The map is walked upwards, so the first number that differs shows the gap: packs 0,
            // 1 and 3 stop at 3 while 2 is expected.
            if (pack != expected)
                Fail("bonus", "pack " + std::to_string(expected) +
                                  " has no bonus level but a later pack has; bonus levels go to "
                                  "the first packs without a gap");
            // With no gaps, a level's index in bonusLevels is also the number of its pack, and
            // CheckAnswersUnique relies on that in its message.
            set.bonusLevels.push_back(std::move(level));
            ++expected;
        }
    }

    // Compares answers within this set. The same answer in two different sets is not looked for.
    void CheckAnswersUnique(const SetContent& set) const {
        std::map<std::string, std::string> seen;  // answer -> where
        auto check = [&](const LevelContent& level, const std::string& where) {
            std::string answer = Join(level.puzzleLines);
            // emplace leaves an existing entry alone, so on a repeat `it` still holds the place
            // where the answer was first seen.
            auto [it, fresh] = seen.emplace(answer, where);
            if (!fresh) Fail(where, "answer " + Quote(answer) + " repeats " + it->second);
        };
        for (size_t p = 0; p < set.packs.size(); ++p)
            for (size_t l = 0; l < set.packs[p].levels.size(); ++l)
                check(set.packs[p].levels[l], Index(Index("", "packs", p), "levels", l));
        for (size_t b = 0; b < set.bonusLevels.size(); ++b)
            check(set.bonusLevels[b], "bonus for pack " + std::to_string(b));
    }

    std::string file_;
    std::string assetsDir_;
    mutable AssetPath::Checker own_;
    // Refers to the caller's checker, or to own_ when none was given, so it must stay declared
    // after own_. LoadCatalogue passes one checker for all the files.
    AssetPath::Checker& pictures_;
};

}  // namespace

// Adds up the widths of each line in ems and scales the widest by the font size. "AB" in the
// regular face at size 100 is (0.749 + 0.761) * 100 = 151 wide and 121.9 high. The text is not
// wrapped; only a line break starts a new line.
Vec2 ContentLoader::EstimateTextSize(const std::string& text, const std::string& face,
                                     float fontSize) {
    const auto& advance = face == "bold" ? kBoldAdvance : kSemiBoldAdvance;
    // `last` is the width added by the latest character, kept so that a keycap mark can take it
    // back.
    float widest = 0, width = 0, last = 0;
    int lines = 1;
    bool anyEmoji = false, joined = false, pendingFlag = false;
    for (char32_t cp : Utf8::CodePoints(text)) {
        if (cp == '\n') {
            widest = std::max(widest, width);
            width = last = 0;
            ++lines;
            continue;
        }
        // One emoji may be several code points: a keycap is a digit plus U+20E3, a flag two
        // regional indicators, and a joiner glues the next emoji onto the one before.
        if (cp == 0x20E3) {
            // Swaps the digit's width for that of an emoji: "1" added 0.381 in the regular face,
            // and adding 1.25 - 0.381 brings the total to 1.25.
            width += kEmojiAdvance - last;
            last = kEmojiAdvance;
            anyEmoji = true;
            continue;
        }
        if (cp == 0x200D) {
            joined = true;
            continue;
        }
        // Stands before the test of `joined`, so a selector right after a joiner does not use up
        // the joiner; the emoji that follows is still the one left out.
        if (IsZeroWidth(cp)) continue;
        // The character after a joiner adds nothing: three emoji glued by two joiners measure
        // 1.25, like one.
        if (joined) {
            joined = false;
            continue;
        }
        bool regional = cp >= 0x1F1E6 && cp <= 0x1F1FF;
        // The second half of a flag adds nothing, and clearing pendingFlag lets the next one start
        // a new flag. Two flags in a row are four indicators and measure 2.5.
        if (regional && pendingFlag) {
            pendingFlag = false;
            continue;
        }
        // Anything other than a regional indicator clears this, so two indicators with a letter
        // between them count as two emoji.
        pendingFlag = regional;
        if (cp >= 32 && cp < 127) {
            last = advance[cp - 32] / 1000.0f;
        } else if (cp >= 0x2000) {
            // Everything from U+2000 up is taken as wide as an emoji, including punctuation such
            // as a curly quote.
            last = kEmojiAdvance;
            anyEmoji = true;
        } else {
            last = kOtherAdvance;
        }
        width += last;
    }
    // The last line has no line break after it, so it is compared here.
    widest = std::max(widest, width);
    float lineHeight = anyEmoji ? std::max(kLineHeight, kEmojiHeight) : kLineHeight;
    return {widest * fontSize, lines * lineHeight * fontSize};
}

// Finds the upright box around a part as it is drawn. The box is set up around the part's own
// centre, then each corner is scaled, turned and moved, and the extremes are kept.
PartExtent ContentLoader::MeasurePart(const PicturePart& part) {
    const float w = part.rect.x, h = part.rect.y;
    float left = -w / 2, right = w / 2, bottom = -h / 2, top = h / 2;
    if (part.kind != PicturePartKind::Image) {
        // A label draws its text where its alignment puts it and may overflow the rectangle.
        Vec2 t = EstimateTextSize(part.value, part.face, part.fontSize);
        // The alignment is numbered row by row from the top left: 0 is top left, 4 the middle, 5
        // the right of the middle row. Changing the order of TextAlign would break this.
        int column = static_cast<int>(part.alignment) % 3,
            row = static_cast<int>(part.alignment) / 3;
        // Right-aligned text 60 wide in a rectangle 200 wide runs from 40 to 100; text 240 wide
        // would run from -140 to 100 and so stick out on the left.
        left = column == 0 ? -w / 2 : column == 1 ? -t.x / 2 : w / 2 - t.x;
        right = left + t.x;
        // y grows upwards here, so the top row hangs down from h / 2.
        top = row == 0 ? h / 2 : row == 1 ? t.y / 2 : -h / 2 + t.y;
        bottom = top - t.y;
    }
    const float radians = part.rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    // Starts inside out, so the first corner sets all four sides.
    PartExtent e{1e9f, -1e9f, 1e9f, -1e9f};
    for (float x : {left, right}) {
        for (float y : {bottom, top}) {
            // Scaled before it is turned, so the scale follows the part's own axes. A box of 100
            // by 50 turned by 90 degrees covers 50 by 100. A negative scale swaps corners, which
            // min and max take care of.
            float sx = x * part.scale.x, sy = y * part.scale.y;
            float wx = part.position.x + sx * c - sy * s;
            float wy = part.position.y + sx * s + sy * c;
            e.minX = std::min(e.minX, wx);
            e.maxX = std::max(e.maxX, wx);
            e.minY = std::min(e.minY, wy);
            e.maxY = std::max(e.maxY, wy);
        }
    }
    return e;
}

// Gives back either the set or an error and lets neither kind of exception caught below out.
// `file` is used for messages and as the set's file name, so the text need not come from disk.
SetLoadResult ContentLoader::ParseSetText(std::string_view text, const std::string& file,
                                          const std::string& assetsDir,
                                          AssetPath::Checker* pictures) {
    SetLoadResult result;
    std::string error;
    std::optional<json> root = StrictJson::Parse(text, error);
    if (!root) {
        result.error = file + ": " + error;
        return result;
    }
    try {
        result.set = SetFileReader(file, assetsDir, pictures).Read(*root);
    } catch (const ContentError& e) {
        // Fail has already put the file name in front; the JSON library's own messages below have
        // none, so it is added there.
        result.error = e.what();
    } catch (const json::exception& e) {
        result.error = file + ": " + e.what();
    }
    return result;
}

SetLoadResult ContentLoader::LoadSetFile(const std::string& path, const std::string& assetsDir,
                                         AssetPath::Checker* pictures) {
    SetLoadResult result;
    std::error_code ec;
    // A device or a pipe in the folder would be read for ever.
    if (!fs::is_regular_file(path, ec)) {
        result.error = path + ": is not a regular file";
        return result;
    }
    std::string text, error;
    // The size limit is passed to the read itself, so a file that is too large is refused before
    // it is parsed.
    if (!StrictJson::ReadFile(path, MAX_FILE_BYTES, text, error)) {
        result.error = path + ": " + error;
        return result;
    }
    return ParseSetText(text, path, assetsDir, pictures);
}

// Stops at the first fault, so a result with an error holds no partly filled catalogue.
CatalogueLoadResult ContentLoader::LoadCatalogue(const std::string& contentDir,
                                                 const std::string& assetsDir) {
    CatalogueLoadResult result;
    const fs::path folder = fs::path(contentDir) / "levels";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        result.error = folder.string() + ": no such folder";
        return result;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        // Tested before the file is added, so exactly MAX_SET_FILES are allowed. Files with other
        // extensions do not count.
        if (files.size() == MAX_SET_FILES) {
            result.error =
                folder.string() + ": more than " + std::to_string(MAX_SET_FILES) + " level files";
            return result;
        }
        files.push_back(entry.path());
    }
    if (ec) {
        result.error = folder.string() + ": cannot be listed: " + ec.message();
        return result;
    }
    // Makes the outcome independent of the folder's order: with several faults the same one is
    // reported each time, and of two files for one set the later name is the one refused.
    std::sort(files.begin(), files.end());

    // One place for each set name, filled in whatever order the files come. An empty place
    // afterwards is a missing set.
    std::vector<std::optional<SetContent>> sets(kNumLevelSetNames);
    std::map<std::string, std::string> packIds;  // id -> where it was first used
    AssetPath::Checker pictures(assetsDir);
    for (const fs::path& file : files) {
        SetLoadResult loaded = LoadSetFile(file.string(), assetsDir, &pictures);
        if (!loaded.ok()) {
            result.error = loaded.error;
            return result;
        }
        SetContent& set = *loaded.set;
        auto& slot = sets[static_cast<size_t>(set.name)];
        if (slot) {
            result.error = set.file + ": set: " + Quote(LevelSetNameString(set.name)) +
                           " is already defined in " + slot->file;
            return result;
        }
        // Unlock keys are not per set, so a pack id must be unique across the whole catalogue.
        for (size_t p = 0; p < set.packs.size(); ++p) {
            std::string where = set.file + " " + Index("", "packs", p);
            // On a repeat emplace keeps the first use, and the message names it.
            auto [it, fresh] = packIds.emplace(set.packs[p].id, where);
            if (!fresh) {
                result.error = set.file + ": " + Index("", "packs", p) + ": pack id " +
                               Quote(set.packs[p].id) + " is already used by " + it->second;
                return result;
            }
        }
        // Moved only after the ids have been read; `set` must not be used beyond this line.
        slot = std::move(set);
    }

    Catalogue catalogue;
    // Goes through the names in the order of the enum, so the sets stand in that order whatever
    // their files are called.
    for (int i = 0; i < kNumLevelSetNames; ++i) {
        if (!sets[i]) {
            result.error = folder.string() + ": no file defines the level set " +
                           Quote(LevelSetNameString(static_cast<LevelSetName>(i)));
            return result;
        }
        catalogue.sets.push_back(std::move(*sets[i]));
    }
    // The daily levels are copied into one list, pack after pack, and the packs keep theirs.
    // CatalogueCache's Read builds the same list by itself, so a change here must be made there
    // too.
    for (const PackContent& pack : catalogue.set(LevelSetName::DailyPuzzles).packs)
        catalogue.dailyLevels.insert(catalogue.dailyLevels.end(), pack.levels.begin(),
                                     pack.levels.end());
    result.catalogue = std::move(catalogue);
    return result;
}

}  // namespace quorvel
