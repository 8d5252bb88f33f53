/*
 * Sets up an offline engine in a temp folder of its own and turns taps, swipes and keys into
 * engine events with frames run between them. The folder is a member declared before the engine,
 * so it is removed after the engine has gone.
 */
#include "tests/support/headless.hpp"

#include <random>

#include "engine/sdl/sdl_graphics.hpp"

#ifndef BRINDLEPOP_SOURCE_ASSETS
#define BRINDLEPOP_SOURCE_ASSETS "assets"
#endif

namespace testing_support {

std::string assetsDir() { return BRINDLEPOP_SOURCE_ASSETS; }

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / ("brindlepop-test-" + std::to_string(rd()));
        // False means the name is already taken, and the loop draws another number; a real failure
        // throws instead of looping.
        if (std::filesystem::create_directory(p)) {
            path_ = p.string();
            return;
        }
    }
}

TempDir::~TempDir() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

HeadlessEngine::HeadlessEngine(HeadlessOptions o) {
    eng::EngineSetup s;
    s.resourceDir = assetsDir();
    s.documentsDir = documents.path();
    s.seed = o.seed;
    if (o.draw) s.offscreen = eng::makeOffscreenGraphics(o.width, o.height);
    auto audio = std::make_unique<eng::RecordingAudio>();
    audioLog = audio.get();
    s.audio = std::move(audio);
    s.offline = true;
    engine = std::make_unique<eng::Engine>(std::move(s));
}

void HeadlessEngine::tap(float x, float y) {
    engine->touch(eng::TouchEvent::Phase::Began, 0, x, y);
    advance(eng::kFrameMs);
    engine->touch(eng::TouchEvent::Phase::Ended, 0, x, y);
    advance(eng::kFrameMs);
}

void HeadlessEngine::tap(const eng::DisplayObject& o) {
    // The object's local origin in content coordinates, so parents that are moved, turned or
    // scaled are accounted for.
    const eng::Vec2 c = o.localToContent(0, 0);
    tap(c.x, c.y);
}

void HeadlessEngine::swipe(float x1, float y1, float x2, float y2) {
    engine->touch(eng::TouchEvent::Phase::Began, 0, x1, y1);
    for (int i = 1; i <= 4; ++i) {
        advance(eng::kFrameMs);
        // Quarter steps that end exactly on the target: from x 100 to 140 the moves are at 110,
        // 120, 130 and 140.
        engine->touch(eng::TouchEvent::Phase::Moved, 0, x1 + (x2 - x1) * i / 4, y1 + (y2 - y1) * i / 4);
    }
    advance(eng::kFrameMs);
    engine->touch(eng::TouchEvent::Phase::Ended, 0, x2, y2);
    advance(eng::kFrameMs);
}

void HeadlessEngine::key(const std::string& name) {
    engine->key(name, eng::KeyEvent::Phase::Down);
    advance(eng::kFrameMs);
    engine->key(name, eng::KeyEvent::Phase::Up);
    advance(eng::kFrameMs);
}

}  // namespace testing_support
