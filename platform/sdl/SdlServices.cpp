/*
 * Passes requests for the browser, the clipboard and file handover on to SDL or, for a download,
 * to the web page, and logs the failures SDL reports.
 */
#include "platform/sdl/SdlServices.h"

#include <SDL2/SDL.h>

#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Does nothing when the page defines no quorvelDownload.
EM_JS(void, quorvel_download_file, (const char* path), {
    if (Module.quorvelDownload) Module.quorvelDownload(UTF8ToString(path));
});
#endif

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

void SdlServices::OfferFile(const std::string& path) {
#ifdef __EMSCRIPTEN__
    quorvel_download_file(path.c_str());
#else
    const std::string folder = std::filesystem::path(path).parent_path().string();
    Log::Info("File " + path + ": showing its folder");
    OpenUrl("file://" + folder);
#endif
}

}  // namespace quorvel
