#pragma once

#include <string>
#include <vector>

namespace quorvel {

struct ContentCheckPaths {
    std::string contentDir;  // holds levels/, layouts/ and names/
    std::string assetsDir;   // holds sprites/, fonts/ and sounds/
    // Folders of game code scanned for sprite paths written as string literals.
    std::vector<std::string> sourceDirs;
    std::string emojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
};

// Checks everything the game reads before a release: the loader's own rules on every level
// file, then what a release needs and the loader cannot know on its own (how much there is of
// each set, the progression, fonts that can draw every picture, sprites that exist, the
// tournament's name lists, the sounds). Every fault is reported, not just the first.
class ContentChecker {
  public:
    static constexpr int kMinWordPacks = 12;
    static constexpr int kChristmasPacks = 3;
    static constexpr int kMinHardPacks = 5;
    static constexpr int kMinEmojiPacks = 5;
    static constexpr int kMinLogoPacks = 5;
    static constexpr int kMinDailyPuzzles = 365;
    static constexpr int kMinNames = 150;
    static constexpr size_t kMaxShownName = 12;  // opponents' names are cut to this
    static constexpr size_t kMaxFirstAnswer = 10;

    explicit ContentChecker(ContentCheckPaths paths);

    // Every fault as "<file>: <entry>: <fault>"; empty when the content passes.
    std::vector<std::string> Run();

    // The sprites the screens are built with (paths under assets/).
    static const std::vector<std::string>& RequiredSprites();
    // The puzzle categories in use; a new one is added here on purpose, so a misspelt one is
    // caught.
    static const std::vector<std::string>& Categories();

  private:
    ContentCheckPaths paths_;
};

}  // namespace quorvel
