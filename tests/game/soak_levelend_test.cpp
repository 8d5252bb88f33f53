// Every level played to its end by random legal swipes, most of them ones
// that match: a level with a swap or time limit always ends, with exactly one
// end popup, and a won level's score is saved.
#include <map>

#include "engine/files.hpp"
#include "tests/game/flow_fixture.hpp"
#include "tests/support/board_runs.hpp"

namespace {

using flow_testing::FlowTest;

// The direction pointer is not owned. It points at the string literals looped over in moves(),
// which outlive every Move.
struct Move {
    int cell;
    const char* direction;
};

class LevelEndSoak : public FlowTest {
protected:
    // Cells are numbered from 1, up each column and then on to the next, so a sideways step is one
    // whole column. With 9 rows, cell 10 has 1 to its left, 19 to its right and 11 above. Nothing
    // checks the edges: "up" from cell 9 gives 10, the bottom of the next column, so ask allowed()
    // first.
    int neighbour(int i, const std::string& d) {
        const int rows = grid().rows;
        return d == "left" ? i - rows : d == "right" ? i + rows : d == "down" ? i - 1 : i + 1;
    }
    static bool allowed(const bp::Cell& c, const std::string& d) {
        return d == "left" ? c.canswipe_left : d == "right" ? c.canswipe_right : d == "down" ? c.canswipe_down : c.canswipe_up;
    }
    bool inRun(const std::vector<std::string>& k, int i) { return testing_support::inRun(grid(), k, i); }
    // Appends to both lists, so pass them in empty. Swaps are tried on a copy of the candy kinds,
    // and the board itself stays untouched.
    void moves(std::vector<Move>& all, std::vector<Move>& matching) {
        std::vector<std::string> k = testing_support::candyKinds(level());
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Cell& c = level().cell(i);
            if (!c.candy || !c.candy->group->hasTouchHandler()) continue;
            for (const char* d : {"left", "right", "down", "up"}) {
                if (!allowed(c, d)) continue;
                const int j = neighbour(i, d);
                all.push_back({i, d});
                std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
                // Both ends are checked, since either candy may complete a run. A special in the
                // swiped cell counts even without one.
                if (inRun(k, i) || inRun(k, j) || !c.special.empty()) matching.push_back({i, d});
                // Undone so that the next direction is tried from the real layout.
                std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
            }
        }
    }
};

TEST_F(LevelEndSoak, EveryLevelWithALimitEndsWithOnePopup) {
    const int levels = game().levels.count();
    ASSERT_GT(levels, 0);
    // Kept apart from the engine's generator, so picking swipes does not use up the game's own
    // random numbers.
    eng::Random pick(2024);
    std::map<std::string, int> seen;
    for (int pos = 1; pos <= levels; ++pos) {
        // Modes cycle with the level: level 1 plays mode 2, level 4 mode 5, level 5 mode 1.
        const std::string mode = std::to_string(pos % 5 + 1);
        const std::string where = "level " + std::to_string(pos) + " mode " + mode;
        // Must come before jumpstart, so that the board and its refills repeat from run to run.
        engine().random.reseed(static_cast<uint64_t>(500 + pos));
        ASSERT_TRUE(level().jumpstart(mode, pos));  // the level's own board
        closeIntro();
        const bool limited = level().current.movesleft > -1 || level().current.expires > -1;
        // A missing file reads as empty text, so "still missing" also compares as unchanged below.
        const std::string before = eng::Files::readPath(documentsFile("levels.json")).value_or("");

        // The cap stops levels that have no limit; a reshuffle uses up a turn too.
        for (int m = 0; m < 300 && status().status == "playing"; ++m) {
            std::vector<Move> all, matching;
            moves(all, matching);
            ASSERT_FALSE(all.empty()) << where;
            std::vector<int> hint;
            if (!level().findhint(hint)) {
                // No swap would match: the game reshuffles once its hint delay has run.
                ASSERT_TRUE(waitFor([this] { return status().status == "reshuffling" || ended(); }, 10000))
                    << where << " move " << m << ": no move and no reshuffle";
                // Passes at once if the level ended instead of reshuffling.
                ASSERT_TRUE(waitFor([this] { return status().status != "reshuffling"; })) << where;
                ++seen["reshuffles"];
                continue;
            }
            // About eight swipes in ten come from the matching list, the rest from all legal ones.
            const bool match = !matching.empty() && pick.random(1, 10) <= 8;
            const std::vector<Move>& from = match ? matching : all;
            const Move mv = from[static_cast<size_t>(pick.random(0, static_cast<int>(from.size()) - 1))];
            swipe(mv.cell, mv.direction);
            ++seen["swipes"];
            // At rest, with the encore and any reshuffle over.
            ASSERT_TRUE(waitFor([this] {
                return atRest() && status().status != "encore" && status().status != "reshuffling";
            })) << where << " move " << m << ": no rest; status " << status().status;
            // Zero is fine here, as the popup may still be on its way; exactly one is required
            // after the loop.
            ASSERT_LE(endPanels(), 1) << where;
        }
        // A timed level whose moves did not end it runs out of time.
        if (status().status == "playing" && level().current.expires > -1) advance(1000.0 * (level().current.expires + 3));
        if (limited) {
            ASSERT_TRUE(ended()) << where << ": still " << status().status << " swaps left " << level().current.movesleft
                                 << " score " << status().scorebuffer << "\n" << bp::boardText(level());
        }
        // Only a level without a limit gets here unended.
        if (!ended()) {
            ++seen["unended"];
            continue;
        }
        ++seen[status().status];
        if (status().status == "completed") {
            ASSERT_TRUE(waitFor([this] { return find(level().layers.endpopup, "home") != nullptr; }, 8000)) << where;
            EXPECT_EQ(game().gameconfig.openLevelMenuStats()[mode][std::to_string(pos)]["score"].get<long long>(),
                      status().scorebuffer)
                << where;
        } else {
            // A level that was not won must leave the save file exactly as it was.
            EXPECT_EQ(eng::Files::readPath(documentsFile("levels.json")).value_or(""), before) << where;
        }
        // Gives a second popup time to show itself before the count.
        frames(120);
        EXPECT_EQ(endPanels(), 1) << where;
        EXPECT_EQ(find(level().layers.intro, "objective_close"), nullptr) << where;
    }
    std::string summary;
    for (const auto& [what, n] : seen) summary += what + ": " + std::to_string(n) + "; ";
    RecordProperty("ends", summary);
}

}  // namespace
