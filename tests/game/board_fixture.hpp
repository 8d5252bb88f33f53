#pragma once
// BoardTest: a level set up on the headless game with a board laid from
// text, swipes as a finger gives them, and time in frames.
//
// Boards are written as a patch over a filler: the filler is a 9 by 11 board
// of the kinds c to f that holds no run and none of the kinds a and b, and
// the patch's lines (top first) are laid with their last line on the bottom
// row and their first token in the first column. "." keeps the filler, so a
// case names only the cells that matter:
//
//   start("a b a\n"
//         "b a b");   // rows 2 and 1, columns 1 to 3
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "board/board_text.hpp"
#include "board/level.hpp"
#include "tests/support/game_fixture.hpp"

namespace board_testing {

class BoardTest : public testing_support::GameTest {
protected:
    BoardTest() {
        loadSounds(100);
        game().startup.main(true);
    }

    bp::Level& level() { return game().level; }
    bp::LevelStatus& status() { return game().level.status; }
    bp::Grid grid() { return game().level.grid(); }
    int at(int column, int row) { return grid().index(column, row); }
    bp::Cell& cell(int column, int row) { return level().cell(at(column, row)); }

    static std::string filler(int column, int row) { return std::string(1, "cdef"[(column + 2 * row) % 4]); }

    // The whole board text: the filler with the patch over it.
    static std::string boardWith(const std::string& patch, int columns = 9, int rows = 11) {
        std::vector<std::vector<std::string>> lines;
        std::istringstream in(patch);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::vector<std::string> row;
            for (std::string w; words >> w;) row.push_back(w);
            if (!row.empty()) lines.push_back(row);
        }
        std::string out;
        for (int k = rows; k >= 1; --k) {
            const int li = static_cast<int>(lines.size()) - k;  // the patch's line for row k, if any
            for (int c = 1; c <= columns; ++c) {
                std::string t = filler(c, k);
                if (li >= 0 && c - 1 < static_cast<int>(lines[static_cast<size_t>(li)].size())) {
                    const std::string& p = lines[static_cast<size_t>(li)][static_cast<size_t>(c - 1)];
                    if (p != ".") t = p;
                }
                out += (c > 1 ? " " : "") + t;
            }
            out += "\n";
        }
        return out;
    }

    // Sets up a level in mode "3" and lays the patched board.
    void start(const std::string& patch = "", int position = 1) {
        ASSERT_TRUE(level().jumpstart("3", position));
        std::string error;
        ASSERT_TRUE(bp::layBoard(level(), boardWith(patch), &error)) << error;
    }

    // Where a cell's candy rests on the screen.
    eng::Vec2 screenOf(int i) {
        const bp::Cell& c = level().cell(i);
        return level().layers.candy->localToContent(c.x, c.y);
    }
    // A touch on the candy of cell i, where it is seen (it may still be
    // ending a fall), that lifts (dx, dy) away.
    void drag(int i, float dx, float dy) {
        const eng::Vec2 p = level().cell(i).candy->group->localToContent(0, 0);
        engine().touch(eng::TouchEvent::Phase::Began, 0, p.x, p.y);
        engine().touch(eng::TouchEvent::Phase::Ended, 0, p.x + dx, p.y + dy);
    }
    void swipe(int i, const std::string& direction) {
        const float d = 20;
        if (direction == "left") drag(i, -d, 0);
        else if (direction == "right") drag(i, d, 0);
        else if (direction == "up") drag(i, 0, -d);
        else drag(i, 0, d);
    }

    // One frame on the virtual clock. (Stepping from the clock's own time
    // keeps a long soak running where advance() stops, past 2^24 ms.)
    void frame() { engine().frame(engine().now() + eng::kFrameMs); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) frame();
    }
    // The swap's tweens have ended and its first pass has run (150 ms).
    void swapped() { frames(10); }
    // Frames until a combination's pass has run (it ends `swapping`).
    bool combined(double maxMs = 3000) {
        for (double t = 0; t < maxMs; t += eng::kFrameMs) {
            if (!status().swapping) return true;
            frame();
        }
        return !status().swapping;
    }
    bool atRest() { return !status().swapping && !status().cascading && !status().gotmatch; }
    // Frames until the board is still; false when it is not within maxMs.
    bool settle(double maxMs = 30000) {
        for (double t = 0; t < maxMs; t += eng::kFrameMs) {
            frame();
            if (atRest()) return true;
        }
        return false;
    }
    // Cells emptied by the pass that just ran (waiting for the refill).
    int emptied() {
        int n = 0;
        for (int i = 1; i <= grid().count(); ++i)
            if (level().cell(i).ctypeid.empty()) ++n;
        return n;
    }
    bool isEmpty(int column, int row) { return cell(column, row).ctypeid.empty(); }
    int playedCount(const std::string& name) const {
        int n = 0;
        for (const auto& p : plays()) n += p.name == name;
        return n;
    }
};

}  // namespace board_testing
