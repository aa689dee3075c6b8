#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Behaviour.h"

namespace quorvel {

class GameController;

// Developer aids: numbered screenshots on the "." key into the user's pictures folder, and every
// level's and daily puzzle's text as comma-separated rows in the log.
class DebugManager : public Behaviour {
  public:
    GameController* gameController = nullptr;
    int screenCaptureCounter = 1;
    // Writes the screen to a PNG file; the display's screenshot unless a test says otherwise.
    std::function<bool(const std::string& path)> capture;

    void Start() override;
    // A physical key went down.
    void KeyPressed(const std::string& key);
    // The file written, or nullopt when there is no folder or the capture failed.
    std::optional<std::string> TakeScreenshot();

    // Each returns the text it wrote to the log.
    std::string PrintAllLevels();
    std::string PrintDailyPuzzles();
};

}  // namespace quorvel
