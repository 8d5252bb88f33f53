#pragma once
// The gain after the mix: the mixer's headroom made up, with a look-ahead
// peak limiter. Every channel is mixed at kHeadroom of its level, so that
// eight full-scale sounds in phase still fit the mixer's sum; the limiter
// gives each sound its own level back and holds any peak of the sum under
// kCeiling.
//
// The sound is delayed by kLookAhead frames (1.5 ms) so that the gain can
// glide down before a peak arrives instead of flattening it: the gain at a
// frame is the average, over the look-ahead, of the lowest gain any frame
// within the look-ahead needs, so it never exceeds what that frame needs and
// never steps; it comes back up smoothly over kReleaseMs.
//
// Mostly nothing is loud: no frame held needs a lower gain and the gain is
// home at 1. Such a frame is only delayed, and none of the gain's state is
// touched; runS16 moves whole quiet stretches of 16-bit sound at once.
// State lives across buffers, on the mixer's thread only.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace eng {

class SdlLimiter {
public:
    static constexpr float kHeadroom = 1.0f / 8;
    static constexpr float kCeiling = 0.94f;   // of full scale
    static constexpr double kReleaseMs = 80;   // how fast the gain comes back after a peak
    static constexpr int kLookAhead = 64;
    static constexpr int kMaxChannels = 8;

    SdlLimiter() {
        std::fill(std::begin(needed_), std::end(needed_), 1.0);
        std::fill(std::begin(lows_), std::end(lows_), 1.0);
    }
    void setRate(int frequency) { recover_ = 1 - std::exp(-1000.0 / (kReleaseMs * std::max(frequency, 1))); }

    // Limits interleaved samples of full scale 1, `channels` to a frame:
    // load(i) reads sample i as the mixer left it, store(i, v) writes it back.
    template <typename Load, typename Store>
    void run(size_t frames, int channels, Load load, Store store) {
        channels = std::min(channels, kMaxChannels);
        for (size_t f = 0; f < frames; ++f) {
            const int slot = at_;
            double peak = 0;
            for (int c = 0; c < channels; ++c) {
                const double v = load(f * channels + c) / kHeadroom;
                delayed_[slot][c] = v;
                peak = std::max(peak, std::fabs(v));
            }
            at_ = (at_ + 1) % kLookAhead;
            // The oldest frame goes out now; every frame still held is ahead of it.
            if (peak <= kCeiling && resting()) {
                for (int c = 0; c < channels; ++c) store(f * channels + c, delayed_[at_][c]);
                continue;
            }
            const double need = peak > kCeiling ? kCeiling / peak : 1.0;
            lowered_ += static_cast<int>(need < 1.0) - static_cast<int>(needed_[slot] < 1.0);
            needed_[slot] = need;
            // Only while a frame held needs a lower gain is the look-ahead searched.
            double lowest = 1;
            if (lowered_ > 0)
                for (const double n : needed_) lowest = std::min(lowest, n);
            lowsUnder_ += static_cast<int>(lowest < 1.0) - static_cast<int>(lows_[slot] < 1.0);
            // Back to all ones, the sum is set whole rather than left to drift.
            lowSum_ = lowsUnder_ > 0 ? lowSum_ + (lowest - lows_[slot]) : kLookAhead;
            lows_[slot] = lowest;
            gain_ = std::min(lowSum_ / kLookAhead, gain_ + (1 - gain_) * recover_);
            // Within a millionth of home, the gain is home: that close, it
            // changes no 16-bit sample.
            if (lowsUnder_ == 0 && gain_ > 1 - 1e-6) gain_ = 1;
            for (int c = 0; c < channels; ++c) store(f * channels + c, delayed_[at_][c] * gain_);
        }
    }

    // The same on interleaved 16-bit samples in place.
    void runS16(std::int16_t* s, size_t frames, int channels) {
        channels = std::min(channels, kMaxChannels);
        const size_t step = static_cast<size_t>(channels);
        size_t f = 0;
        while (f < frames) {
            size_t quiet = 0;
            if (resting()) {
                while (f + quiet + kLookAhead <= frames && quietBlock(s + (f + quiet) * step, kLookAhead * step))
                    quiet += kLookAhead;
            }
            if (quiet > 0) {
                passQuiet(s + f * step, quiet, channels);
                f += quiet;
                continue;
            }
            // A block through the whole limiter, then look again.
            const size_t n = std::min(frames - f, size_t{kLookAhead});
            std::int16_t* p = s + f * step;
            run(n, channels, [p](size_t i) { return p[i] / 32768.0; }, [p](size_t i, double v) { p[i] = toS16(v); });
            f += n;
        }
    }

    // A sample of full scale 1 as 16 bits, rounded half away from zero as
    // lround does, without the library call. The limiter holds |v| under
    // kCeiling, so the result fits.
    static std::int16_t toS16(double v) {
        const double x = v * 32768.0;
        return static_cast<std::int16_t>(x >= 0 ? static_cast<int>(x + 0.5) : -static_cast<int>(0.5 - x));
    }

private:
    // The loudest 16-bit sample that needs no lower gain.
    static constexpr int kQuiet16 = static_cast<int>(double(kCeiling) * kHeadroom * 32768);
    static_assert(kQuiet16 / 32768.0 / kHeadroom <= kCeiling && (kQuiet16 + 1) / 32768.0 / kHeadroom > kCeiling);

    static bool quietBlock(const std::int16_t* p, size_t n) {
        bool loud = false;
        for (size_t i = 0; i < n; ++i) loud |= p[i] > kQuiet16 || p[i] < -kQuiet16;
        return !loud;
    }
    // `frames` (at least kLookAhead) quiet frames while resting: each goes out
    // kLookAhead - 1 frames late at the gain of 1, and the last that many are
    // held (the ring's last slot is written before it is read).
    void passQuiet(std::int16_t* p, size_t frames, int channels) {
        const size_t step = static_cast<size_t>(channels), late = kLookAhead - 1;
        std::int16_t head[kLookAhead * kMaxChannels];
        for (size_t g = 0; g < late; ++g)
            for (int c = 0; c < channels; ++c) head[g * step + c] = toS16(delayed_[(at_ + g + 1) % kLookAhead][c]);
        for (size_t g = frames - late; g < frames; ++g)
            for (int c = 0; c < channels; ++c) delayed_[(at_ + g) % kLookAhead][c] = p[g * step + c] / 32768.0 / kHeadroom;
        // Headroom made up: a quiet 16-bit sample times 8 is exactly what the gain of 1 gives.
        constexpr int kUp = static_cast<int>(1 / kHeadroom);
        static_assert(kUp * kHeadroom == 1);
        for (size_t i = frames * step; i-- > late * step;) p[i] = static_cast<std::int16_t>(p[i - late * step] * kUp);
        std::copy(head, head + late * step, p);
        at_ = static_cast<int>((at_ + frames) % kLookAhead);
    }

    bool resting() const { return lowered_ == 0 && lowsUnder_ == 0 && gain_ == 1.0; }

    double delayed_[kLookAhead][kMaxChannels] = {};
    double needed_[kLookAhead] = {};
    double lows_[kLookAhead] = {};
    int lowered_ = 0;    // frames held whose needed_ is below 1
    int lowsUnder_ = 0;  // entries of lows_ below 1
    double lowSum_ = kLookAhead;
    double gain_ = 1;
    double recover_ = 0.0003;
    int at_ = 0;
};

}  // namespace eng
