#pragma once

#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

namespace quorvel {

// SDL's font and sound libraries, mapped into the process the first time they are needed: a
// start that finds its text in the raster cache and plays no sound yet loads neither (nor
// FreeType, HarfBuzz and the sound decoders they pull in).
struct TtfCalls {
    decltype(&TTF_OpenFont) OpenFont;
    decltype(&TTF_OpenFontRW) OpenFontRW;
    decltype(&TTF_CloseFont) CloseFont;
    decltype(&TTF_FontHeight) FontHeight;
    decltype(&TTF_FontLineSkip) FontLineSkip;
    decltype(&TTF_GlyphIsProvided32) GlyphIsProvided32;
    decltype(&TTF_SizeUTF8) SizeUTF8;
    decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended;
    decltype(&TTF_Quit) Quit;
};

struct MixerCalls {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_GroupOldest) GroupOldest;
};

class SdlLibraries {
  public:
    // The font library, loaded and started now if need be; null (logged once) when it cannot
    // be.
    static const TtfCalls* Ttf();
    static const MixerCalls* Mixer();
    // Stops the font library if it was started.
    static void Shutdown();
};

}  // namespace quorvel
