/*
 * Splits a label into runs that go either to the label's face or to the emoji font. Split walks
 * the code points, gathers them into grapheme clusters with utf8proc, and has IsEmojiCluster sort
 * each finished cluster. Neighbouring text clusters are merged into one run, while each emoji
 * stays a run by itself.
 */
#include "platform/sdl/TextRuns.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/Utf8.h"

namespace quorvel {

namespace {

constexpr char32_t kZwj = 0x200D;
constexpr char32_t kTextPresentation = 0xFE0E;
constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr char32_t kKeycap = 0x20E3;

bool IsRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}
bool IsSkinTone(char32_t c) {
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

bool IsPictographic(char32_t c) {
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass ==
           UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}

// Pictographs below U+1F000 that are drawn as emoji even without a variation selector.
bool DefaultsToEmoji(char32_t c) {
    static constexpr std::array<std::pair<char32_t, char32_t>, 35> ranges{{
        {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
        {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
        {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
        {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
        {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
        {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
        {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D},
    }};
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](auto r) { return c >= r.first && c <= r.second; });
}

// The cluster must not be empty, which flush ensures. The order of the tests matters: an explicit
// request for text presentation beats everything after it.
bool IsEmojiCluster(const std::u32string& cluster, const TextRuns::GlyphTest& faceHasGlyph) {
    char32_t first = cluster.front();
    auto has = [&](char32_t c) { return cluster.find(c) != std::u32string::npos; };
    if (has(kTextPresentation)) return false;
    // These are not in the pictographic class, nor are the digits that start a keycap, so both
    // cases must be settled before that test.
    if (IsRegionalIndicator(first) || IsSkinTone(first)) return true;
    if (has(kKeycap)) return true;  // 1️⃣ #️⃣ *️⃣
    if (!IsPictographic(first)) return false;
    if (has(kEmojiPresentation) || has(kZwj) || first >= 0x1F000 || DefaultsToEmoji(first))
        return true;
    // A skin tone turns a symbol such as U+261D into an emoji although it is not in the default
    // list.
    for (char32_t c : cluster)
        if (IsSkinTone(c)) return true;
    return !faceHasGlyph(first);
}

}  // namespace

std::vector<TextRun> TextRuns::Split(std::string_view utf8, const GlyphTest& faceHasGlyph) {
    std::vector<TextRun> runs;
    auto flush = [&](const std::u32string& cluster, const std::string& bytes) {
        if (cluster.empty()) return;
        bool emoji = IsEmojiCluster(cluster, faceHasGlyph);
        // Only text joins the run before it: "ab" followed by two emoji and "c" gives four runs.
        if (!emoji && !runs.empty() && !runs.back().emoji) {
            runs.back().text += bytes;
        } else {
            runs.push_back({bytes, emoji});
        }
    };

    std::u32string cluster;
    std::string clusterBytes;
    // Carried through the whole text and not reset at a break, because utf8proc needs it to pair
    // regional indicators: four in a row are two flags, not one cluster.
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    Utf8::ForEach(utf8, [&](char32_t c, std::string_view bytes) {
        // The first code point has no predecessor to compare with, so the break test starts at the
        // second.
        if (!cluster.empty() &&
            utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                             static_cast<utf8proc_int32_t>(c), &state)) {
            flush(cluster, clusterBytes);
            cluster.clear();
            clusterBytes.clear();
        }
        cluster.push_back(c);
        // A bad byte shows the replacement character in its place.
        clusterBytes += c == Utf8::kReplacement ? Utf8::Encode(c) : std::string(bytes);
        previous = c;
    });
    // A cluster is closed only when the next one begins, so the last must be flushed here. Empty
    // input leaves the cluster empty and returns no runs.
    flush(cluster, clusterBytes);
    return runs;
}

}  // namespace quorvel
