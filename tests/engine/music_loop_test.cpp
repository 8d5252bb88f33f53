// The background tune loops without a hole: decoded as the game decodes it,
// no stretch of 100 ms around the seam (the end running into the start) is
// quieter than the quietest 100 ms anywhere else in the tune.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/headless.hpp"

namespace {

// Mean square level, in dB of full scale, of `w` samples from `from` on,
// read round the loop.
double levelDb(const std::vector<float>& s, size_t from, size_t w) {
    double e = 0;
    for (size_t i = 0; i < w; ++i) {
        const double v = s[(from + i) % s.size()];
        e += v * v;
    }
    return 10 * std::log10(e / static_cast<double>(w) + 1e-12);
}

TEST(MusicLoop, TheSeamIsNoQuieterThanTheQuietestStretchElsewhere) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    const bool weOpen = Mix_QuerySpec(&rate, &format, &channels) == 0;  // not open yet
    if (weOpen) {
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        Mix_QuerySpec(&rate, &format, &channels);
    }
    ASSERT_EQ(format, AUDIO_S16SYS);
    Mix_Chunk* chunk = Mix_LoadWAV((testing_support::assetsDir() + "/sounds/ambience2.mp3").c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // One channel: the mean of the channels.
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t frames = chunk->alen / sizeof(int16_t) / static_cast<size_t>(channels);
    std::vector<float> s(frames);
    for (size_t f = 0; f < frames; ++f) {
        float v = 0;
        for (int c = 0; c < channels; ++c) v += pcm[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        s[f] = v / static_cast<float>(channels) / 32768.0f;
    }
    Mix_FreeChunk(chunk);
    if (weOpen) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");

    const size_t window = static_cast<size_t>(rate) / 10, step = static_cast<size_t>(rate) / 100;
    const size_t near = static_cast<size_t>(rate) / 2;  // half a second either side of the seam
    ASSERT_GT(frames, 4 * near);
    double elsewhere = 0, seam = 0;
    size_t quietestSeam = 0;
    bool first = true, firstSeam = true;
    for (size_t from = 0; from < frames; from += step) {
        const double db = levelDb(s, from, window);
        if (from >= near && from + window <= frames - near) {
            if (first || db < elsewhere) elsewhere = db;
            first = false;
        } else if (firstSeam || db < seam) {
            seam = db;
            quietestSeam = from;
            firstSeam = false;
        }
    }
    EXPECT_GE(seam, elsewhere) << "the 100 ms from " << 1000.0 * static_cast<double>(quietestSeam) / rate
                               << " ms (of " << 1000.0 * static_cast<double>(frames) / rate << ") lie at " << seam
                               << " dB; the quietest elsewhere at " << elsewhere << " dB";
}

}  // namespace
