#include "platform/sdl/SdlLibraries.h"

#include <dlfcn.h>

#include <string>

#include "platform/Log.h"

namespace quorvel {

namespace {

template <class Calls>
struct Loaded {
    bool tried = false;
    bool ok = false;
    Calls calls{};
};

// Resolves every named call into its slot; false when the library or any call is missing.
template <class Fn>
bool Resolve(void* library, const char* name, Fn& slot, std::string& missing) {
    slot = reinterpret_cast<Fn>(dlsym(library, name));
    if (!slot && missing.empty()) missing = name;
    return slot != nullptr;
}

void* Open(const char* file, const char* what) {
    void* library = dlopen(file, RTLD_NOW | RTLD_GLOBAL);
    if (!library) Log::Error(std::string("Cannot load ") + what + " (" + file + "): " + dlerror());
    return library;
}

Loaded<TtfCalls>& TtfState() {
    static Loaded<TtfCalls> state;
    return state;
}

}  // namespace

const TtfCalls* SdlLibraries::Ttf() {
    auto& s = TtfState();
    if (s.tried) return s.ok ? &s.calls : nullptr;
    s.tried = true;
    void* library = Open("libSDL2_ttf-2.0.so.0", "the font library");
    if (!library) return nullptr;
    std::string missing;
    TtfCalls& c = s.calls;
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_WasInit) wasInit = nullptr;
    bool all = Resolve(library, "TTF_Init", init, missing) &&
               Resolve(library, "TTF_WasInit", wasInit, missing) &&
               Resolve(library, "TTF_OpenFont", c.OpenFont, missing) &&
               Resolve(library, "TTF_OpenFontRW", c.OpenFontRW, missing) &&
               Resolve(library, "TTF_CloseFont", c.CloseFont, missing) &&
               Resolve(library, "TTF_FontHeight", c.FontHeight, missing) &&
               Resolve(library, "TTF_FontLineSkip", c.FontLineSkip, missing) &&
               Resolve(library, "TTF_GlyphIsProvided32", c.GlyphIsProvided32, missing) &&
               Resolve(library, "TTF_SizeUTF8", c.SizeUTF8, missing) &&
               Resolve(library, "TTF_RenderUTF8_Blended", c.RenderUTF8_Blended, missing) &&
               Resolve(library, "TTF_Quit", c.Quit, missing);
    if (!all) {
        Log::Error("The font library lacks " + missing);
        return nullptr;
    }
    if (!wasInit() && init() != 0) {
        Log::Error(std::string("Fonts unavailable: ") + SDL_GetError());
        return nullptr;
    }
    s.ok = true;
    return &s.calls;
}

const MixerCalls* SdlLibraries::Mixer() {
    static Loaded<MixerCalls> s;
    if (s.tried) return s.ok ? &s.calls : nullptr;
    s.tried = true;
    void* library = Open("libSDL2_mixer-2.0.so.0", "the sound library");
    if (!library) return nullptr;
    std::string missing;
    MixerCalls& c = s.calls;
    bool all = Resolve(library, "Mix_OpenAudio", c.OpenAudio, missing) &&
               Resolve(library, "Mix_CloseAudio", c.CloseAudio, missing) &&
               Resolve(library, "Mix_AllocateChannels", c.AllocateChannels, missing) &&
               Resolve(library, "Mix_LoadWAV_RW", c.LoadWAV_RW, missing) &&
               Resolve(library, "Mix_FreeChunk", c.FreeChunk, missing) &&
               Resolve(library, "Mix_PlayChannelTimed", c.PlayChannelTimed, missing) &&
               Resolve(library, "Mix_HaltChannel", c.HaltChannel, missing) &&
               Resolve(library, "Mix_GroupOldest", c.GroupOldest, missing);
    if (!all) {
        Log::Error("The sound library lacks " + missing);
        return nullptr;
    }
    s.ok = true;
    return &s.calls;
}

void SdlLibraries::Shutdown() {
    auto& s = TtfState();
    if (s.ok) s.calls.Quit();
    s = {};
}

}  // namespace quorvel
