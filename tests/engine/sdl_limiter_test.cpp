// The limiter after the mix, on 16-bit stereo as the mixer hands it over:
// quiet sound comes out exactly made up and late by the look-ahead, a burst
// is held under the ceiling, and however the sound is cut into buffers the
// samples that go out are the same as the plain frame-by-frame path gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/sdl/sdl_limiter.hpp"

namespace {

using eng::SdlLimiter;
constexpr int kRate = 44100;
constexpr size_t kLate = SdlLimiter::kLookAhead - 1;

// Three seconds of stereo as the mixer leaves it (an eighth of the level):
// a soft tone, a burst well over the ceiling after 0.5 s and one brief
// full-scale click after 1.2 s, then the tone alone while the gain comes back.
std::vector<std::int16_t> mixerSound() {
    std::vector<std::int16_t> s(3 * kRate * 2);
    for (size_t f = 0; f < s.size() / 2; ++f) {
        const double t = static_cast<double>(f) / kRate;
        double amp = 2000;
        if (t > 0.5 && t < 0.6) amp = 30000;
        for (int c = 0; c < 2; ++c) {
            double v = amp * std::sin(2 * M_PI * (440 + 110 * c) * t);
            if (f == static_cast<size_t>(1.2 * kRate)) v = c ? -32768 : 32767;
            s[f * 2 + c] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
        }
    }
    return s;
}

std::vector<std::int16_t> limitedInBuffers(const std::vector<std::int16_t>& in, const std::vector<size_t>& sizes) {
    SdlLimiter limiter;
    limiter.setRate(kRate);
    std::vector<std::int16_t> out = in;
    size_t f = 0, k = 0;
    const size_t frames = in.size() / 2;
    while (f < frames) {
        const size_t n = std::min(sizes[k++ % sizes.size()], frames - f);
        limiter.runS16(out.data() + f * 2, n, 2);
        f += n;
    }
    return out;
}

// The same through the general path, one sample read and written at a time.
std::vector<std::int16_t> limitedFrameByFrame(const std::vector<std::int16_t>& in) {
    SdlLimiter limiter;
    limiter.setRate(kRate);
    std::vector<std::int16_t> out(in.size());
    limiter.run(in.size() / 2, 2, [&](size_t i) { return in[i] / 32768.0; },
                [&](size_t i, double v) { out[i] = SdlLimiter::toS16(v); });
    return out;
}

TEST(SdlLimiter, QuietSoundGoesOutMadeUpAndLateByTheLookAhead) {
    const std::vector<std::int16_t> in = mixerSound();
    const std::vector<std::int16_t> out = limitedInBuffers(in, {1024});
    for (size_t f = 0; f < kLate; ++f) EXPECT_EQ(out[f * 2], 0) << "frame " << f;
    const int up = static_cast<int>(1 / SdlLimiter::kHeadroom);
    for (size_t f = kLate; f < static_cast<size_t>(0.45 * kRate); ++f)
        for (int c = 0; c < 2; ++c) ASSERT_EQ(out[f * 2 + c], in[(f - kLate) * 2 + c] * up) << "frame " << f;
    // Long after the click, the gain is all the way home again.
    for (size_t f = static_cast<size_t>(2.5 * kRate); f < in.size() / 2; ++f)
        for (int c = 0; c < 2; ++c) ASSERT_EQ(out[f * 2 + c], in[(f - kLate) * 2 + c] * up) << "frame " << f;
}

TEST(SdlLimiter, BurstsStayUnderTheCeiling) {
    const std::vector<std::int16_t> out = limitedInBuffers(mixerSound(), {1024});
    int peak = 0;
    for (const std::int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LE(peak, std::lround(SdlLimiter::kCeiling * 32768.0));
    EXPECT_GT(peak, std::lround(0.9 * 32768.0)) << "the burst is held just under the ceiling, not far below";
}

TEST(SdlLimiter, AnyCutIntoBuffersGivesTheSamplesOfTheFrameByFramePath) {
    const std::vector<std::int16_t> in = mixerSound();
    const std::vector<std::int16_t> plain = limitedFrameByFrame(in);
    const std::vector<std::vector<size_t>> cuts = {
        {1024}, {2048}, {1}, {63}, {64}, {65}, {127, 1, 500}, {64, 3, 1024, 129}, {in.size() / 2}};
    for (const std::vector<size_t>& cut : cuts) {
        const std::vector<std::int16_t> out = limitedInBuffers(in, cut);
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < in.size(); ++i)
            if (out[i] != plain[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << "buffers of " << cut.front() << "...: first at frame " << first / 2;
    }
}

}  // namespace
