// Boards written as text, laid over a level that is set up: any text is laid
// or refused with a reason, never a crash, and a laid board reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/board_text.hpp"
#include "board/level.hpp"
#include "board/levels.hpp"
#include "fuzz/played_game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::PlayedGame played("board");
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
