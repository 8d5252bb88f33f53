#include "engine/web/web_audio.hpp"

#include <emscripten.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/recording_audio.hpp"

// clang-format off
EM_JS(int, bp_init_audio, (), { return BP.initAudio(); });
EM_JS(double, bp_decoded_bytes, (), {
    return BP.sounds.reduce(function (n, b) { return b ? n + b.length * b.numberOfChannels * 4 : n; }, 0);
});
// The length the asset list gives a sound still on its way, or -1 once it is here.
EM_JS(double, bp_sound_coming_ms, (const char* path), {
    var f = BP.manifest[UTF8ToString(path)];
    return f && !f.here ? (typeof f.ms === 'number' && f.ms >= 0 ? f.ms : 0) : -1;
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
        // The sounds come after the first frame, their lengths, which the
        // game times what follows them by, from the asset list (the page
        // plays a sound once it has come).
        const double listedMs = bp_sound_coming_ms(fullPath.c_str());
        if (listedMs >= 0) {
            clock_.setLength(baseName(fullPath), listedMs);
            coming_.push_back({fullPath, listedMs});
        }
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
    void update(double nowMs) override {
        if (!coming_.empty()) checkArrived();
        clock_.update(nowMs);
    }
    void takeEnds(std::vector<EndNotice>& out) override { clock_.takeEnds(out); }
    bool hasDevice() const override { return device_; }
    size_t decodedBytes() const override { return static_cast<size_t>(bp_decoded_bytes()); }

private:
    struct Coming {
        std::string path;
        double listedMs;
    };
    static bool valid(int channel) { return channel >= 1 && channel <= Audio::kChannels; }
    static std::string baseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

    // A sound that came is measured as the desktop measures it: a list made
    // by another reader of the file that says otherwise is logged, and the
    // file's own length holds from then on.
    void checkArrived() {
        for (size_t i = 0; i < coming_.size();) {
            const Coming& c = coming_[i];
            if (bp_sound_coming_ms(c.path.c_str()) >= 0) {
                ++i;
                continue;
            }
            if (const auto bytes = Files::readPath(c.path)) {
                const double ms = soundFileLengthMs(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
                if (ms >= 0 && std::fabs(ms - c.listedMs) > 1e-6) {
                    logLine("audio: " + c.path + " lasts " + std::to_string(ms) + " ms, not the " +
                            std::to_string(c.listedMs) + " ms of the asset list");
                    clock_.setLength(baseName(c.path), ms);
                }
            }
            coming_.erase(coming_.begin() + static_cast<long>(i));
        }
    }
    bool device_;
    RecordingAudio clock_{false};
    BackendPlay plays_[Audio::kChannels + 1];
    std::vector<Coming> coming_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeWebAudioBackend() {
    // Without Web Audio the bookkeeping still runs, silently.
    return std::make_unique<WebAudioBackend>(bp_init_audio() != 0);
}

}  // namespace eng
