#pragma once

#include <cstdint>
#include <string>

#include "platform/Display.h"

namespace quorvel {

// Brings up the SDL libraries the engine uses, each once however often it is asked. The
// composition root calls Init() at start; displays and the audio device ask for their own
// subsystem. Everything is torn down together by Shutdown().
class SdlSetup {
  public:
    // PNG images (fonts and sound start when first needed: SdlLibraries). False, with a log
    // line, when they cannot.
    static bool Init();
    // SDL_INIT_VIDEO, SDL_INIT_AUDIO...: started once each, on top of Init().
    static bool InitSubsystem(uint32_t flags);
    static void Shutdown();
    // A message box for an error a windowed game cannot go on from; does nothing without a
    // display (the caller has printed the message as well).
    static void ShowErrorBox(const char* title, const std::string& message);

    // QUORVEL_SAFE_AREA="top,bottom" (screen pixels) lets a desktop run lay out as on a phone
    // with a notch; unset or malformed gives no inset.
    static SafeArea SafeAreaFromEnvironment();
};

}  // namespace quorvel
