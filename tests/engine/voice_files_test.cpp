// The spoken voices are full-band speech: each file, decoded as the game
// decodes it, has real energy above 11 kHz (formant synthesis stopped short
// of it, so the voices sounded dull and robotic beside the effects). Whether
// each is heard as its words is checked by tools/sounds/check_voices.sh with
// a speech recogniser.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/decoded_sound.hpp"
#include "tests/support/headless.hpp"

namespace {

// The level of what a windowed-sinc high-pass at `cutoff` lets through,
// in dB below the level of the whole sound.
double highBandDb(const std::vector<float>& s, int rate, double cutoff) {
    constexpr int kTaps = 101;
    std::vector<double> h(kTaps);
    const double fc = cutoff / rate;
    const double pi = std::acos(-1.0);
    for (int n = 0; n < kTaps; ++n) {
        const int m = n - kTaps / 2;
        const double low = m == 0 ? 2 * fc : std::sin(2 * pi * fc * m) / (pi * m);
        const double window = 0.42 - 0.5 * std::cos(2 * pi * n / (kTaps - 1)) + 0.08 * std::cos(4 * pi * n / (kTaps - 1));
        h[static_cast<size_t>(n)] = ((m == 0 ? 1.0 : 0.0) - low) * window;
    }
    double all = 0, high = 0;
    for (size_t i = kTaps; i < s.size(); ++i) {
        double y = 0;
        for (int n = 0; n < kTaps; ++n) y += h[static_cast<size_t>(n)] * s[i - static_cast<size_t>(n)];
        high += y * y;
        all += static_cast<double>(s[i]) * s[i];
    }
    return 10 * std::log10((high + 1e-20) / (all + 1e-20));
}

TEST(VoiceFiles, EveryVoiceReachesAbove11Kilohertz) {
    std::ifstream list(testing_support::assetsDir() + "/../tools/sounds/voices.txt");
    int voices = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#' || line.find('|') == std::string::npos) continue;
        const std::string name = line.substr(0, line.find('|'));
        ++voices;
        const testing_support::DecodedSound v = testing_support::decodeSound(testing_support::assetsDir() + "/sounds/" + name + ".mp3");
        ASSERT_TRUE(v.error.empty()) << name << ": " << v.error;
        ASSERT_GT(v.samples.size(), static_cast<size_t>(v.rate) / 4) << name;
        // Formant speech lay some 90 dB down there; natural speech 30 to 40.
        EXPECT_GT(highBandDb(v.samples, v.rate, 11000), -50) << name;
    }
    EXPECT_EQ(voices, 19);
}

}  // namespace
