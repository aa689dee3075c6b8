#include "platform/sdl/SdlServices.h"

#include <SDL2/SDL.h>

#include "platform/Log.h"

namespace quorvel {

bool SdlServices::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Error(std::string("Browser: ") + SDL_GetError());
    return false;
}

void SdlServices::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
        Log::Error(std::string("Clipboard: ") + SDL_GetError());
}

}  // namespace quorvel
