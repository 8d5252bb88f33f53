#pragma once
// A sound file decoded as the game decodes it (SDL_mixer, on SDL's dummy
// audio driver), as one channel of floats, for tests on the shipped files.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support {

struct DecodedSound {
    int rate = 0;
    std::vector<float> samples;  // the mean of the channels, -1 to 1
    std::string error;           // empty when decoded
};

inline DecodedSound decodeSound(const std::string& path) {
    DecodedSound out;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        out.error = SDL_GetError();
        return out;
    }
    int channels = 0;
    Uint16 format = 0;
    const bool weOpen = Mix_QuerySpec(&out.rate, &format, &channels) == 0;  // not open yet
    if (weOpen && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) out.error = Mix_GetError();
    Mix_QuerySpec(&out.rate, &format, &channels);
    Mix_Chunk* chunk = out.error.empty() ? Mix_LoadWAV(path.c_str()) : nullptr;
    if (!chunk && out.error.empty()) out.error = Mix_GetError();
    if (chunk && format != AUDIO_S16SYS) out.error = "not 16-bit samples";
    if (chunk && out.error.empty()) {
        const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / sizeof(int16_t) / static_cast<size_t>(channels);
        out.samples.resize(frames);
        for (size_t f = 0; f < frames; ++f) {
            float v = 0;
            for (int c = 0; c < channels; ++c) v += pcm[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            out.samples[f] = v / static_cast<float>(channels) / 32768.0f;
        }
    }
    if (chunk) Mix_FreeChunk(chunk);
    if (weOpen) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
    return out;
}

}  // namespace testing_support
