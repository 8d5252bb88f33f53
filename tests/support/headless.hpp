#pragma once
// Test support: a headless engine in a fresh temp documents folder, with the
// real assets, a fixed seed, recording audio and a virtual clock.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/recording_audio.hpp"

namespace testing_support {

// A folder under the system temp dir, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct HeadlessOptions {
    uint64_t seed = 7;
    int width = 320, height = 480;
    bool draw = true;  // an offscreen target for shots and text measuring
};

class HeadlessEngine {
public:
    explicit HeadlessEngine(HeadlessOptions o = {});
    TempDir documents;
    eng::RecordingAudio* audioLog = nullptr;  // owned by the engine
    std::unique_ptr<eng::Engine> engine;

    eng::Engine& operator*() { return *engine; }
    eng::Engine* operator->() { return engine.get(); }

    void advance(double ms) { engine->advance(ms); }
    // A tap: began and ended one frame apart, as a finger would.
    void tap(float x, float y);
    void tap(const eng::DisplayObject& o);
    // A finger moved from one point to another over a few frames.
    void swipe(float x1, float y1, float x2, float y2);
    // Down then up.
    void key(const std::string& name);
};

std::string assetsDir();

}  // namespace testing_support
