/*
 * Keeps the state of the sound channels and turns requests into backend commands. A play gets a
 * fresh id, which marks its channel busy until the play is settled, either by a stop or by a
 * matching end notice taken in update. Settling only queues the callback; update runs the queue,
 * so no callback runs inside play or stop. A frame counter advanced by update tells setPitch
 * whether a play is new enough to restart.
 */
#include "engine/audio.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.hpp"

namespace eng {
namespace {

float clampVolume(float v) {
    // std::clamp would let NaN through, as its comparisons with NaN are false. Infinities become 0
    // too, not 1.
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

Audio::Audio(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    backend_->setMasterVolume(master_);
    for (int c = 1; c <= kChannels; ++c) backend_->setVolume(c, channels_[c].volume);
}

Audio::~Audio() = default;

SoundId Audio::loadSound(const std::string& fullPath) {
    auto found = loaded_.find(fullPath);
    if (found != loaded_.end()) return found->second;
    std::string error;
    int handle = backend_->load(fullPath, &error);
    // A failure isn't remembered, so a later call for the same path tries the backend again,
    // though it logs only once.
    if (handle <= 0) {
        logOnce("audio-load:" + fullPath,
                "audio: cannot load " + fullPath + (error.empty() ? "" : ": " + error));
        return 0;
    }
    loaded_.emplace(fullPath, handle);
    known_.insert(handle);
    return handle;
}

int Audio::play(SoundId sound, const PlayOptions& options) {
    if (sound == 0) return 0;
    if (!known_.count(sound)) {
        logOnce("audio-unknown:" + std::to_string(sound),
                "audio: play of unknown sound " + std::to_string(sound));
        return 0;
    }
    int channel = options.channel;
    if (channel == 0) {
        channel = findFreeChannel();
        if (channel == 0) return 0;
    } else if (!valid(channel)) {
        logOnce("audio-channel:" + std::to_string(channel),
                "audio: no channel " + std::to_string(channel));
        return 0;
    } else if (channels_[channel].playId != 0) {
        // The old play is settled now, but its callback waits for the next update, after the new
        // sound has started. It stays stopped even if the new start fails.
        stopOne(channel);
    }

    Channel& ch = channels_[channel];
    BackendPlay bp;
    bp.channel = channel;
    bp.playId = nextPlayId_++;
    bp.sound = sound;
    // Anything below -1 also means forever.
    bp.loops = std::max(options.loops, -1);
    bp.durationMs = std::max(options.durationMs, 0);
    bp.volume = ch.volume;
    bp.pitch = ch.pitch;
    bp.master = master_;
    // On failure the channel stays idle and the callback is never stored.
    if (!backend_->start(bp)) return 0;
    ch.playId = bp.playId;
    ch.fading = false;
    ch.startFrame = frame_;
    ch.onComplete = options.onComplete;
    return channel;
}

void Audio::settle(int channel, bool completed) {
    Channel& ch = channels_[channel];
    ch.playId = 0;
    ch.fading = false;
    if (ch.onComplete) deliveries_.push_back({std::move(ch.onComplete), completed});
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    ch.onComplete = nullptr;
}

void Audio::stopOne(int channel) {
    if (channels_[channel].playId == 0) return;
    // Settled before the backend is told, so a notice the backend raises
    // while stopping finds no play to match.
    settle(channel, false);
    backend_->stop(channel);
}

void Audio::stop(int channel) {
    if (channel == 0) {
        for (int c = 1; c <= kChannels; ++c) stopOne(c);
    } else if (valid(channel)) {
        stopOne(channel);
    }
}

void Audio::fadeOne(int channel, int ms) {
    Channel& ch = channels_[channel];
    if (ch.playId == 0 || ch.fading) return;
    if (ms <= 0) {
        stopOne(channel);
        return;
    }
    // The channel stays busy until the backend reports the end; the flag makes update report that
    // end as not completed, even if the sound finishes by itself during the fade.
    ch.fading = true;
    backend_->fadeOut(channel, ms);
}

void Audio::fadeOut(int channel, int ms) {
    if (channel == 0) {
        for (int c = 1; c <= kChannels; ++c) fadeOne(c, ms);
    } else if (valid(channel)) {
        fadeOne(channel, ms);
    }
}

void Audio::setVolume(int channel, float volume) {
    if (!valid(channel)) return;
    channels_[channel].volume = clampVolume(volume);
    backend_->setVolume(channel, channels_[channel].volume);
}

float Audio::volume(int channel) const { return valid(channel) ? channels_[channel].volume : 1.0f; }

void Audio::setMasterVolume(float volume) {
    master_ = clampVolume(volume);
    backend_->setMasterVolume(master_);
}

void Audio::setPitch(int channel, float factor) {
    if (!valid(channel) || !std::isfinite(factor)) return;
    Channel& ch = channels_[channel];
    float p = std::clamp(factor, 0.1f, 10.0f);
    // Compared after clamping: with the pitch at 10, asking for 20 changes nothing and restarts
    // nothing.
    bool changed = p != ch.pitch;
    ch.pitch = p;
    if (changed && ch.playId != 0 && !ch.fading && ch.startFrame == frame_) backend_->repitch(channel, p);
}

float Audio::pitch(int channel) const { return valid(channel) ? channels_[channel].pitch : 1.0f; }

void Audio::reserveChannels(int n) { reserved_ = std::clamp(n, 0, kChannels); }

bool Audio::isPlaying(int channel) const { return valid(channel) && channels_[channel].playId != 0; }

int Audio::findFreeChannel() const {
    // With 4 reserved the search starts at 5; with all 32 reserved it finds none, and only plays
    // naming a channel succeed.
    for (int c = reserved_ + 1; c <= kChannels; ++c) {
        if (channels_[c].playId == 0) return c;
    }
    return 0;
}

void Audio::update(double nowMs) {
    if (updating_) return;  // a callback calling update would deliver out of order
    updating_ = true;
    // Advanced before the callbacks run, so a sound started in one counts as new until the next
    // update and can still be repitched.
    ++frame_;
    backend_->update(nowMs);
    // takeEnds appends, so last frame's notices must go first.
    ends_.clear();
    backend_->takeEnds(ends_);
    for (const EndNotice& end : ends_) {
        // A notice for a play already stopped or replaced matches nothing.
        if (valid(end.channel) && channels_[end.channel].playId == end.playId) {
            settle(end.channel, !channels_[end.channel].fading);
        }
    }
    // Callbacks queue new deliveries (a stop inside one); those wait for the
    // next update, so a callback that stops and plays again can't loop here.
    std::vector<Delivery> now;
    // Callbacks queued by stops since the last update come before those of the ends just settled.
    now.swap(deliveries_);
    for (Delivery& d : now) d.onComplete(d.completed);
    updating_ = false;
}

}  // namespace eng
