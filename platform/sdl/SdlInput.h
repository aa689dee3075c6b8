#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <vector>

#include "platform/Display.h"

namespace quorvel {

// Turns SDL window events into the engine's input events: the mouse is pointer 0, each finger
// on a touch screen gets the lowest free pointer number from 1, and the keys the game knows
// arrive by name. Positions are output pixels, y down.
class SdlInput {
  public:
    // windowWidth/Height: the window in points, which mouse positions are measured in; the
    // view gives the output in pixels (more of them on a high-DPI screen).
    void Translate(const SDL_Event& event, const CanvasView& view, int windowWidth,
                   int windowHeight, std::vector<InputEvent>& out);

    // The name scripts and the game use for a key, or empty for keys the game ignores.
    static std::string KeyName(SDL_Keycode key);

  private:
    int FingerPointer(SDL_FingerID finger, Uint32 eventType);
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace quorvel
