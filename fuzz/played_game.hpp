#pragma once
// The game on a headless, offline engine with a scratch documents folder of
// its own, built once per fuzz process for targets that drive real modules.
#include <memory>
#include <string>

#include "app/game.hpp"
#include "engine/recording_audio.hpp"
#include "engine/log.hpp"
#include "fuzz/scratch_dir.hpp"

namespace fuzz {

struct PlayedGame {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<bp::Game> game;
    explicit PlayedGame(const std::string& name) {
        eng::setLogSink([](const std::string&) {});
        eng::EngineSetup s;
        s.resourceDir = BRINDLEPOP_SOURCE_ASSETS;
        s.documentsDir = scratchDir(name);
        s.seed = 1;
        s.audio = std::make_unique<eng::RecordingAudio>(false);
        s.offline = true;
        engine = std::make_unique<eng::Engine>(std::move(s));
        game = std::make_unique<bp::Game>(*engine, eng::Options{});
    }
};

}  // namespace fuzz
