#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/LevelContent.h"
#include "platform/AssetPath.h"

namespace quorvel {

struct CatalogueLoadResult {
    std::optional<Catalogue> catalogue;
    // When loading failed: "<file>: <entry>: <fault>".
    std::string error;
    bool ok() const { return catalogue.has_value(); }
};

struct SetLoadResult {
    std::optional<SetContent> set;
    std::string error;
    bool ok() const { return set.has_value(); }
};

// The extent a picture part covers, in puzzle-area units around the area's centre, y up.
struct PartExtent {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Reads the level catalogue from content/levels/*.json and checks it strictly: anything malformed
// or inconsistent is refused with a message that names the file, the entry and the fault, so a
// bad file can never reach a player.
class ContentLoader {
  public:
    static constexpr float SLOT_PITCH = 70;        // a letter or a space
    static constexpr float FIXED_SLOT_PITCH = 30;  // a character shown in the slots as it is
    static constexpr float MAX_LINE_WIDTH = 1000;
    static constexpr int MAX_ANSWER_LINES = 3;
    static constexpr float DEFAULT_TEXT_SIZE = 120;
    static constexpr float DEFAULT_EMOJI_SIZE = 160;
    static constexpr float DEFAULT_IMAGE_SIZE = 300;
    static constexpr const char* COMING_SOON = "COMING SOON";
    // Generous bounds far above any real content, so that a runaway file is refused quickly
    // instead of eating memory or start-up time.
    static constexpr size_t MAX_FILE_BYTES = 8u << 20;  // the largest set file is ~150 KB
    static constexpr size_t MAX_SET_FILES = 64;
    static constexpr size_t MAX_LIST = 1000;          // packs in a set, levels in a pack, bonus
    static constexpr size_t MAX_PICTURE_PARTS = 500;  // the busiest picture has 40
    static constexpr size_t MAX_TRICKS = 8;
    static constexpr int MIN_GRADE = 1;  // instant for anyone
    static constexpr int MAX_GRADE = 5;  // genuinely hard
    static constexpr float MIN_SCALE = 0.01f;
    static constexpr float MAX_SCALE = 100;

    // contentDir holds the folder "levels"; image paths are checked under assetsDir.
    static CatalogueLoadResult LoadCatalogue(const std::string& contentDir,
                                             const std::string& assetsDir);
    // One set file on its own (checks that need the other files are LoadCatalogue's). A checker
    // for its pictures may be shared by the files of one load (it lists each folder once).
    static SetLoadResult LoadSetFile(const std::string& path, const std::string& assetsDir,
                                     AssetPath::Checker* pictures = nullptr);
    // The same from text already read; `file` names it in the messages.
    static SetLoadResult ParseSetText(std::string_view text, const std::string& file,
                                      const std::string& assetsDir,
                                      AssetPath::Checker* pictures = nullptr);

    // Width and height of a text drawn in Montserrat (emoji from the colour font) at fontSize,
    // estimated from the fonts' advance widths; lines split at '\n'.
    static Vec2 EstimateTextSize(const std::string& text, const std::string& face, float fontSize);
    // Where the part draws, after its alignment, scale, rotation and position.
    static PartExtent MeasurePart(const PicturePart& part);
};

}  // namespace quorvel
