#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Display.h"

namespace quorvel {

class GameApp;
class SceneObject;

// Runs a script of commands against a running game, one command a line:
//   wait SECONDS | advance SECONDS | tap NAME-OR-PATH | press NAME-OR-PATH | release | type LETTERS
//   | key NAME screenshot FILE.png state | store | catalogue | frames | quit
// Blank lines and lines starting with '#' are skipped. state, store, catalogue and frames (what
// the frames since the last one cost, in wall time) print one JSON line each. A bad command or a
// missing object stops the run with exit code 2.
class ScriptDriver {
  public:
    explicit ScriptDriver(GameApp& app, std::ostream* out = nullptr);
    // "-" reads standard input.
    int RunFile(const std::string& path);
    int Run(std::istream& in);
    // One command; false with `error` (without the line number).
    bool Execute(const std::string& line, bool& quit, std::string& error);

    nlohmann::json State() const;
    nlohmann::json Store() const;
    nlohmann::json CatalogueJson() const;
    // The topmost visible object with this name, or the object at this '/'-separated path.
    SceneObject* FindVisible(const std::string& nameOrPath) const;

  private:
    bool Tap(SceneObject& target);
    InputEvent Finger(InputEvent::Kind kind, Vec2 at) const;
    CanvasView View() const;
    Vec2 held_{};  // where `press` put the finger down
    bool holding_ = false;
    GameApp& app_;
    std::ostream& out_;
};

}  // namespace quorvel
