#pragma once
// An audio backend with no device: for tests and headless runs, the clock
// under the browser's Web Audio backend, and the silent fallback when no
// sound card opens. It keeps a virtual clock (the time given to
// Audio::update), knows how long each sound lasts and ends plays at the right
// virtual time, and (unless told not to) writes down every play, stop and
// fade-out.
//
// Lengths come from the file's headers (MP3 frames, or a WAV's data chunk),
// or from setLength, which lets a test use a made-up name that is no file.
// Single-threaded: everything runs on the event thread.
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.hpp"

namespace eng {

struct AudioLogEntry {
    enum class Kind { Play, Stop, FadeOut };
    Kind kind = Kind::Play;
    double timeMs = 0;
    int channel = 0;
    std::string name;     // the sound's file name, without its directory
    // Play only: the channel's volume, the pitch heard (a pitch set in the
    // same frame counts), the master volume, loops and duration limit.
    float volume = 1, pitch = 1, master = 1;
    int loops = 0, durationMs = 0;
    int fadeMs = 0;       // FadeOut only
};

class RecordingAudio : public AudioBackend {
public:
    static constexpr size_t kLogWindow = 10000;
    // keepLog false: the silent fallback, which keeps no log at all.
    explicit RecordingAudio(bool keepLog = true, size_t window = kLogWindow);

    // Gives the sound with this file name (no directory) a length, replacing
    // what its headers say. A name given a length loads even when no such
    // file exists. Applies to plays started afterwards.
    void setLength(const std::string& name, double ms);

    // Oldest first; at most `window` entries, the oldest dropped first.
    std::deque<AudioLogEntry> log;
    // Entries dropped from the front of the log so far.
    long long dropped() const { return dropped_; }
    // The Play entries only.
    std::vector<AudioLogEntry> plays() const;
    double now() const { return now_; }

    int load(const std::string& fullPath, std::string* error) override;
    bool start(const BackendPlay& play) override;
    void stop(int channel) override;
    void fadeOut(int channel, int ms) override;
    void setVolume(int channel, float volume) override;
    void setMasterVolume(float volume) override;
    void repitch(int channel, float pitch) override;
    void update(double nowMs) override;
    void takeEnds(std::vector<EndNotice>& out) override;
    bool hasDevice() const override { return false; }

private:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Sound {
        std::string name;
        double decodedMs = 0;
    };
    struct Playing {
        BackendPlay play;
        double startMs = 0;
        double naturalEndMs = kNever;  // by length, loops and pitch
        double limitEndMs = kNever;    // duration limit or fade
        long long logSeq = -1;  // the play's entry, counted from the first ever logged
        double endMs() const { return naturalEndMs < limitEndMs ? naturalEndMs : limitEndMs; }
    };
    double lengthOf(int sound) const;
    void record(AudioLogEntry entry);

    bool keepLog_;
    size_t window_;
    long long dropped_ = 0;
    double now_ = 0;
    std::unordered_map<std::string, double> lengths_;
    std::vector<Sound> sounds_;  // handle n is sounds_[n - 1]
    Playing channels_[Audio::kChannels + 1];
    bool active_[Audio::kChannels + 1] = {};
    std::vector<EndNotice> ends_;
};

// Length in ms of MP3 data (sum of its frames, an ID3v2 tag, a Xing/Info
// frame and the encoder's delay and padding left out) or of a WAV file.
// Returns a negative number when the bytes are neither.
double mp3LengthMs(const std::vector<std::uint8_t>& bytes);
double wavLengthMs(const std::vector<std::uint8_t>& bytes);
double soundFileLengthMs(const std::vector<std::uint8_t>& bytes);

}  // namespace eng
