// The audio thread's cost, as every figure of the game carries it: the SDL
// backend on SDL's dummy driver (which mixes in real time, as a sound card
// would, and sends the sound nowhere), measured as the CPU the mixer's
// thread uses per second of sound. Cases: nothing playing; the music loop
// as the desktop plays it (its PCM copy streamed); the same tune from its
// MP3 alone (decoded while it plays); the music with a match sound every
// 250 ms. Reported: "audio_ms_per_s", the thread's CPU per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/audio.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "tests/support/headless.hpp"

namespace {

namespace fs = std::filesystem;

// The mixer thread's run time in ns (from the scheduler), or -1 when there is none.
long long mixerThreadNs() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) != 0) continue;
        std::ifstream stat(task.path() / "schedstat");
        long long ns = -1;
        stat >> ns;
        return ns;
    }
    return -1;
}

enum class Music { None, AsShipped, Mp3Only };

void runMixer(benchmark::State& state, Music music, int effectEveryMs) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<eng::AudioBackend> backend = eng::makeSdlAudioBackend();
    unsetenv("SDL_AUDIODRIVER");
    if (!backend->hasDevice()) {
        state.SkipWithError("no SDL audio device");
        return;
    }
    eng::Audio audio(std::move(backend));
    const std::string sounds = testing_support::assetsDir() + "/sounds/";
    const fs::path alone = fs::temp_directory_path() / ("audio_bench_" + std::to_string(getpid()));
    std::string tune = sounds + "ambience2.mp3";
    if (music == Music::Mp3Only) {
        fs::create_directories(alone);
        fs::copy_file(tune, alone / "ambience2.mp3", fs::copy_options::overwrite_existing);
        tune = (alone / "ambience2.mp3").string();
    }
    if (music != Music::None) {
        audio.setVolume(1, 0.8f);
        eng::Audio::PlayOptions loop;
        loop.channel = 1;
        loop.loops = -1;
        audio.play(audio.loadSound(tune), loop);
    }
    const eng::SoundId match = audio.loadSound(sounds + "match.mp3");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the device settles
    double busyMs = 0, seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const long long ns0 = mixerThreadNs();
        for (int ms = 0; ms < 2000; ms += 50) {
            if (effectEveryMs > 0 && ms % effectEveryMs == 0) audio.play(match);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            audio.update(ms);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        busyMs += (mixerThreadNs() - ns0) / 1e6;
        seconds += wall;
        state.SetIterationTime(wall);
    }
    state.counters["audio_ms_per_s"] = busyMs / seconds;
    audio.stop(0);
    std::error_code ec;
    fs::remove_all(alone, ec);
}

void BM_AudioThreadSilent(benchmark::State& state) { runMixer(state, Music::None, 0); }
void BM_AudioThreadMusicAsShipped(benchmark::State& state) { runMixer(state, Music::AsShipped, 0); }
void BM_AudioThreadMusicFromMp3(benchmark::State& state) { runMixer(state, Music::Mp3Only, 0); }
void BM_AudioThreadMusicAndMatches(benchmark::State& state) { runMixer(state, Music::AsShipped, 250); }
BENCHMARK(BM_AudioThreadSilent)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioThreadMusicAsShipped)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioThreadMusicFromMp3)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioThreadMusicAndMatches)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
