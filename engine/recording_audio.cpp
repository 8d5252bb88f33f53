/*
 * Keeps the books of a sound device without making a sound: file headers tell how long a sound
 * lasts, and the clock given to update() tells when a channel falls silent. load() measures a file
 * and returns a handle, start() works out the channel's end times from it, update() gathers the
 * plays that are over, and takeEnds() hands them on. Time moves in update() alone, so calls
 * between two updates share one time. When the log is kept, plays, stops and fades go into it, and
 * the oldest entries drop out once the window is full.
 */
#include "engine/recording_audio.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

// ---- MP3 frame headers ----------------------------------------------------

struct FrameHeader {
    int version = 0;  // 3 = MPEG 1, 2 = MPEG 2, 0 = MPEG 2.5
    int layer = 0;    // 1, 2 or 3
    int sampleRate = 0;
    int samples = 0;  // per frame
    int bytes = 0;    // whole frame, header included
    bool mono = false;
};

// Needs four readable bytes at p, and leaves *out alone when it refuses them. An accepted header
// has a length above zero, which keeps the loop in mp3LengthMs moving.
bool parseHeader(const std::uint8_t* p, FrameHeader* out) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    int version = (p[1] >> 3) & 3;
    int layerBits = (p[1] >> 1) & 3;
    int bitrateIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;  // reserved values, or free format (no frame length to read)
    // Kilobits per second, by MPEG 1 or the later versions, then layer, then the header's index.
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    // The header stores the layer backwards: bits 3 mean layer 1, bits 1 mean layer 3.
    int layer = 4 - layerBits;
    bool mpeg1 = version == 3;
    int bitrate = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    // MPEG 2 halves the rate and MPEG 2.5 quarters it: 44100, 22050, 11025.
    int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    int padding = (p[2] >> 1) & 1;
    out->version = version;
    out->layer = layer;
    out->sampleRate = rate;
    out->mono = (p[3] >> 6) == 3;
    if (layer == 1) {
        out->samples = 384;
        // Layer 1 counts in slots of four bytes, so its padding is multiplied too.
        out->bytes = (12 * bitrate / rate + padding) * 4;
    } else {
        out->samples = (layer == 3 && !mpeg1) ? 576 : 1152;
        // MPEG 1 layer 3 at 128 kbit/s and 44100 Hz: 1152 / 8 * 128000 / 44100 gives 417 after
        // rounding down, or 418 with padding.
        out->bytes = out->samples / 8 * bitrate / rate + padding;
    }
    return true;
}

// Bitrate is left out on purpose, since it may change from frame to frame within a stream of
// variable bitrate.
bool sameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// An encoder's info frame carries no sound, only the stream's totals and
// (from LAME) the samples of delay and padding a gapless decoder trims.
bool infoFrame(const std::uint8_t* frame, const FrameHeader& h, int* trimSamples) {
    // The tag sits behind the header and the side information, whose size depends on version and
    // channels.
    int side = h.version == 3 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    size_t at = 4 + side;
    if (at + 8 > static_cast<size_t>(h.bytes)) return false;
    const std::uint8_t* tag = frame + at;
    bool xing = std::equal(tag, tag + 4, "Xing") || std::equal(tag, tag + 4, "Info");
    if (!xing) return false;
    std::uint32_t flags = (std::uint32_t(tag[4]) << 24) | (tag[5] << 16) | (tag[6] << 8) | tag[7];
    // Each flag announces an optional field that must be stepped over. With all four set, the LAME
    // block starts 8 + 4 + 4 + 100 + 4 = 120 bytes after the tag's start.
    size_t lame = at + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) +
                  ((flags & 8) ? 4 : 0);
    *trimSamples = 0;
    if (lame + 24 <= static_cast<size_t>(h.bytes) && std::equal(frame + lame, frame + lame + 4, "LAME")) {
        const std::uint8_t* d = frame + lame + 21;
        // Two 12-bit numbers share three bytes: 0x24 0x04 0x50 gives a delay of 0x240 = 576 and a
        // padding of 0x450 = 1104, together 1680 samples.
        int delay = (d[0] << 4) | (d[1] >> 4);
        int padding = ((d[1] & 0x0F) << 8) | d[2];
        *trimSamples = delay + padding;
    }
    return true;
}

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
int le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

// Set lengths are looked up by this name, so files of the same name in different folders share
// one.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Adds up the samples of the frames without decoding them. Returns -1 when no stream is found.
double mp3LengthMs(const std::vector<std::uint8_t>& bytes) {
    const size_t n = bytes.size();
    const std::uint8_t* b = bytes.data();
    size_t pos = 0;
    if (n >= 10 && std::equal(b, b + 3, "ID3")) {
        // Seven bits of each byte count, and the tag's own ten-byte header is not included: 0 0 2
        // 1 means 2 * 128 + 1 = 257, so the search starts at 267.
        size_t size = (size_t(b[6] & 0x7F) << 21) | ((b[7] & 0x7F) << 14) | ((b[8] & 0x7F) << 7) | (b[9] & 0x7F);
        pos = 10 + size + ((b[5] & 0x10) ? 10 : 0);  // the footer flag adds 10 bytes
    }
    FrameHeader first, h;
    bool haveFirst = false;
    long long samples = 0;
    int trim = 0;
    while (pos + 4 <= n) {
        // A last frame that is cut short fails the length test and is not counted.
        bool ok = parseHeader(b + pos, &h) && pos + h.bytes <= n && (!haveFirst || sameStream(first, h));
        if (ok && !haveFirst) {
            // Before the first frame, demand that the next header follows
            // too (or the data ends), so stray 0xFF bytes aren't a stream.
            FrameHeader next;
            size_t after = pos + h.bytes;
            ok = after == n || (after + 4 <= n && parseHeader(b + after, &next) && sameStream(h, next));
        }
        if (!ok) {
            if (haveFirst) break;  // junk or a trailing tag after the stream
            ++pos;
            continue;
        }
        if (!haveFirst) {
            haveFirst = true;
            first = h;
            // The info frame still serves as the first frame for comparison and sample rate, but
            // its samples must not be added.
            if (infoFrame(b + pos, h, &trim)) {
                pos += h.bytes;
                continue;
            }
        }
        samples += h.samples;
        pos += h.bytes;
    }
    if (!haveFirst) return -1;
    samples = std::max(0LL, samples - trim);
    return samples * 1000.0 / first.sampleRate;
}

double wavLengthMs(const std::vector<std::uint8_t>& bytes) {
    const size_t n = bytes.size();
    const std::uint8_t* b = bytes.data();
    if (n < 12 || !std::equal(b, b + 4, "RIFF") || !std::equal(b + 8, b + 12, "WAVE")) return -1;
    int rate = 0, blockAlign = 0;
    long long dataBytes = -1;
    size_t pos = 12;
    while (pos + 8 <= n) {
        std::uint32_t size = le32(b + pos + 4);
        size_t body = pos + 8;
        if (std::equal(b + pos, b + pos + 4, "fmt ") && body + 16 <= n) {
            int channels = le16(b + body + 2);
            rate = static_cast<int>(le32(b + body + 4));
            blockAlign = le16(b + body + 12);
            // Without a block size it is worked out: 2 channels of 16 bits make 4 bytes.
            if (blockAlign == 0) blockAlign = channels * le16(b + body + 14) / 8;
        } else if (std::equal(b + pos, b + pos + 4, "data")) {
            // Streamed files may leave the size unset; what's there counts.
            dataBytes = std::min<long long>(size, static_cast<long long>(n - body));
        }
        // Chunks are padded to an even length, so a chunk of 5 bytes takes up 6.
        pos = body + size + (size & 1);
        if (pos < body) break;  // overflowed
    }
    if (rate <= 0 || blockAlign <= 0 || dataBytes < 0) return -1;
    // The whole-number division drops an incomplete last block. 176400 bytes in blocks of 4 at
    // 44100 Hz are 44100 blocks, or 1000 ms.
    return (dataBytes / blockAlign) * 1000.0 / rate;
}

// A RIFF file is not tried as MP3 when it turns out not to be WAV; it gives -1.
double soundFileLengthMs(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF")) return wavLengthMs(bytes);
    return mp3LengthMs(bytes);
}

// ---- the backend -----------------------------------------------------------

RecordingAudio::RecordingAudio(bool keepLog, size_t window) : keepLog_(keepLog), window_(window > 0 ? window : 1) {}

// Lengths are looked up when a play starts, so this also works for sounds already loaded.
void RecordingAudio::setLength(const std::string& name, double ms) { lengths_[name] = std::max(ms, 0.0); }

std::vector<AudioLogEntry> RecordingAudio::plays() const {
    std::vector<AudioLogEntry> out;
    for (const AudioLogEntry& e : log) {
        if (e.kind == AudioLogEntry::Kind::Play) out.push_back(e);
    }
    return out;
}

// Handles count from 1, as 0 means failure. A sound whose length was set beforehand loads without
// its file being opened, so the file need not exist.
int RecordingAudio::load(const std::string& fullPath, std::string* error) {
    Sound sound{baseName(fullPath), 0};
    if (!lengths_.count(sound.name)) {
        std::ifstream in(fullPath, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot open the file";
            return 0;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        sound.decodedMs = soundFileLengthMs(bytes);
        if (sound.decodedMs < 0) {
            if (error) *error = "neither MP3 nor WAV";
            return 0;
        }
    }
    sounds_.push_back(sound);
    return static_cast<int>(sounds_.size());
}

double RecordingAudio::lengthOf(int sound) const {
    const Sound& s = sounds_[sound - 1];
    auto given = lengths_.find(s.name);
    return given != lengths_.end() ? given->second : s.decodedMs;
}

void RecordingAudio::record(AudioLogEntry entry) {
    if (!keepLog_) return;
    log.push_back(std::move(entry));
    while (log.size() > window_) {
        log.pop_front();
        // Counting the dropped entries lets a play find its own entry later: its sequence number
        // minus dropped_ is the index in the log.
        ++dropped_;
    }
}

// A play still running on the channel is replaced without a Stop entry or an end notice.
bool RecordingAudio::start(const BackendPlay& play) {
    if (play.sound < 1 || play.sound > static_cast<int>(sounds_.size())) return false;
    Playing& p = channels_[play.channel];
    p = Playing{};
    p.play = play;
    p.startMs = now_;
    // loops counts the repeats after the first pass: 500 ms at pitch 2 with one repeat lasts 500 /
    // 2 * 2 = 500 ms. A negative count sets no natural end.
    if (play.loops >= 0) p.naturalEndMs = now_ + lengthOf(play.sound) / play.pitch * (play.loops + 1);
    if (play.durationMs > 0) p.limitEndMs = now_ + play.durationMs;
    active_[play.channel] = true;
    if (keepLog_) {
        // Must be read before record() adds the entry: with 3 dropped and 5 in the log, the new
        // entry is number 8.
        p.logSeq = dropped_ + static_cast<long long>(log.size());
        record({AudioLogEntry::Kind::Play, now_, play.channel, sounds_[play.sound - 1].name, play.volume, play.pitch,
                play.master, play.loops, play.durationMs, 0});
    }
    return true;
}

// Leaves no end notice, since update() passes over inactive channels.
void RecordingAudio::stop(int channel) {
    if (!active_[channel]) return;
    active_[channel] = false;
    AudioLogEntry e;
    e.kind = AudioLogEntry::Kind::Stop;
    e.timeMs = now_;
    e.channel = channel;
    e.name = sounds_[channels_[channel].play.sound - 1].name;
    record(e);
}

void RecordingAudio::fadeOut(int channel, int ms) {
    if (!active_[channel]) return;
    Playing& p = channels_[channel];
    // The earlier end wins, so a fade cannot lengthen a play: with a limit at 1000, a 500 ms fade
    // at 800 still ends at 1000. The channel stays active until update() ends it, with a notice.
    p.limitEndMs = std::min(p.limitEndMs, now_ + ms);
    AudioLogEntry e;
    e.kind = AudioLogEntry::Kind::FadeOut;
    e.timeMs = now_;
    e.channel = channel;
    e.name = sounds_[p.play.sound - 1].name;
    e.fadeMs = ms;
    record(e);
}

void RecordingAudio::setVolume(int, float) {}
void RecordingAudio::setMasterVolume(float) {}

void RecordingAudio::repitch(int channel, float pitch) {
    if (!active_[channel]) return;
    Playing& p = channels_[channel];
    p.play.pitch = pitch;
    if (p.play.loops >= 0) p.naturalEndMs = p.startMs + lengthOf(p.play.sound) / pitch * (p.play.loops + 1);
    const long long at = p.logSeq - dropped_;  // negative once the entry has left the window
    // The pitch is changed in the play's own entry, so the log shows the latest pitch and gains no
    // new line.
    if (p.logSeq >= 0 && at >= 0 && at < static_cast<long long>(log.size())) log[static_cast<size_t>(at)].pitch = pitch;
}

void RecordingAudio::update(double nowMs) {
    now_ = nowMs;
    struct Due {
        double at;
        int channel;
    };
    std::vector<Due> due;
    for (int c = 1; c <= Audio::kChannels; ++c) {
        if (active_[c] && channels_[c].endMs() <= now_) due.push_back({channels_[c].endMs(), c});
    }
    // One update may jump over several ends, and the notices should come in the order of time:
    // with ends at 120 on channel 3 and 90 on channel 5, update(200) reports 5 first. Equal times
    // go by channel, which keeps the order repeatable.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.at != b.at ? a.at < b.at : a.channel < b.channel;
    });
    for (const Due& d : due) {
        active_[d.channel] = false;
        // The play's id goes along because the channel may be started again before the notice is
        // taken.
        ends_.push_back({d.channel, channels_[d.channel].play.playId});
    }
}

void RecordingAudio::takeEnds(std::vector<EndNotice>& out) {
    // Appends to what the caller already holds; clearing afterwards hands each notice over once.
    out.insert(out.end(), ends_.begin(), ends_.end());
    ends_.clear();
}

}  // namespace eng
