// The background tune loops without a hole: decoded as the game decodes it,
// no stretch of 100 ms around the seam (the end running into the start) is
// quieter than the quietest 100 ms anywhere else in the tune. The PCM copy
// the desktop streams holds the MP3's samples exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/decoded_sound.hpp"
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
    const testing_support::DecodedSound music =
        testing_support::decodeSound(testing_support::assetsDir() + "/sounds/ambience2.mp3");
    ASSERT_TRUE(music.error.empty()) << music.error;
    const std::vector<float>& s = music.samples;
    const int rate = music.rate;
    const size_t frames = s.size();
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

// Made from the MP3 by tools/make_sounds.sh; a tune changed without making
// the copy again would leave the desktop playing the old one.
TEST(MusicLoop, ThePcmCopyHoldsTheSamplesOfTheMp3) {
    const std::string dir = testing_support::assetsDir() + "/sounds/";
    const testing_support::DecodedSound mp3 = testing_support::decodeSound(dir + "ambience2.mp3");
    const testing_support::DecodedSound pcm = testing_support::decodeSound(dir + "ambience2.wav");
    ASSERT_TRUE(mp3.error.empty()) << mp3.error;
    ASSERT_TRUE(pcm.error.empty()) << pcm.error;
    ASSERT_EQ(pcm.samples.size(), mp3.samples.size());
    size_t differ = 0;
    for (size_t i = 0; i < mp3.samples.size(); ++i) differ += pcm.samples[i] != mp3.samples[i];
    EXPECT_EQ(differ, 0u) << "frames that differ, of " << mp3.samples.size();
}

}  // namespace
