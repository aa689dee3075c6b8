/*
 * Hands out tables of function pointers to SDL_ttf and SDL_mixer. A native build opens each
 * library on the first request and looks its calls up by name, while an Emscripten build points
 * the tables at linked-in functions. The outcome of a first load is kept in static state, so later
 * requests get the same table, or the same null, at once. Shutdown quits the font library and
 * clears its state, after which the next request starts it over; the mixer's table is left as it
 * was.
 */
#include "platform/sdl/SdlLibraries.h"

#include <dlfcn.h>

#include <string>

#include "platform/Log.h"

namespace quorvel {

namespace {

// The remembered outcome of one load. With `tried` set and `ok` false the load failed and `calls`
// may be only partly filled, so the table is handed out only when `ok` is true.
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
    // Only the first missing name is kept, for the one log line LoadOnce writes.
    if (!slot && missing.empty()) missing = name;
    return slot != nullptr;
}

// Opens the library once, on the first call, and resolves its calls; a failure is logged that
// once and remembered, so the game goes on without it.
template <class Calls, class ResolveAll>
const Calls* LoadOnce(Loaded<Calls>& s, const char* file, const char* what, ResolveAll resolveAll) {
    if (s.tried) return s.ok ? &s.calls : nullptr;
    // Set before anything can fail, so each early return below leaves a remembered failure and
    // later calls do not log it again.
    s.tried = true;
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call. The
    // handle is not kept: the library stays mapped, which keeps the resolved pointers valid.
    void* library = dlopen(file, RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
        Log::Error(std::string("Cannot load the ") + what + " (" + file + "): " + dlerror());
        return nullptr;
    }
    std::string missing;
    if (!resolveAll(library, s.calls, missing)) {
        // A call that is there but fails has said why itself.
        if (!missing.empty()) Log::Error(std::string("The ") + what + " lacks " + missing);
        return nullptr;
    }
    s.ok = true;
    return &s.calls;
}

// Shared by Ttf() and Shutdown(), so that Shutdown can look at the state without loading the
// library.
Loaded<TtfCalls>& TtfState() {
    static Loaded<TtfCalls> state;
    return state;
}

// Also starts the library, so a table that is handed out is ready for use. Returning false with
// `missing` still empty tells LoadOnce that the reason has been logged here.
[[maybe_unused]] bool ResolveTtf(void* library, TtfCalls& c, std::string& missing) {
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
    if (!all) return false;
    if (!wasInit() && init() != 0) {
        Log::Error(std::string("Fonts unavailable: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Only looks the calls up, unlike ResolveTtf: the audio device stays closed until OpenAudio is
// called through the table.
[[maybe_unused]] bool ResolveMixer(void* library, MixerCalls& c, std::string& missing) {
    return Resolve(library, "Mix_OpenAudio", c.OpenAudio, missing) &&
           Resolve(library, "Mix_CloseAudio", c.CloseAudio, missing) &&
           Resolve(library, "Mix_AllocateChannels", c.AllocateChannels, missing) &&
           Resolve(library, "Mix_LoadWAV_RW", c.LoadWAV_RW, missing) &&
           Resolve(library, "Mix_FreeChunk", c.FreeChunk, missing) &&
           Resolve(library, "Mix_PlayChannelTimed", c.PlayChannelTimed, missing) &&
           Resolve(library, "Mix_HaltChannel", c.HaltChannel, missing) &&
           Resolve(library, "Mix_GroupOldest", c.GroupOldest, missing);
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A page loads its whole program at once: both libraries are linked in and only started here.
const TtfCalls* SdlLibraries::Ttf() {
    auto& s = TtfState();
    if (s.tried) return s.ok ? &s.calls : nullptr;
    s.tried = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("Fonts unavailable: ") + SDL_GetError());
        return nullptr;
    }
    // Filled by position, so the order must follow the members of TtfCalls. FontHeight and
    // FontLineSkip share a type, and swapping them would still compile.
    s.calls = {&TTF_OpenFont,   &TTF_OpenFontRW,         &TTF_CloseFont,
               &TTF_FontHeight, &TTF_FontLineSkip,       &TTF_GlyphIsProvided32,
               &TTF_SizeUTF8,   &TTF_RenderUTF8_Blended, &TTF_Quit};
    s.ok = true;
    return &s.calls;
}

const MixerCalls* SdlLibraries::Mixer() {
    // Addresses of linked-in functions need no loading, so here the result is never null.
    static const MixerCalls calls{&Mix_OpenAudio,   &Mix_CloseAudio, &Mix_AllocateChannels,
                                  &Mix_LoadWAV_RW,  &Mix_FreeChunk,  &Mix_PlayChannelTimed,
                                  &Mix_HaltChannel, &Mix_GroupOldest};
    return &calls;
}
#else
const TtfCalls* SdlLibraries::Ttf() {
    return LoadOnce(TtfState(), "libSDL2_ttf-2.0.so.0", "font library", ResolveTtf);
}

const MixerCalls* SdlLibraries::Mixer() {
    static Loaded<MixerCalls> s;
    return LoadOnce(s, "libSDL2_mixer-2.0.so.0", "sound library", ResolveMixer);
}
#endif

void SdlLibraries::Shutdown() {
    auto& s = TtfState();
    // Quit is called through the table, so it has to come before the reset. Pointers returned by
    // Ttf() earlier still lead to this table, whose slots become null: close fonts first, and call
    // nothing through it until Ttf() has succeeded again.
    if (s.ok) s.calls.Quit();
    s = {};
}

}  // namespace quorvel
