/*
 * Streams 16-bit PCM from a WAV on disk into a mix buffer, a block at a time. layout() walks the
 * chunks to find the first sample and the frame count; open() keeps both and leaves the block
 * empty, so the first addInto() reads it. From then on addInto() drains the block and calls
 * refill() when it runs dry. refill() reads on from wherever the file stands, so the position and
 * read_ must move together: open() and the loop's restart set both.
 */
#include "engine/sdl/sdl_pcm_stream.hpp"

#include <algorithm>
#include <cstring>

namespace eng {
namespace {

constexpr size_t kBlockFrames = 16384;  // about 0.37 s at 44.1 kHz

// The top byte is widened to unsigned before its shift, since 128 or more shifted by 24 does not
// fit an int.
std::uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool littleEndian() {
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

}  // namespace

bool SdlPcmStream::layout(std::FILE* f, int rate, int channels, Layout* out) {
    // The samples are used as they lie in the file, so only a little-endian machine reads them.
    if (!littleEndian() || channels < 1) return false;
    unsigned char head[12];
    if (std::fread(head, 1, 12, f) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    bool format = false;
    for (;;) {
        unsigned char chunk[8];
        if (std::fread(chunk, 1, 8, f) != 8) return false;
        const std::uint32_t size = le32(chunk + 4);
        // Chunks are padded to an even length, so one of 5 bytes is skipped as 6. Taken before the
        // body is read, this also passes over whatever a longer "fmt " holds after its first 16
        // bytes.
        const long next = std::ftell(f) + static_cast<long>(size) + static_cast<long>(size & 1);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || std::fread(fmt, 1, 16, f) != 16) return false;
            format = le16(fmt) == 1 && le16(fmt + 2) == channels && le32(fmt + 4) == static_cast<std::uint32_t>(rate) &&
                     le16(fmt + 12) == 2 * channels && le16(fmt + 14) == 16;
            if (!format) return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) return false;
            out->dataAt = std::ftell(f);
            // A trailing partial frame is dropped: 10 bytes of stereo make 2 frames.
            out->frames = size / (2 * static_cast<size_t>(channels));
            return out->frames > 0;
        }
        if (std::fseek(f, next, SEEK_SET) != 0) return false;
    }
}

bool SdlPcmStream::fits(const std::string& path, int rate, int channels) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    Layout l;
    const bool ok = layout(f, rate, channels, &l);
    std::fclose(f);
    return ok;
}

bool SdlPcmStream::open(const std::string& path, int rate, int channels) {
    close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    if (!layout(file_, rate, channels, &layout_) || std::fseek(file_, layout_.dataAt, SEEK_SET) != 0) {
        close();
        return false;
    }
    channels_ = channels;
    block_.resize(kBlockFrames * static_cast<size_t>(channels));
    read_ = 0;
    at_ = have_ = 0;
    return true;
}

void SdlPcmStream::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool SdlPcmStream::refill() {
    // Capped by the frames left, so chunks after the data are never played: 40000 frames come as
    // 16384, 16384 and 7232.
    const size_t frames = std::min(kBlockFrames, layout_.frames - read_);
    const size_t got = frames ? std::fread(block_.data(), 2 * static_cast<size_t>(channels_), frames, file_) : 0;
    read_ += got;
    at_ = 0;
    have_ = got * static_cast<size_t>(channels_);
    return got > 0;
}

size_t SdlPcmStream::addInto(std::int16_t* mix, size_t frames, int volume, bool loop) {
    if (!file_) return 0;
    const size_t step = static_cast<size_t>(channels_);
    size_t done = 0;
    while (done < frames) {
        if (at_ == have_ && !refill()) {
            // At the end of the data (or the file failed): over again, or done.
            if (!loop || read_ == 0 || std::fseek(file_, layout_.dataAt, SEEK_SET) != 0) break;
            read_ = 0;
            // A restart that reads nothing ends the call instead of looping forever.
            if (!refill()) break;
        }
        // Counted in samples but always whole frames: with 100 stereo frames wanted and 60 samples
        // held, n is 60, and the next rounds supply the other 70 frames.
        const size_t n = std::min(frames - done, (have_ - at_) / step) * step;
        const std::int16_t* in = block_.data() + at_;
        std::int16_t* out = mix + done * step;
        for (size_t i = 0; i < n; ++i) {
            // The mixer's own step: the sample scaled and truncated toward zero, the sum clamped.
            const int v = out[i] + in[i] * volume / 128;
            out[i] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
        }
        at_ += n;
        done += n / step;
    }
    return done;
}

}  // namespace eng
