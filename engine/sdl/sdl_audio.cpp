#include "engine/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/recording_audio.hpp"
#include "engine/log.hpp"
#include "engine/sdl/sdl_limiter.hpp"
#include "engine/sdl/sdl_pcm_stream.hpp"

namespace eng {
namespace {

constexpr int kN = Audio::kChannels;
// Resampled copies kept at most: random pitches give many (sound, pitch)
// pairs, so the oldest unused copies go first.
constexpr size_t kCacheEntries = 64;
constexpr size_t kCacheBytes = 48u << 20;

// The mixer calls its "channel finished" hook on its own thread, and inside
// Mix_HaltChannel on ours. It gets only the mixer channel, so each channel
// keeps the ids of its started plays in order: the mixer ends a channel's
// plays in the order they started, each exactly once. A quiet entry is a play
// restarted at a new pitch; its first ending is not an end.
struct Started {
    std::uint64_t playId;
    bool quiet;
};
struct Shared {
    std::mutex m;
    std::deque<Started> started[kN + 1];
    std::deque<Started> music;  // the streamed plays, on channel musicChannel
    int musicChannel = 0;
    std::vector<EndNotice> ends;
    std::mutex listenM;
    MixListener listener;  // a test's ear on what the device is given
    std::atomic<bool> listening{false};
};
std::atomic<Shared*> g_shared{nullptr};  // the hook has no user pointer

void SDLCALL channelFinished(int mixerChannel) {
    Shared* s = g_shared.load();
    int c = mixerChannel + 1;
    if (!s || c < 1 || c > kN) return;
    std::lock_guard<std::mutex> lock(s->m);
    std::deque<Started>& q = s->started[c];
    if (q.empty()) return;
    Started st = q.front();
    q.pop_front();
    if (!st.quiet) {
        s->ends.push_back({c, st.playId});
        // Wakes a frame loop asleep on the event queue, so the notice is
        // delivered now rather than at the next input.
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
}

// The music's hook, like channelFinished for the one streamed sound.
void SDLCALL musicFinished() {
    Shared* s = g_shared.load();
    if (!s) return;
    std::lock_guard<std::mutex> lock(s->m);
    if (s->music.empty()) return;
    Started st = s->music.front();
    s->music.pop_front();
    if (!st.quiet) {
        s->ends.push_back({s->musicChannel, st.playId});
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
}

int toMix(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

// Headroom: the mixer adds its channels and clamps the sum, so three match
// sounds in phase used to clip (a click on every move). Every channel and
// the music are mixed at an eighth of their level; the limiter after the mix
// (sdl_limiter.hpp) gives each sound its own level back.
constexpr float kHeadroom = SdlLimiter::kHeadroom;
// A channel's mixer volume with the headroom; a volume above 0 stays audible.
int toChannel(float v) {
    const int m = static_cast<int>(std::lround(v * kHeadroom * MIX_MAX_VOLUME));
    return v > 0 ? std::max(m, 1) : 0;
}

// Linear interpolation between neighbouring frames: pitch 2 reads every
// second frame, so the copy is half as long and an octave up.
template <typename T>
void resample(const T* in, size_t frames, int channels, double pitch, T* out, size_t outFrames) {
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = i * pitch;
        size_t i0 = static_cast<size_t>(pos);
        if (i0 >= frames - 1) i0 = frames - 2;
        double frac = std::min(pos - i0, 1.0);
        for (int ch = 0; ch < channels; ++ch) {
            double a = in[i0 * channels + ch], b = in[(i0 + 1) * channels + ch];
            double v = a + (b - a) * frac;
            if constexpr (sizeof(T) == 2) v = std::lround(v);
            out[i * channels + ch] = static_cast<T>(v);
        }
    }
}

class SdlAudio : public AudioBackend {
public:
    explicit SdlAudio(size_t streamFromBytes) : streamFrom_(streamFromBytes) {}
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open(std::string* why);

    int load(const std::string& fullPath, std::string* error) override;
    bool start(const BackendPlay& play) override;
    void stop(int channel) override;
    void fadeOut(int channel, int ms) override;
    void setVolume(int channel, float volume) override;
    void setMasterVolume(float volume) override;
    void repitch(int channel, float pitch) override;
    void takeEnds(std::vector<EndNotice>& out) override;
    bool hasDevice() const override { return true; }
    size_t decodedBytes() const override {
        size_t n = cacheBytes_;
        for (const Sound& s : sounds_)
            if (s.chunk) n += s.chunk->alen;
        return n;
    }

private:
    struct Cached {
        int sound = 0;
        long pitchKey = 0;
        std::vector<Uint8> data;
        Mix_Chunk* chunk = nullptr;
    };
    struct Current {
        BackendPlay play;
        Mix_Chunk* chunk = nullptr;
        bool streamed = false;
    };
    // A long sound (the music) stays encoded and is streamed; it is decoded
    // whole only if it is ever wanted as a chunk (pitched, timed, counted
    // loops, or while the stream is busy).
    struct Sound {
        std::string path;
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        bool pcm = false;  // streamed by our own reader (a WAV of the mix's format)
        bool streams() const { return music || pcm; }
    };
    // The stream of a long PCM sound, added to the mix after the mixer's
    // channels; state under pcmM_, which is never held across a mixer call.
    struct PcmPlay {
        SdlPcmStream stream;
        bool playing = false, forever = false;
        int channel = 0, volume = 0;
        std::uint64_t playId = 0;
        long fadeFrames = 0, fadeLeft = 0;  // a fade out, in frames
    };

    // decodeLong: a long file that cannot be streamed is decoded whole.
    int loadFile(const std::string& fullPath, std::string* error, bool decodeLong);
    Mix_Chunk* decoded(int sound);
    Mix_Chunk* chunkFor(int sound, float pitch);
    bool startStream(const BackendPlay& play);
    bool pcmPlaying() const {
        std::lock_guard<std::mutex> lock(pcmM_);
        return pcm_.playing;
    }
    bool streamBusy() const { return Mix_PlayingMusic() || pcmPlaying(); }
    bool streaming(int channel) const { return current_[channel].streamed && streamBusy(); }
    // Silences the stream; a PCM stream sends no end notice for it.
    void haltStream() {
        {
            std::lock_guard<std::mutex> lock(pcmM_);
            pcm_.playing = false;
        }
        if (Mix_PlayingMusic()) Mix_HaltMusic();
    }
    void applyMusicVolume() {
        const int v = toChannel(musicVolume_ * master_);
        Mix_VolumeMusic(v);
        std::lock_guard<std::mutex> lock(pcmM_);
        pcm_.volume = v;
    }
    // On the mixer's thread: the PCM stream added into the mix.
    void addPcm(Sint16* mix, size_t frames);
    // The mixer's post-mix hook: the limiter, then the listener if any.
    static void SDLCALL postMix(void* self, Uint8* stream, int len);
    SdlLimiter limiter_;
    std::vector<float> heard_;  // the listener's copy, on the mixer's thread
    bool inUse(const Mix_Chunk* chunk) const;
    void evict();
    void pushStarted(int channel, std::uint64_t playId);
    void dropStarted(int channel, std::uint64_t playId);

    bool opened_ = false;
    mutable std::mutex pcmM_;
    PcmPlay pcm_;
    int frequency_ = 0, outChannels_ = 0;
    Uint16 format_ = 0;
    Shared shared_;
    std::vector<Sound> sounds_;  // handle n is sounds_[n - 1]
    size_t streamFrom_ = 0;      // files at least this long are streamed
    float master_ = 1, musicVolume_ = 1;
    std::list<Cached> cache_;         // most recently used first
    size_t cacheBytes_ = 0;
    Current current_[kN + 1];
};

bool SdlAudio::open(std::string* why) {
    if (g_shared.load()) {
        *why = "another SDL audio backend is open";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    if (!(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3)) logLine(std::string("audio: no MP3 decoder: ") + Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        *why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kN);
    Mix_QuerySpec(&frequency_, &format_, &outChannels_);
    opened_ = true;
    g_shared.store(&shared_);
    Mix_ChannelFinished(channelFinished);
    Mix_HookMusicFinished(musicFinished);
    limiter_.setRate(frequency_);
    Mix_SetPostMix(postMix, this);
    return true;
}

void SDLCALL SdlAudio::postMix(void* self, Uint8* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    const int channels = std::max<int>(a->outChannels_, 1);
    std::vector<float>& heard = a->heard_;
    heard.clear();
    const bool listening = a->shared_.listening.load();
    if (a->format_ == AUDIO_F32SYS) {
        auto* s = reinterpret_cast<float*>(stream);
        const size_t n = static_cast<size_t>(len) / sizeof(float);
        a->limiter_.run(n / channels, channels, [s](size_t i) { return double(s[i]); },
                        [s, &heard, listening](size_t i, double v) {
                            s[i] = static_cast<float>(v);
                            if (listening) heard.push_back(s[i]);
                        });
    } else if (a->format_ == AUDIO_S16SYS) {
        auto* s = reinterpret_cast<Sint16*>(stream);
        const size_t n = static_cast<size_t>(len) / sizeof(Sint16);
        a->addPcm(s, n / channels);
        a->limiter_.runS16(s, n / channels, channels);
        if (listening)
            for (size_t i = 0; i < n; ++i) heard.push_back(static_cast<float>(s[i] / 32768.0));
    }
    if (!listening) return;
    std::lock_guard<std::mutex> lock(a->shared_.listenM);
    if (a->shared_.listener) a->shared_.listener(heard, channels);
}

void SdlAudio::addPcm(Sint16* mix, size_t frames) {
    EndNotice ended{};
    {
        std::lock_guard<std::mutex> lock(pcmM_);
        PcmPlay& p = pcm_;
        if (!p.playing) return;
        // A fade steps down once a buffer, as the mixer fades its music.
        int volume = p.volume;
        if (p.fadeFrames > 0) {
            volume = static_cast<int>(p.volume * p.fadeLeft / p.fadeFrames);
            p.fadeLeft -= static_cast<long>(frames);
        }
        const size_t added = p.stream.addInto(mix, frames, volume, p.forever);
        if (added == frames && (p.fadeFrames == 0 || p.fadeLeft > 0)) return;
        p.playing = false;
        ended = {p.channel, p.playId};
    }
    std::lock_guard<std::mutex> lock(shared_.m);
    shared_.ends.push_back(ended);
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

SdlAudio::~SdlAudio() {
    if (!opened_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_ChannelFinished(nullptr);  // takes the mixer's lock: no hook runs after this
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    {
        std::lock_guard<std::mutex> lock(pcmM_);
        pcm_.playing = false;
        pcm_.stream.close();
    }
    g_shared.store(nullptr);
    for (Cached& c : cache_) Mix_FreeChunk(c.chunk);  // the struct only; data is ours
    for (Sound& sound : sounds_) {
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
        if (sound.music) Mix_FreeMusic(sound.music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::load(const std::string& fullPath, std::string* error) {
    // An MP3 shipped with a WAV of its decoded samples beside it (the music
    // loop) streams that copy: the same samples, with nothing to decode.
    // Where the copy cannot be streamed, the MP3 plays.
    std::error_code ec;
    const std::filesystem::path path(fullPath);
    if (path.extension() == ".mp3") {
        std::filesystem::path copy = path;
        copy.replace_extension(".wav");
        if (std::filesystem::is_regular_file(copy, ec)) {
            if (const int handle = loadFile(copy.string(), nullptr, false)) return handle;
            logOnce("audio-copy:" + copy.string(), "audio: cannot read " + copy.string() + ": " + Mix_GetError());
        }
    }
    return loadFile(fullPath, error, true);
}

int SdlAudio::loadFile(const std::string& fullPath, std::string* error, bool decodeLong) {
    Sound sound{fullPath};
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(fullPath, ec);
    if (!ec && bytes >= streamFrom_) {
        sound.pcm = format_ == AUDIO_S16SYS && SdlPcmStream::fits(fullPath, frequency_, outChannels_);
        if (!sound.pcm) sound.music = Mix_LoadMUS(fullPath.c_str());
    }
    if (!sound.streams() && (decodeLong || ec || bytes < streamFrom_)) sound.chunk = Mix_LoadWAV(fullPath.c_str());
    if (!sound.streams() && !sound.chunk) {
        if (error) *error = Mix_GetError();
        return 0;
    }
    sounds_.push_back(sound);
    return static_cast<int>(sounds_.size());
}

Mix_Chunk* SdlAudio::decoded(int sound) {
    Sound& s = sounds_[sound - 1];
    if (!s.chunk) {
        s.chunk = Mix_LoadWAV(s.path.c_str());
        if (!s.chunk) logOnce("audio-decode:" + s.path, "audio: cannot decode " + s.path + ": " + Mix_GetError());
    }
    return s.chunk;
}

bool SdlAudio::inUse(const Mix_Chunk* chunk) const {
    for (int c = 0; c < kN; ++c) {
        if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) return true;
    }
    return false;
}

void SdlAudio::evict() {
    auto over = [this] { return cache_.size() > kCacheEntries || cacheBytes_ > kCacheBytes; };
    if (!over()) return;
    // Oldest first; the newest (the front) is the copy about to play, and a
    // copy a channel is playing stays.
    std::vector<std::list<Cached>::iterator> oldestFirst;
    for (auto it = std::next(cache_.begin()); it != cache_.end(); ++it) oldestFirst.push_back(it);
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    for (auto it : oldestFirst) {
        if (!over()) break;
        if (inUse(it->chunk)) continue;
        Mix_FreeChunk(it->chunk);
        cacheBytes_ -= it->data.size();
        cache_.erase(it);
    }
}

Mix_Chunk* SdlAudio::chunkFor(int sound, float pitch) {
    Mix_Chunk* base = decoded(sound);
    if (!base) return nullptr;
    long key = std::lround(pitch * 1000.0);
    if (key == 1000) return base;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->sound == sound && it->pitchKey == key) {
            cache_.splice(cache_.begin(), cache_, it);
            return it->chunk;
        }
    }
    bool s16 = format_ == AUDIO_S16SYS, f32 = format_ == AUDIO_F32SYS;
    if (!s16 && !f32) {
        logOnce("audio-pitch-format", "audio: pitch unsupported for this output format");
        return base;
    }
    size_t frameBytes = (s16 ? 2 : 4) * static_cast<size_t>(outChannels_);
    size_t frames = base->alen / frameBytes;
    if (frames < 2) return base;
    double factor = key / 1000.0;
    size_t outFrames = static_cast<size_t>((frames - 1) / factor) + 1;

    cache_.emplace_front();
    Cached& c = cache_.front();
    c.sound = sound;
    c.pitchKey = key;
    c.data.resize(outFrames * frameBytes);
    if (s16) {
        resample(reinterpret_cast<const Sint16*>(base->abuf), frames, outChannels_, factor,
                 reinterpret_cast<Sint16*>(c.data.data()), outFrames);
    } else {
        resample(reinterpret_cast<const float*>(base->abuf), frames, outChannels_, factor,
                 reinterpret_cast<float*>(c.data.data()), outFrames);
    }
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    if (!c.chunk) {
        cache_.pop_front();
        return base;
    }
    Mix_VolumeChunk(c.chunk, base->volume);
    cacheBytes_ += c.data.size();
    Mix_Chunk* made = c.chunk;
    evict();
    return made;
}

void SdlAudio::pushStarted(int channel, std::uint64_t playId) {
    std::lock_guard<std::mutex> lock(shared_.m);
    shared_.started[channel].push_back({playId, false});
}

void SdlAudio::dropStarted(int channel, std::uint64_t playId) {
    std::lock_guard<std::mutex> lock(shared_.m);
    std::deque<Started>& q = shared_.started[channel];
    if (!q.empty() && q.back().playId == playId && !q.back().quiet) q.pop_back();
}

bool SdlAudio::startStream(const BackendPlay& play) {
    const Sound& sound = sounds_[play.sound - 1];
    Mix_Music* music = sound.music;
    int mc = play.channel - 1;
    if (Mix_Playing(mc)) Mix_HaltChannel(mc);
    // The stream that plays now was settled already (as the chunk above): its hook ends its entry.
    haltStream();
    if (sound.pcm) {
        musicVolume_ = play.volume;
        const int volume = toChannel(musicVolume_ * master_);
        {
            std::lock_guard<std::mutex> lock(pcmM_);
            if (!pcm_.stream.open(sound.path, frequency_, outChannels_)) {
                logOnce("audio-play:" + sound.path, "audio: cannot stream " + sound.path);
                return false;
            }
            pcm_.playing = true;
            pcm_.forever = play.loops == -1;
            pcm_.channel = play.channel;
            pcm_.playId = play.playId;
            pcm_.volume = volume;
            pcm_.fadeFrames = pcm_.fadeLeft = 0;
        }
        for (Current& c : current_) c.streamed = false;
        current_[play.channel] = {play, nullptr, true};
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(shared_.m);
        shared_.musicChannel = play.channel;
        shared_.music.push_back({play.playId, false});
    }
    musicVolume_ = play.volume;
    applyMusicVolume();
    if (Mix_PlayMusic(music, play.loops) < 0) {
        std::lock_guard<std::mutex> lock(shared_.m);
        if (!shared_.music.empty() && shared_.music.back().playId == play.playId) shared_.music.pop_back();
        logOnce("audio-play", std::string("audio: cannot play: ") + Mix_GetError());
        return false;
    }
    for (Current& c : current_) c.streamed = false;
    current_[play.channel] = {play, nullptr, true};
    return true;
}

bool SdlAudio::start(const BackendPlay& play) {
    int mc = play.channel - 1;
    // Played to the end or forever at its own pitch, the music streams; the
    // one stream may move between channels, but not be in two at once.
    const Sound& sound = sounds_[play.sound - 1];
    if (sound.streams() && play.pitch == 1 && play.durationMs == 0 && (play.loops == -1 || play.loops == 0) &&
        (!streamBusy() || current_[play.channel].streamed))
        return startStream(play);
    if (streaming(play.channel)) haltStream();
    current_[play.channel].streamed = false;
    Mix_Chunk* chunk = chunkFor(play.sound, play.pitch);
    if (!chunk) return false;
    // Audio starts only on channels it sees idle; a sound the mixer still
    // holds there was settled already, and halting it ends its entry first.
    if (Mix_Playing(mc)) Mix_HaltChannel(mc);
    // A finished fade resets the mixer's channel volume to its pre-fade
    // value, so the wanted volume is set again with every play.
    Mix_Volume(mc, toChannel(play.volume));
    pushStarted(play.channel, play.playId);
    if (Mix_PlayChannelTimed(mc, chunk, play.loops, play.durationMs > 0 ? play.durationMs : -1) < 0) {
        dropStarted(play.channel, play.playId);
        logOnce("audio-play", std::string("audio: cannot play: ") + Mix_GetError());
        return false;
    }
    current_[play.channel] = {play, chunk};
    return true;
}

void SdlAudio::stop(int channel) {
    if (streaming(channel)) haltStream();
    else Mix_HaltChannel(channel - 1);
}

void SdlAudio::setVolume(int channel, float volume) {
    Mix_Volume(channel - 1, toChannel(volume));
    if (current_[channel].streamed) {
        musicVolume_ = volume;
        applyMusicVolume();
    }
}

void SdlAudio::setMasterVolume(float volume) {
    // The mixer's master volume leaves the music alone: it is applied to the music here.
    Mix_MasterVolume(toMix(volume));
    master_ = volume;
    applyMusicVolume();
}

void SdlAudio::fadeOut(int channel, int ms) {
    if (streaming(channel)) {
        {
            std::lock_guard<std::mutex> lock(pcmM_);
            if (pcm_.playing) {
                if (pcm_.fadeFrames == 0) pcm_.fadeFrames = pcm_.fadeLeft = std::max(1L, long{ms} * frequency_ / 1000);
                return;
            }
        }
        // Music at volume 0 fades as well: its fade ends with the hook.
        Mix_FadeOutMusic(ms);
        return;
    }
    int mc = channel - 1;
    // The mixer ignores a fade on a channel at volume 0, so that one just
    // stops when the fade would have ended.
    if (Mix_Volume(mc, -1) == 0) {
        Mix_ExpireChannel(mc, ms);
    } else {
        Mix_FadeOutChannel(mc, ms);
    }
}

void SdlAudio::repitch(int channel, float pitch) {
    Current& cur = current_[channel];
    if (cur.play.playId == 0) return;
    Mix_Chunk* chunk = chunkFor(cur.play.sound, pitch);
    if (!chunk) return;
    if (streaming(channel)) {
        // A stream has no pitch: the play goes on decoded, as one of the channel's chunks.
        if (sounds_[cur.play.sound - 1].pcm) {
            std::lock_guard<std::mutex> lock(pcmM_);
            // Not playing this any more: it has ended already and its notice is queued.
            if (!pcm_.playing || pcm_.playId != cur.play.playId) return;
            pcm_.playing = false;
        } else {
            std::lock_guard<std::mutex> lock(shared_.m);
            if (shared_.music.empty() || shared_.music.back().playId != cur.play.playId || shared_.music.back().quiet)
                return;
            shared_.music.back().quiet = true;
        }
        if (Mix_PlayingMusic()) Mix_HaltMusic();
        cur.streamed = false;
        BackendPlay p = cur.play;
        p.pitch = pitch;
        if (!start(p)) {
            std::lock_guard<std::mutex> lock(shared_.m);
            shared_.ends.push_back({channel, p.playId});
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(shared_.m);
        std::deque<Started>& q = shared_.started[channel];
        // Not there any more: the play has ended already and its notice is queued.
        if (q.empty() || q.back().playId != cur.play.playId || q.back().quiet) return;
        q.back().quiet = true;
        q.push_back({cur.play.playId, false});
    }
    int mc = channel - 1;
    Mix_HaltChannel(mc);
    const BackendPlay& p = cur.play;
    if (Mix_PlayChannelTimed(mc, chunk, p.loops, p.durationMs > 0 ? p.durationMs : -1) < 0) {
        dropStarted(channel, p.playId);
        {
            std::lock_guard<std::mutex> lock(shared_.m);
            shared_.ends.push_back({channel, p.playId});
        }
        logOnce("audio-play", std::string("audio: cannot play: ") + Mix_GetError());
        return;
    }
    cur.chunk = chunk;
    cur.play.pitch = pitch;
}

void SdlAudio::takeEnds(std::vector<EndNotice>& out) {
    std::lock_guard<std::mutex> lock(shared_.m);
    out.insert(out.end(), shared_.ends.begin(), shared_.ends.end());
    shared_.ends.clear();
}

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudioBackend(size_t streamFromBytes) {
    auto sdl = std::make_unique<SdlAudio>(streamFromBytes);
    std::string why;
    if (sdl->open(&why)) return sdl;
    logLine("audio: no audio device (" + why + "); sounds play silently");
    return std::make_unique<RecordingAudio>(false);
}

void listenToSdlMix(MixListener listener) {
    Shared* s = g_shared.load();
    if (!s) return;
    std::lock_guard<std::mutex> lock(s->listenM);
    s->listening = static_cast<bool>(listener);
    s->listener = std::move(listener);
}

}  // namespace eng
