#pragma once
// Sound for the game: 32 numbered channels, whole-file sounds, end notices.
//
// `Audio` keeps every channel's state itself (what plays, volume, pitch, the
// reserved range, the pending callbacks) and hands a backend only plain
// commands, so the SDL mixer, the silent fallback and the recording backend of
// the tests all behave alike. A backend reports ends of playback, possibly from
// its own thread; `Audio` matches each report to the play it belongs to and
// runs the play's onComplete on the event thread inside `update`.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

using SoundId = int;  // 0 means "no sound": playing it does nothing

// What one play asks of a backend. Volumes and pitch are already clamped.
struct BackendPlay {
    int channel = 0;              // 1..Audio::kChannels, idle as far as Audio knows
    std::uint64_t playId = 0;     // unique per play; echoed in the end notice
    int sound = 0;                // a handle the backend's load returned
    int loops = 0;                // extra repeats; -1 forever
    int durationMs = 0;           // 0 = no limit
    float volume = 1;             // the channel's volume, 0..1
    float pitch = 1;              // the channel's pitch factor
    float master = 1;             // the master volume, 0..1
};

struct EndNotice {
    int channel = 0;
    std::uint64_t playId = 0;
};

// What a platform offers. Every call but takeEnds comes from the event thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Loads the whole file into memory. Returns a handle > 0, or 0 with the
    // reason in *error when the file can't be read or decoded.
    virtual int load(const std::string& fullPath, std::string* error) = 0;
    // Starts a play; false when it could not start (then no end notice comes).
    virtual bool start(const BackendPlay& play) = 0;
    // Silences the channel now. Audio has already settled the play, so an end
    // notice for it may come or not; it is ignored.
    virtual void stop(int channel) = 0;
    // Fades the channel to silence over ms (> 0); the end notice comes when
    // the fade (or the sound itself, if sooner) ends.
    virtual void fadeOut(int channel, int ms) = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual void setMasterVolume(float volume) = 0;
    // The play started on the channel in this frame (since the last update)
    // starts over at this pitch, keeping its loops, limit and id.
    virtual void repitch(int channel, float pitch) = 0;
    // Called once per frame with the frame's time before takeEnds; a backend
    // that keeps a virtual clock ends its sounds by it.
    virtual void update(double nowMs) { (void)nowMs; }
    // Appends and forgets the end notices gathered so far, in the order the
    // plays ended: a play reached its end, its duration limit or the end of a
    // fade. Safe against the backend's own threads.
    virtual void takeEnds(std::vector<EndNotice>& out) = 0;
    // False for backends with no audio device behind them (recording, the
    // silent fallback).
    virtual bool hasDevice() const = 0;
    // Bytes of decoded sound held in memory (0 where nothing is decoded).
    virtual size_t decodedBytes() const { return 0; }
};

class Audio {
public:
    static constexpr int kChannels = 32;

    struct PlayOptions {
        int channel = 0;     // 0 = the first free channel above the reserved ones
        int loops = 0;       // 0 plays once, n plays n + 1 times, -1 forever
        int durationMs = 0;  // stop after this long (0 = no limit); counts as completed
        // Called once when the play ends: completed is true when the sound
        // played to its end or its duration limit, false when it was
        // stopped, faded out or replaced. Never called when play returned 0.
        std::function<void(bool completed)> onComplete;
    };

    explicit Audio(std::unique_ptr<AudioBackend> backend);
    ~Audio();  // callbacks still pending are dropped, not run
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    AudioBackend& backend() { return *backend_; }

    // Loads the whole file now; the same path gives the same id. Returns 0
    // (logged once per path) when the file can't be read.
    SoundId loadSound(const std::string& fullPath);

    // Plays a sound and returns the channel used, or 0 when nothing was
    // played (SoundId 0 or unknown, no free channel, channel out of range,
    // backend failure). An explicit channel may be reserved; if it is busy,
    // what plays there is stopped first (its onComplete gets false).
    int play(SoundId sound, const PlayOptions& options);
    int play(SoundId sound) { return play(sound, PlayOptions{}); }

    // 0 = every channel. Stopping an idle channel does nothing.
    void stop(int channel);
    // Fades out over ms, then the play ends with completed = false. ms <= 0
    // stops at once. A channel already fading keeps its first fade.
    void fadeOut(int channel, int ms);

    // Volumes are clamped to 0..1; a channel keeps its volume across plays.
    // Setters ignore channels out of 1..kChannels; getters give 1 for them.
    void setVolume(int channel, float volume);
    float volume(int channel) const;
    // Multiplies every channel. At 0 nothing is heard, but sounds still play
    // and end on time, so their bookkeeping moves.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    // A channel's pitch factor (clamped to 0.1..10; 2 = an octave up and half
    // as long) applies to what is started there next. Set in the same frame
    // as a play on that channel (before the next update), it also restarts
    // that play at the new pitch, so "play, then set its pitch" works; a
    // play started in an earlier frame keeps the pitch it has.
    void setPitch(int channel, float factor);
    float pitch(int channel) const;

    // Channels 1..n are skipped by the free-channel search (n clamped to 0..kChannels).
    void reserveChannels(int n);
    int reservedChannels() const { return reserved_; }
    // Busy from play until stopped or until update delivers its end (a
    // fading channel is busy).
    bool isPlaying(int channel) const;
    // Lowest idle channel above the reserved ones, or 0 when none is idle.
    int findFreeChannel() const;

    // Once per frame, before timers: passes the time to the backend, settles
    // the plays that ended and runs their onComplete callbacks. Callbacks may
    // play and stop; the ends they cause are delivered by the next update.
    // An update called from inside a callback does nothing.
    void update(double nowMs);
    // Callbacks queued for the next update (the frame loop must not sleep past it).
    bool hasQueuedCallbacks() const { return !deliveries_.empty(); }

private:
    struct Channel {
        std::uint64_t playId = 0;  // 0 = idle
        bool fading = false;
        std::uint64_t startFrame = 0;
        std::function<void(bool)> onComplete;
        float volume = 1;
        float pitch = 1;
    };
    struct Delivery {
        std::function<void(bool)> onComplete;
        bool completed = false;
    };

    bool valid(int channel) const { return channel >= 1 && channel <= kChannels; }
    // Marks the channel idle and queues its callback.
    void settle(int channel, bool completed);
    void stopOne(int channel);
    void fadeOne(int channel, int ms);

    std::unique_ptr<AudioBackend> backend_;
    Channel channels_[kChannels + 1];  // index 0 unused
    std::unordered_map<std::string, SoundId> loaded_;
    std::unordered_set<SoundId> known_;
    std::vector<Delivery> deliveries_;
    std::vector<EndNotice> ends_;
    float master_ = 1;
    int reserved_ = 0;
    std::uint64_t nextPlayId_ = 1;
    std::uint64_t frame_ = 0;
    bool updating_ = false;
};

}  // namespace eng
