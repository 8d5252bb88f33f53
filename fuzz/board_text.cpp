// Boards written as text, laid over a level that is set up: any text is laid
// or refused with a reason, never a crash, and a laid board reads back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/game.hpp"
#include "board/board_text.hpp"
#include "board/level.hpp"
#include "board/levels.hpp"
#include "engine/recording_audio.hpp"
#include "engine/log.hpp"
#include "fuzz/scratch_dir.hpp"

namespace {
struct Played {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<bp::Game> game;
    Played() {
        eng::setLogSink([](const std::string&) {});
        eng::EngineSetup s;
        s.resourceDir = BRINDLEPOP_SOURCE_ASSETS;
        s.documentsDir = fuzz::scratchDir("board");
        s.seed = 1;
        s.audio = std::make_unique<eng::RecordingAudio>(false);
        s.offline = true;
        engine = std::make_unique<eng::Engine>(std::move(s));
        game = std::make_unique<bp::Game>(*engine, eng::Options{});
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Played played;
    static int runs = 0;
    // A fresh level now and then, so that laid boards do not pile up forever.
    const int levels = played.game->levels.count();
    if (levels < 1) __builtin_trap();
    if (runs++ % 64 == 0 && !played.game->level.jumpstart("2", 1 + runs / 64 % levels)) __builtin_trap();
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (bp::layBoard(played.game->level, text, &error)) {
        if (bp::boardText(played.game->level).empty()) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal says why
    }
    return 0;
}
