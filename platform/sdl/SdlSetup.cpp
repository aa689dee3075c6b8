/*
 * Starts and stops SDL, SDL_image and the requested SDL subsystems, with two file-level variables
 * recording what is up so that repeated requests do nothing. Shutdown undoes it all and resets
 * that record, so a later Init starts afresh. A separate helper parses the safe-area override from
 * the environment.
 */
#include "platform/sdl/SdlSetup.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/sdl/SdlLibraries.h"

namespace quorvel {

namespace {

bool librariesUp = false;
uint32_t subsystemsUp = 0;

// Accepts one number with spaces around it and nothing else: " 44 " gives 44, while "44px" and a
// blank text fail.
bool ParseFloat(std::string_view text, float& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
#else
    // The browser build's library reads no floating point with from_chars.
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
#endif
}

}  // namespace

bool SdlSetup::Init() {
    if (librariesUp) return true;
    // Main is ours, not SDL's: say so before the first SDL call.
    SDL_SetMainReady();
    // IMG_Init returns the formats that are ready, not an error code, so the PNG bit itself is
    // tested.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        Log::Error(std::string("PNG images unavailable: ") + IMG_GetError());
        return false;
    }
    librariesUp = true;
    return true;
}

bool SdlSetup::InitSubsystem(uint32_t flags) {
    if (!Init()) return false;
    // With video up, a request for video and audio starts audio alone. SDL counts each start, so
    // starting a subsystem once lets the single quit in Shutdown balance it.
    uint32_t missing = flags & ~subsystemsUp;
    if (missing == 0) return true;
    if (SDL_InitSubSystem(missing) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    subsystemsUp |= missing;
    return true;
}

void SdlSetup::Shutdown() {
    if (subsystemsUp) SDL_QuitSubSystem(subsystemsUp);
    subsystemsUp = 0;
    if (librariesUp) {
        IMG_Quit();
        SdlLibraries::Shutdown();
    }
    librariesUp = false;
    // Last, because SDL_image and the font library are built on SDL.
    SDL_Quit();
}

void SdlSetup::ShowErrorBox(const char* title, const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message.c_str(), nullptr);
}

SafeArea SdlSetup::SafeAreaFromEnvironment() {
    const char* value = std::getenv("QUORVEL_SAFE_AREA");
    if (!value || !*value) return {};
    std::string_view text(value);
    size_t comma = text.find(',');
    float top = 0, bottom = 0;
    // Only the first comma splits: in "44,34,0" the second part "34,0" does not parse, so the
    // whole value is refused.
    if (comma == std::string_view::npos || !ParseFloat(text.substr(0, comma), top) ||
        !ParseFloat(text.substr(comma + 1), bottom) || top < 0 || bottom < 0) {
        Log::Error("QUORVEL_SAFE_AREA must be \"top,bottom\" in pixels; ignoring \"" +
                   std::string(text) + "\"");
        return {};
    }
    return {top, bottom};
}

}  // namespace quorvel
