#pragma once
// A long WAV of 16-bit PCM at the mix's own rate and channel count (the
// music loop's copy), read from its file in large blocks and added into the
// mix at a mixer volume exactly as the mixer adds a channel: each sample
// times volume / 128, truncated, the sum clamped. Nothing is decoded or
// converted, and the file is read a few times a second. Used on the mixer's
// thread; opening and closing are the owner's, under its lock.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

class SdlPcmStream {
public:
    SdlPcmStream() = default;
    ~SdlPcmStream() { close(); }
    SdlPcmStream(const SdlPcmStream&) = delete;
    SdlPcmStream& operator=(const SdlPcmStream&) = delete;

    // True when the file is such a WAV (its data at least one frame).
    static bool fits(const std::string& path, int rate, int channels);
    // Opens the file at its first frame; false (and closed) when it does not fit.
    bool open(const std::string& path, int rate, int channels);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    // Adds up to `frames` frames into `mix` (interleaved, the stream's channel
    // count), starting over at the end when `loop`. Returns the frames added:
    // fewer only when the sound ended (or its file could not be read).
    size_t addInto(std::int16_t* mix, size_t frames, int volume, bool loop);

private:
    struct Layout {
        long dataAt = 0;
        size_t frames = 0;
    };
    static bool layout(std::FILE* f, int rate, int channels, Layout* out);
    bool refill();

    std::FILE* file_ = nullptr;
    Layout layout_;
    int channels_ = 0;
    size_t read_ = 0;  // frames read from the data so far
    std::vector<std::int16_t> block_;
    size_t at_ = 0, have_ = 0;  // samples of block_ used, and held
};

}  // namespace eng
