// Channel bookkeeping and end notices on the recording backend's virtual
// clock, the length of MP3 and WAV files read from their headers, and a
// smoke run of the SDL mixer backend on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/audio.hpp"
#include "engine/recording_audio.hpp"
#include "engine/log.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "tests/support/headless.hpp"

namespace {

namespace fs = std::filesystem;
using eng::Audio;
using eng::AudioLogEntry;
using eng::RecordingAudio;
using Kind = AudioLogEntry::Kind;

// Counts the callbacks of one play.
struct Ends {
    int completed = 0, cut = 0;
    int total() const { return completed + cut; }
    std::function<void(bool)> callback() {
        return [this](bool done) { ++(done ? completed : cut); };
    }
};

Audio::PlayOptions on(int channel, std::function<void(bool)> cb = nullptr) {
    Audio::PlayOptions o;
    o.channel = channel;
    o.onComplete = std::move(cb);
    return o;
}

class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("audio_test_" + std::to_string(getpid()))) {
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        auto backend = std::make_unique<RecordingAudio>();
        rec = backend.get();
        rec->setLength("short.mp3", 400);
        rec->setLength("long.mp3", 2000);
        audio = std::make_unique<Audio>(std::move(backend));
        shortId = audio->loadSound("/sounds/short.mp3");
        longId = audio->loadSound("/sounds/long.mp3");
    }
    RecordingAudio* rec = nullptr;
    std::unique_ptr<Audio> audio;
    eng::SoundId shortId = 0, longId = 0;
};

TEST_F(AudioTest, FreeChannelSearchSkipsReservedAndBusyChannels) {
    audio->reserveChannels(2);
    EXPECT_EQ(audio->findFreeChannel(), 3);
    EXPECT_EQ(audio->play(shortId), 3);
    EXPECT_EQ(audio->play(shortId), 4);
    EXPECT_EQ(audio->play(longId, on(1)), 1);  // a reserved channel played by number
    EXPECT_EQ(audio->play(shortId), 5);
    audio->stop(4);
    EXPECT_FALSE(audio->isPlaying(4));
    EXPECT_EQ(audio->findFreeChannel(), 4);
    EXPECT_EQ(audio->play(longId), 4);
    EXPECT_EQ(audio->findFreeChannel(), 6);

    std::vector<int> channels;
    for (const AudioLogEntry& e : rec->plays()) channels.push_back(e.channel);
    EXPECT_EQ(channels, (std::vector<int>{3, 4, 1, 5, 4}));
    EXPECT_EQ(rec->plays()[2].name, "long.mp3");
}

TEST_F(AudioTest, NoFreeChannelPlaysNothingAndNeverCallsBack) {
    audio->reserveChannels(2);
    for (int i = 0; i < Audio::kChannels - 2; ++i) ASSERT_NE(audio->play(longId), 0);
    Ends ends;
    EXPECT_EQ(audio->play(shortId, on(0, ends.callback())), 0);
    EXPECT_EQ(audio->findFreeChannel(), 0);
    EXPECT_EQ(audio->play(0), 0);
    audio->update(10000);
    EXPECT_EQ(ends.total(), 0);
    EXPECT_EQ(rec->plays().size(), size_t(Audio::kChannels - 2));
}

// A 400 ms sound: when each play ends, counted from the play's start.
TEST_F(AudioTest, PlaysEndAtTheirVirtualTimeAsCompleted) {
    struct Case {
        int loops, durationMs;
        float pitch;
        double endMs;
    } cases[] = {
        {0, 0, 1, 400},      // once
        {2, 0, 1, 1200},     // three times
        {-1, 300, 1, 300},   // forever, cut by the limit
        {0, 1000, 1, 400},   // a limit longer than the sound
        {0, 0, 2, 200},      // higher pitch, shorter
        {1, 0, 0.5f, 1600},  // lower pitch, longer
    };
    double start = 0;
    for (const Case& c : cases) {
        start += 20000;  // each case later on the same clock
        SCOPED_TRACE(testing::Message() << "loops " << c.loops << " limit " << c.durationMs << " pitch " << c.pitch);
        audio->update(start);
        audio->setPitch(7, c.pitch);
        Ends ends;
        Audio::PlayOptions o = on(7, ends.callback());
        o.loops = c.loops;
        o.durationMs = c.durationMs;
        ASSERT_EQ(audio->play(shortId, o), 7);
        audio->update(start + c.endMs - 1);
        EXPECT_TRUE(audio->isPlaying(7));
        EXPECT_EQ(ends.total(), 0);
        audio->update(start + c.endMs);
        EXPECT_FALSE(audio->isPlaying(7));
        audio->update(start + 10000);
        EXPECT_EQ(ends.completed, 1);
        EXPECT_EQ(ends.cut, 0);
        EXPECT_EQ(rec->plays().back().timeMs, start);
        EXPECT_EQ(rec->plays().back().loops, c.loops);
        EXPECT_EQ(rec->plays().back().durationMs, c.durationMs);
    }
}

TEST_F(AudioTest, StopEndsAtOnceAndReportsNotCompletedOnce) {
    Ends a, b;
    int ca = audio->play(longId, on(0, a.callback()));
    int cb = audio->play(longId, on(0, b.callback()));
    audio->update(100);
    audio->stop(ca);
    EXPECT_FALSE(audio->isPlaying(ca));
    EXPECT_EQ(a.total(), 0);  // delivered by the next update, on the event thread
    audio->update(116);
    EXPECT_EQ(a.cut, 1);
    audio->stop(0);
    audio->stop(ca);  // idle: nothing
    audio->update(5000);
    EXPECT_EQ(a.total(), 1);
    EXPECT_EQ(b.cut, 1);
    EXPECT_EQ(b.total(), 1);
    ASSERT_EQ(rec->log.size(), 4u);
    EXPECT_EQ(rec->log[2].kind, Kind::Stop);
    EXPECT_EQ(rec->log[2].timeMs, 100);
    EXPECT_EQ(rec->log[3].channel, cb);
}

TEST_F(AudioTest, ExplicitBusyChannelIsStoppedAndReplaced) {
    Ends first, second;
    audio->play(longId, on(8, first.callback()));
    audio->update(500);
    EXPECT_EQ(audio->play(shortId, on(8, second.callback())), 8);
    audio->update(516);
    EXPECT_EQ(first.cut, 1);
    EXPECT_EQ(second.total(), 0);
    audio->update(900);  // 400 ms after the replacement
    EXPECT_EQ(second.completed, 1);
    EXPECT_EQ(first.total(), 1);

    ASSERT_EQ(rec->log.size(), 3u);
    EXPECT_EQ(rec->log[0].name, "long.mp3");
    EXPECT_EQ(rec->log[1].kind, Kind::Stop);
    EXPECT_EQ(rec->log[1].name, "long.mp3");
    EXPECT_EQ(rec->log[2].name, "short.mp3");
}

TEST_F(AudioTest, CallbacksMayPlayAndStopAgain) {
    Ends other, next;
    int otherChannel = audio->play(longId, on(0, other.callback()));
    int replays = 0;
    audio->play(shortId, on(5, [&](bool done) {
        EXPECT_TRUE(done);
        ++replays;
        // Same channel again, and stop someone else, from inside the callback.
        EXPECT_EQ(audio->play(shortId, on(5, next.callback())), 5);
        audio->stop(otherChannel);
        audio->update(99999);  // ignored inside a callback
    }));
    audio->update(400);
    EXPECT_EQ(replays, 1);
    EXPECT_TRUE(audio->isPlaying(5));
    EXPECT_EQ(rec->plays().back().timeMs, 400);
    EXPECT_EQ(other.total(), 0);  // the stop inside the callback is delivered next
    audio->update(416);
    EXPECT_EQ(other.cut, 1);
    audio->update(800);
    EXPECT_EQ(next.completed, 1);
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(other.total(), 1);
}

TEST_F(AudioTest, FadeOutEndsWhenTheFadeOrTheSoundEnds) {
    struct Case {
        const char* what;
        eng::SoundId sound;
        int fadeMs;
        double endMs;
    };
    const Case cases[] = {
        {"fade inside the sound", longId, 900, 1100},
        {"sound ends first", shortId, 900, 400},
        {"no fade time stops", longId, 0, 200},
    };
    double t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t += 10000;
        audio->update(t);
        Ends ends;
        audio->play(c.sound, on(3, ends.callback()));
        audio->update(t + 200);
        audio->fadeOut(3, c.fadeMs);
        audio->fadeOut(3, 50);  // a second fade doesn't shorten the first
        if (c.endMs > 200) {
            audio->update(t + c.endMs - 1);
            EXPECT_TRUE(audio->isPlaying(3));
        }
        audio->update(t + c.endMs);
        EXPECT_FALSE(audio->isPlaying(3));
        audio->update(t + c.endMs + 16);
        EXPECT_EQ(ends.cut, 1);
        EXPECT_EQ(ends.total(), 1);
    }
}

TEST_F(AudioTest, SilentMasterStillPlaysAndRecordsVolumes) {
    audio->setMasterVolume(0);
    audio->setVolume(1, 0.8f);
    audio->setVolume(2, 7);  // clamped
    Ends ends;
    EXPECT_EQ(audio->play(shortId, on(1, ends.callback())), 1);
    EXPECT_TRUE(audio->isPlaying(1));
    audio->update(400);
    EXPECT_EQ(ends.completed, 1);
    EXPECT_EQ(audio->volume(2), 1.0f);
    ASSERT_EQ(rec->plays().size(), 1u);
    EXPECT_EQ(rec->plays()[0].master, 0.0f);
    EXPECT_FLOAT_EQ(rec->plays()[0].volume, 0.8f);
}

TEST_F(AudioTest, PitchSetInThePlaysFrameAppliesToIt) {
    audio->update(0);
    Ends ends;
    int ch = audio->play(shortId, on(0, ends.callback()));
    audio->setPitch(ch, 2);  // same frame: this play is heard at pitch 2
    EXPECT_EQ(rec->plays().back().pitch, 2.0f);
    audio->update(100);
    audio->setPitch(ch, 0.5f);  // a later frame: only the next play
    audio->update(199);
    EXPECT_EQ(ends.total(), 0);
    audio->update(200);
    EXPECT_EQ(ends.completed, 1);
    audio->play(shortId, on(ch));
    EXPECT_EQ(rec->plays().back().pitch, 0.5f);
    EXPECT_EQ(audio->pitch(ch), 0.5f);
}

TEST_F(AudioTest, LoadFailuresGiveZeroAndLogOnce) {
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    eng::resetLogOnce();
    TempDir dir;
    std::ofstream(dir.file("junk.mp3")) << "this is not a sound";

    EXPECT_EQ(audio->loadSound(dir.file("missing.mp3")), 0);
    EXPECT_EQ(audio->loadSound(dir.file("missing.mp3")), 0);
    EXPECT_EQ(audio->loadSound(dir.file("junk.mp3")), 0);
    EXPECT_EQ(audio->loadSound("/sounds/short.mp3"), shortId);  // same path, same sound
    EXPECT_EQ(audio->play(0), 0);
    EXPECT_EQ(audio->play(9999), 0);
    EXPECT_TRUE(rec->plays().empty());
    eng::setLogSink(nullptr);

    int missing = 0;
    for (const std::string& l : lines) missing += l.find("missing.mp3") != std::string::npos;
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(lines.size(), 3u);  // missing, junk, unknown id
}

// A backend whose end notices the test writes, to check stale ones.
class ScriptedBackend : public eng::AudioBackend {
public:
    std::vector<eng::EndNotice> pending;
    std::vector<eng::BackendPlay> started;
    int load(const std::string&, std::string*) override { return 1; }
    bool start(const eng::BackendPlay& p) override {
        started.push_back(p);
        return true;
    }
    void stop(int channel) override { pending.push_back({channel, started.back().playId}); }
    void fadeOut(int, int) override {}
    void setVolume(int, float) override {}
    void setMasterVolume(float) override {}
    void repitch(int, float) override {}
    void takeEnds(std::vector<eng::EndNotice>& out) override {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
    bool hasDevice() const override { return false; }
};

// A mixer reports the end of a stopped or replaced play too, sometimes late;
// it must not end the play that took the channel.
TEST(AudioNotices, NoticeOfAnOldPlayDoesNotEndTheNewOne) {
    auto owned = std::make_unique<ScriptedBackend>();
    ScriptedBackend* b = owned.get();
    Audio audio(std::move(owned));
    eng::SoundId s = audio.loadSound("x.wav");
    Ends first, second;
    audio.play(s, on(4, first.callback()));
    audio.play(s, on(4, second.callback()));  // replaces; the backend also reports the first's end
    ASSERT_EQ(b->started.size(), 2u);
    b->pending.push_back({4, b->started[0].playId});  // and once more, late
    audio.update(16);
    EXPECT_EQ(first.cut, 1);
    EXPECT_EQ(first.total(), 1);
    EXPECT_TRUE(audio.isPlaying(4));
    b->pending.push_back({4, b->started[1].playId});
    audio.update(32);
    EXPECT_EQ(second.completed, 1);
}

// ---- lengths from file headers ---------------------------------------------

using Bytes = std::vector<std::uint8_t>;

// One frame: its 4 header bytes and silence up to its length.
void addFrame(Bytes& out, std::uint8_t b1, std::uint8_t b2, int bytes, std::uint8_t b3 = 0x40) {
    size_t at = out.size();
    out.resize(at + bytes, 0);
    out[at] = 0xFF;
    out[at + 1] = b1;
    out[at + 2] = b2;
    out[at + 3] = b3;
}

TEST(SoundLength, Mp3FramesAreSummed) {
    struct Case {
        const char* what;
        std::uint8_t b1, b2;
        int bytes, samples, rate;
    } cases[] = {
        {"MPEG 1 layer III 128k 44.1k", 0xFB, 0x90, 417, 1152, 44100},
        {"MPEG 2 layer III 64k 22.05k", 0xF3, 0x80, 208, 576, 22050},
        {"MPEG 2.5 layer III 8k 8k", 0xE3, 0x18, 72, 576, 8000},
        {"MPEG 1 layer II 192k 48k", 0xFD, 0xA4, 576, 1152, 48000},
        {"MPEG 1 layer I 128k 32k", 0xFF, 0x48, 192, 384, 32000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes plain;
        for (int i = 0; i < 10; ++i) {
            // Every other frame padded (one byte, or one slot of 4 for layer I).
            bool pad = i % 2;
            addFrame(plain, c.b1, c.b2 | (pad ? 2 : 0), c.bytes + (pad ? (c.b1 == 0xFF ? 4 : 1) : 0));
        }
        double expected = 10.0 * c.samples * 1000 / c.rate;
        EXPECT_NEAR(eng::mp3LengthMs(plain), expected, 1e-6);

        // An ID3v2 tag in front (size 300 as a syncsafe number), junk with a
        // stray sync word before the stream, an ID3v1 tag after it.
        Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 2, 44};
        tagged.resize(10 + 300, 0);
        tagged.insert(tagged.end(), {0xFF, 0xFB, 0x90, 0x40, 0x00});
        tagged.insert(tagged.end(), plain.begin(), plain.end());
        Bytes v1(128, 0xFF);
        v1[0] = 'T', v1[1] = 'A', v1[2] = 'G';
        tagged.insert(tagged.end(), v1.begin(), v1.end());
        EXPECT_NEAR(eng::soundFileLengthMs(tagged), expected, 1e-6);
    }
}

TEST(SoundLength, EncoderInfoFrameIsNotSoundAndItsTrimApplies) {
    Bytes b;
    addFrame(b, 0xFB, 0x90, 417);  // stereo MPEG 1: the tag sits after 32 bytes of side info
    const char info[] = "Info\0\0\0\0LAME3.100";
    std::copy(info, info + sizeof info - 1, b.begin() + 36);
    // 12 bits of delay (576) and 12 of padding (1000) at byte 21 of the LAME tag.
    b[44 + 21] = 576 >> 4;
    b[44 + 22] = ((576 & 0xF) << 4) | (1000 >> 8);
    b[44 + 23] = 1000 & 0xFF;
    for (int i = 0; i < 20; ++i) addFrame(b, 0xFB, 0x90, 417);
    EXPECT_NEAR(eng::mp3LengthMs(b), (20 * 1152 - 1576) * 1000.0 / 44100, 1e-6);
}

Bytes wav(int rate, int channels, int frames, std::uint32_t dataSize, bool extraChunk) {
    auto put32 = [](Bytes& o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) o.push_back((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [](Bytes& o, int v) {
        o.push_back(v & 0xFF);
        o.push_back((v >> 8) & 0xFF);
    };
    Bytes o = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    put32(o, 16);
    put16(o, 1);
    put16(o, channels);
    put32(o, rate);
    put32(o, rate * channels * 2);
    put16(o, channels * 2);
    put16(o, 16);
    if (extraChunk) {
        o.insert(o.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});  // odd size, padded
    }
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    put32(o, dataSize);
    for (int i = 0; i < frames * channels; ++i) put16(o, static_cast<int>(8000 * std::sin(i * 0.05)));
    return o;
}

TEST(SoundLength, WavDataChunkGivesTheLength) {
    EXPECT_NEAR(eng::wavLengthMs(wav(8000, 2, 1600, 1600 * 4, false)), 200, 1e-9);
    EXPECT_NEAR(eng::soundFileLengthMs(wav(44100, 1, 4410, 4410 * 2, true)), 100, 1e-9);
    // A streamed file that never wrote its size: what is there counts.
    EXPECT_NEAR(eng::wavLengthMs(wav(8000, 1, 800, 0xFFFFFFFF, false)), 100, 1e-9);
    EXPECT_LT(eng::soundFileLengthMs(Bytes{'R', 'I', 'F', 'F', 1, 2}), 0);
    EXPECT_LT(eng::soundFileLengthMs(Bytes(500, 0)), 0);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An MP3 made by a real encoder, when one is installed, ends on the virtual
// clock when the original recording would.
TEST(SoundLength, EncodedMp3EndsOnTime) {
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "no lame encoder";
    TempDir dir;
    writeFile(dir.file("tone.wav"), wav(44100, 1, 13230, 13230 * 2, false));  // 300 ms
    std::string cmd = "lame --quiet '" + dir.file("tone.wav") + "' '" + dir.file("tone.mp3") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto backend = std::make_unique<RecordingAudio>();
    Audio audio(std::move(backend));
    eng::SoundId id = audio.loadSound(dir.file("tone.mp3"));
    ASSERT_NE(id, 0);
    Ends ends;
    audio.play(id, on(0, ends.callback()));
    audio.update(299);
    EXPECT_EQ(ends.total(), 0);
    audio.update(301);
    EXPECT_EQ(ends.completed, 1);
}

// ---- the SDL mixer backend ----------------------------------------------------

// Polls with short real sleeps until the condition holds, at most ~2 s.
template <typename F>
bool pollUntil(Audio& audio, F done, int polls = 400) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < polls && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio.update(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return done();
}

TEST(SdlAudio, WithoutADeviceSoundsStillEndOnTime) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    eng::setLogSink([](const std::string&) {});
    std::unique_ptr<eng::AudioBackend> backend = eng::makeSdlAudioBackend();
    eng::setLogSink(nullptr);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(backend->hasDevice());
    TempDir dir;
    writeFile(dir.file("beep.wav"), wav(8000, 1, 400, 800, false));  // 50 ms
    Audio audio(std::move(backend));
    eng::SoundId id = audio.loadSound(dir.file("beep.wav"));
    ASSERT_NE(id, 0);
    Ends ends;
    audio.play(id, on(0, ends.callback()));
    audio.update(49);
    EXPECT_EQ(ends.total(), 0);
    audio.update(50);
    EXPECT_EQ(ends.completed, 1);
}

TEST(SdlAudio, DummyDevicePlaysPitchesAndStops) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<eng::AudioBackend> backend = eng::makeSdlAudioBackend();
    unsetenv("SDL_AUDIODRIVER");
    if (!backend->hasDevice()) GTEST_SKIP() << "no SDL audio device";
    TempDir dir;
    writeFile(dir.file("beep.wav"), wav(22050, 1, 1323, 1323 * 2, false));  // 60 ms, resampled on load
    writeFile(dir.file("mid.wav"), wav(44100, 2, 44100, 44100 * 4, false));  // 1 s
    Audio audio(std::move(backend));
    eng::SoundId beep = audio.loadSound(dir.file("beep.wav"));
    eng::SoundId mid = audio.loadSound(dir.file("mid.wav"));
    ASSERT_NE(beep, 0);
    ASSERT_NE(mid, 0);
    eng::setLogSink([](const std::string&) {});
    EXPECT_EQ(audio.loadSound(dir.file("none.wav")), 0);
    eng::setLogSink(nullptr);

    Ends plain, pitched, stopped, replaced;
    audio.play(beep, on(0, plain.callback()));
    int ch = audio.play(mid, on(0, pitched.callback()));
    audio.setPitch(ch, 2);  // restarts that play from a resampled copy, 0.5 s long
    Audio::PlayOptions forever = on(9, stopped.callback());
    forever.loops = -1;
    audio.play(mid, on(9, replaced.callback()));
    audio.play(mid, forever);
    audio.update(0);
    EXPECT_TRUE(audio.isPlaying(ch));  // the restart itself is no end
    EXPECT_EQ(replaced.cut, 1);
    EXPECT_TRUE(pollUntil(audio, [&] { return plain.total() && pitched.total(); }));
    EXPECT_EQ(plain.completed, 1);
    EXPECT_EQ(pitched.completed, 1);
    EXPECT_TRUE(audio.isPlaying(9));
    audio.stop(9);
    // The mixer skips fades on a silent channel; the fade must still end it.
    Ends faded;
    audio.setVolume(10, 0);
    forever.channel = 10;
    forever.onComplete = faded.callback();
    audio.play(mid, forever);
    audio.fadeOut(10, 50);
    EXPECT_TRUE(pollUntil(audio, [&] { return stopped.total() && faded.total(); }));
    EXPECT_EQ(stopped.cut, 1);
    EXPECT_EQ(faded.cut, 1);
    EXPECT_EQ(plain.total() + pitched.total() + replaced.total(), 3);
}

// A long sound streams from its file; the mixer's music then stands in for
// a channel: it ends once or never as asked, stops, fades even when silent,
// takes a pitch by going over to a decoded copy, and a second long sound
// while one streams plays decoded beside it.
TEST(SdlAudio, ALongSoundStreamsAndEndsLikeAnyOther) {
    TempDir dir;
    writeFile(dir.file("short.wav"), wav(44100, 2, 4410, 4410 * 4, false));     // 100 ms, decoded
    writeFile(dir.file("long.wav"), wav(44100, 2, 17640, 17640 * 4, false));    // 400 ms, streamed
    writeFile(dir.file("other.wav"), wav(44100, 2, 13230, 13230 * 4, false));   // 300 ms, streamed
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<eng::AudioBackend> backend = eng::makeSdlAudioBackend(20000);
    unsetenv("SDL_AUDIODRIVER");
    if (!backend->hasDevice()) GTEST_SKIP() << "no SDL audio device";
    Audio audio(std::move(backend));
    const eng::SoundId shortSound = audio.loadSound(dir.file("short.wav"));
    const eng::SoundId longSound = audio.loadSound(dir.file("long.wav"));
    const eng::SoundId other = audio.loadSound(dir.file("other.wav"));
    ASSERT_NE(shortSound, 0);
    ASSERT_NE(longSound, 0);
    ASSERT_NE(other, 0);
    const size_t shortBytes = 4410 * 4;
    EXPECT_EQ(audio.backend().decodedBytes(), shortBytes) << "the long sounds stay encoded";
    auto since = [t0 = std::chrono::steady_clock::now()] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };

    // Once: it ends after its length (400 ms), and well before a second play
    // through would (some 790 ms): the 300 ms between are a loaded machine's.
    Ends once;
    audio.play(longSound, on(3, once.callback()));
    audio.update(0);
    EXPECT_TRUE(pollUntil(audio, [&] { return once.total() > 0; }));
    EXPECT_EQ(once.completed, 1);
    EXPECT_GT(since(), 350);
    EXPECT_LT(since(), 700) << "played more than once";

    // Forever: still going past its length, until stopped; beside it a
    // second long sound, decoded, ends on its own.
    Ends forever, beside;
    Audio::PlayOptions loop = on(3, forever.callback());
    loop.loops = -1;
    audio.play(longSound, loop);
    audio.play(other, on(4, beside.callback()));
    EXPECT_TRUE(pollUntil(audio, [&] { return beside.total() > 0; }));
    EXPECT_EQ(beside.completed, 1);
    EXPECT_EQ(audio.backend().decodedBytes(), shortBytes + 13230 * 4) << "only the second one was decoded";
    EXPECT_FALSE(pollUntil(audio, [&] { return forever.total() > 0; }, 120));  // some two lengths
    audio.stop(3);
    EXPECT_TRUE(pollUntil(audio, [&] { return forever.total() > 0; }));
    EXPECT_EQ(forever.cut, 1);

    // A fade ends it even at volume 0 (the mixer skips fading silent channels).
    Ends faded;
    audio.setVolume(3, 0);
    loop.onComplete = faded.callback();
    audio.play(longSound, loop);
    audio.fadeOut(3, 50);
    EXPECT_TRUE(pollUntil(audio, [&] { return faded.total() > 0; }));
    EXPECT_EQ(faded.cut, 1);
    audio.setVolume(3, 1);

    // A pitch in the frame it starts: the play goes on decoded and ends at
    // half the length, once.
    Ends pitched;
    const int ch = audio.play(longSound, on(3, pitched.callback()));
    audio.setPitch(ch, 2);
    audio.update(0);
    EXPECT_TRUE(audio.isPlaying(ch)) << "the move to a decoded copy is no end";
    EXPECT_TRUE(pollUntil(audio, [&] { return pitched.total() > 0; }));
    EXPECT_EQ(pitched.completed, 1);
    EXPECT_EQ(pitched.total(), 1);

    // Decoded sounds are untouched by all this.
    Ends plain;
    audio.play(shortSound, on(5, plain.callback()));
    EXPECT_TRUE(pollUntil(audio, [&] { return plain.total() > 0; }));
    EXPECT_EQ(plain.completed, 1);
}

// A long sound streams, a timed play of it is decoded: both give the device
// the same level, the channel's volume times the sound's own (a sine of
// 8000, about a quarter of full scale).
TEST(SdlAudio, AStreamedSoundPlaysAtTheLevelOfItsDecodedSelf) {
    TempDir dir;
    writeFile(dir.file("long.wav"), wav(44100, 2, 44100, 44100 * 4, false));  // 1 s, streamed
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<eng::AudioBackend> backend = eng::makeSdlAudioBackend(20000);
    unsetenv("SDL_AUDIODRIVER");
    if (!backend->hasDevice()) GTEST_SKIP() << "no SDL audio device";
    Audio audio(std::move(backend));
    const eng::SoundId sound = audio.loadSound(dir.file("long.wav"));
    ASSERT_NE(sound, 0);
    ASSERT_EQ(audio.backend().decodedBytes(), 0u) << "it streams";
    auto peakOf = [&](int durationMs) {
        struct Heard {
            std::mutex m;
            size_t samples = 0;
            float peak = 0;
        };
        auto heard = std::make_shared<Heard>();
        audio.setVolume(3, 0.5f);
        Audio::PlayOptions o = on(3);
        o.durationMs = durationMs;
        EXPECT_EQ(audio.play(sound, o), 3);
        audio.update(0);
        eng::listenToSdlMix([heard](const std::vector<float>& samples, int) {
            std::lock_guard<std::mutex> lock(heard->m);
            for (const float v : samples) heard->peak = std::max(heard->peak, std::fabs(v));
            heard->samples += samples.size();
        });
        pollUntil(audio, [&] {
            std::lock_guard<std::mutex> lock(heard->m);
            return heard->samples >= 44100 * 2 / 5;
        });
        eng::listenToSdlMix(nullptr);
        audio.stop(3);
        audio.update(0);
        std::lock_guard<std::mutex> lock(heard->m);
        return heard->peak;
    };
    const float streamed = peakOf(0), decoded = peakOf(900);
    EXPECT_NEAR(streamed, 0.5f * 8000 / 32768, 0.004f);
    EXPECT_NEAR(decoded, streamed, 0.002f);
}

// The music loop ships as MP3 with a WAV of its decoded samples beside it:
// the desktop streams the WAV. Here the MP3 is not even a sound, so only
// the copy can play; without a copy the same file does not load.
TEST(SdlAudio, AnMp3WithAPcmCopyBesidePlaysTheCopy) {
    TempDir dir;
    writeFile(dir.file("tune.mp3"), Bytes(4096, 'x'));
    fs::copy_file(testing_support::assetsDir() + "/sounds/ambience2.wav", dir.file("tune.wav"));
    writeFile(dir.file("alone.mp3"), Bytes(4096, 'x'));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<eng::AudioBackend> backend = eng::makeSdlAudioBackend();
    unsetenv("SDL_AUDIODRIVER");
    if (!backend->hasDevice()) GTEST_SKIP() << "no SDL audio device";
    Audio audio(std::move(backend));
    const eng::SoundId tune = audio.loadSound(dir.file("tune.mp3"));
    ASSERT_NE(tune, 0);
    EXPECT_EQ(audio.backend().decodedBytes(), 0u) << "the copy streams";
    Ends ends;
    Audio::PlayOptions loop = on(1, ends.callback());
    loop.loops = -1;
    EXPECT_EQ(audio.play(tune, loop), 1);
    EXPECT_FALSE(pollUntil(audio, [&] { return ends.total() > 0; }, 20));
    audio.stop(1);
    audio.update(0);
    EXPECT_EQ(ends.cut, 1);
    eng::setLogSink([](const std::string&) {});
    EXPECT_EQ(audio.loadSound(dir.file("alone.mp3")), 0);
    eng::setLogSink(nullptr);
}

}  // namespace

// The busiest moments of a game, played through the real mixer: three match
// sounds starting together at pitch 1 (they add in phase), the specials of a
// big chain, the music and a voice. What the device is given never reaches
// full scale, while a lone match still sounds at its own level.
TEST(SdlAudio, TheBusiestMomentsNeverClipYetALoneSoundKeepsItsLevel) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<eng::AudioBackend> backend = eng::makeSdlAudioBackend();
    unsetenv("SDL_AUDIODRIVER");
    if (!backend->hasDevice()) GTEST_SKIP() << "no SDL audio device";
    Audio audio(std::move(backend));
    auto load = [&](const char* name) {
        const eng::SoundId id = audio.loadSound(testing_support::assetsDir() + "/sounds/" + name);
        EXPECT_NE(id, 0) << name;
        return id;
    };
    struct Heard {
        std::mutex m;
        size_t samples = 0, atFullScale = 0;
        float peak = 0;
    };
    auto listen = [&audio](const std::vector<std::pair<eng::SoundId, int>>& plays, double ms) {
        auto heard = std::make_shared<Heard>();
        eng::listenToSdlMix([heard](const std::vector<float>& samples, int channels) {
            std::lock_guard<std::mutex> lock(heard->m);
            for (size_t i = 0; i < samples.size(); ++i) {
                const float v = samples[i];
                heard->peak = std::max(heard->peak, std::fabs(v));
                heard->atFullScale += std::fabs(v) >= 32767.0f / 32768.0f;
                // A sum clamped inside the mixer and only scaled down after
                // shows as flat tops: a loud sample held exactly for a run
                // longer than any crest of a sound holds one.
                constexpr size_t kFlatRun = 6;
                const size_t step = static_cast<size_t>(channels);
                bool flat = std::fabs(v) > 0.8f && i >= step * kFlatRun;
                for (size_t k = 1; flat && k < kFlatRun; ++k) flat = samples[i - k * step] == v;
                heard->atFullScale += flat;
            }
            heard->samples += samples.size();
        });
        for (const auto& [sound, channel] : plays) {
            Audio::PlayOptions o = on(channel);
            if (channel == 1) o.loops = -1;
            EXPECT_NE(audio.play(sound, o), 0);
        }
        const size_t wanted = static_cast<size_t>(44100 * 2 * ms / 1000);
        pollUntil(audio, [&] {
            std::lock_guard<std::mutex> lock(heard->m);
            return heard->samples >= wanted;
        });
        eng::listenToSdlMix(nullptr);
        for (int c = 1; c <= Audio::kChannels; ++c) audio.stop(c);
        audio.update(0);
        std::lock_guard<std::mutex> lock(heard->m);
        EXPECT_GE(heard->samples, wanted) << "the mixer was not heard for long enough";
        return std::make_pair(heard->peak, heard->atFullScale);
    };
    const eng::SoundId match = load("match.mp3");
    std::vector<std::pair<eng::SoundId, int>> busiest = {
        {load("ambience2.mp3"), 1}, {load("sweettasting.mp3"), 2}, {match, 0}, {match, 0}, {match, 0},
        {load("match5.mp3"), 0}, {load("flush.mp3"), 0}, {load("wrapper.mp3"), 0}, {load("vacuum.mp3"), 0},
        {load("newpowerup.mp3"), 0}, {load("drop.mp3"), 0}, {load("swap.mp3"), 0}};
    audio.setVolume(1, 0.8f);
    const auto [busyPeak, clipped] = listen(busiest, 1200);
    EXPECT_EQ(clipped, 0u) << "samples at full scale, or flat tops of a clamped sum";
    EXPECT_GT(busyPeak, 0.6f) << "the busy mix is loud, only held under full scale";
    const auto [lonePeak, loneClipped] = listen({{match, 0}}, 400);
    EXPECT_EQ(loneClipped, 0u);
    EXPECT_GT(lonePeak, 0.5f) << "a lone match plays at its own level (its peak is about 0.63)";
}

TEST(RecordingAudioLog, KeepsABoundedWindowOfTheLatestEntries) {
    auto backend = std::make_unique<RecordingAudio>(true, 100);
    RecordingAudio* rec = backend.get();
    rec->setLength("s.mp3", 10);
    Audio audio(std::move(backend));
    const eng::SoundId id = audio.loadSound("/sounds/s.mp3");
    int channel = 0;
    for (int i = 0; i < 1000; ++i) {
        channel = audio.play(id);
        audio.stop(channel);
    }
    EXPECT_EQ(rec->log.size(), 100u);
    EXPECT_EQ(rec->dropped(), 1900);
    EXPECT_EQ(rec->log.back().kind, AudioLogEntry::Kind::Stop);
    // A pitch change still reaches the latest play's entry after the window moved.
    channel = audio.play(id);
    audio.setPitch(channel, 2);
    EXPECT_FLOAT_EQ(rec->log.back().pitch, 2);
}
