#include "engine/web/web_audio.hpp"

#include <emscripten.h>

#include "engine/recording_audio.hpp"

// clang-format off
EM_JS(int, bp_init_audio, (), { return BP.initAudio(); });
EM_JS(double, bp_decoded_bytes, (), {
    return BP.sounds.reduce(function (n, b) { return b ? n + b.length * b.numberOfChannels * 4 : n; }, 0);
});
EM_JS(int, bp_sound_coming, (const char* path), {
    var f = BP.manifest[UTF8ToString(path)];
    return f && !f.here ? 1 : 0;
});
EM_JS(void, bp_load_sound, (const char* path, int handle), { BP.loadSound(UTF8ToString(path), handle); });
EM_JS(void, bp_play, (int channel, int handle, int loops, int durationMs, float volume, float pitch), {
    BP.play(channel, handle, loops, durationMs, volume, pitch);
});
EM_JS(void, bp_stop, (int channel), { BP.stop(channel); });
EM_JS(void, bp_fade_out, (int channel, int ms), { BP.fadeOut(channel, ms); });
EM_JS(void, bp_set_volume, (int channel, float volume), { BP.setVolume(channel, volume); });
EM_JS(void, bp_set_master, (float volume), { BP.setMaster(volume); });
// clang-format on

namespace eng {

namespace {

class WebAudioBackend : public AudioBackend {
public:
    explicit WebAudioBackend(bool device) : device_(device) {}

    int load(const std::string& fullPath, std::string* error) override {
        // The music comes after the first frame; it loops for ever, so its
        // length is not needed (the page plays it once it has come).
        if (bp_sound_coming(fullPath.c_str())) clock_.setLength(fullPath.substr(fullPath.find_last_of('/') + 1), 0);
        const int handle = clock_.load(fullPath, error);
        if (handle && device_) bp_load_sound(fullPath.c_str(), handle);
        return handle;
    }
    bool start(const BackendPlay& play) override {
        if (!clock_.start(play)) return false;
        if (valid(play.channel)) plays_[play.channel] = play;
        if (device_) {
            bp_set_master(play.master);
            bp_play(play.channel, play.sound, play.loops, play.durationMs, play.volume, play.pitch);
        }
        return true;
    }
    void stop(int channel) override {
        clock_.stop(channel);
        if (device_) bp_stop(channel);
    }
    void fadeOut(int channel, int ms) override {
        clock_.fadeOut(channel, ms);
        if (device_) bp_fade_out(channel, ms);
    }
    void setVolume(int channel, float volume) override {
        clock_.setVolume(channel, volume);
        if (valid(channel)) plays_[channel].volume = volume;
        if (device_) bp_set_volume(channel, volume);
    }
    void setMasterVolume(float volume) override {
        clock_.setMasterVolume(volume);
        if (device_) bp_set_master(volume);
    }
    void repitch(int channel, float pitch) override {
        clock_.repitch(channel, pitch);
        if (!valid(channel)) return;
        plays_[channel].pitch = pitch;
        const BackendPlay& p = plays_[channel];
        if (device_) bp_play(p.channel, p.sound, p.loops, p.durationMs, p.volume, p.pitch);
    }
    void update(double nowMs) override { clock_.update(nowMs); }
    void takeEnds(std::vector<EndNotice>& out) override { clock_.takeEnds(out); }
    bool hasDevice() const override { return device_; }
    size_t decodedBytes() const override { return static_cast<size_t>(bp_decoded_bytes()); }

private:
    static bool valid(int channel) { return channel >= 1 && channel <= Audio::kChannels; }
    bool device_;
    RecordingAudio clock_{false};
    BackendPlay plays_[Audio::kChannels + 1];
};

}  // namespace

std::unique_ptr<AudioBackend> makeWebAudioBackend() {
    // Without Web Audio the bookkeeping still runs, silently.
    return std::make_unique<WebAudioBackend>(bp_init_audio() != 0);
}

}  // namespace eng
