// Every level played to its end by random legal swipes, most of them ones
// that match, and a board without a move left still until it is reshuffled: a
// level with a swap or time limit always ends, with exactly one end popup, and
// a won level's score is saved.
#include <map>

#include "app/gameconfig.hpp"
#include "app/progress_store.hpp"
#include "engine/files.hpp"
#include "flow/level_flow.hpp"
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
    int neighbour(int i, const std::string& d) {
        const int rows = grid().rows;
        return d == "left" ? i - rows : d == "right" ? i + rows : d == "down" ? i - 1 : i + 1;
    }
    static bool allowed(const bp::Cell& c, const std::string& d) {
        return d == "left" ? c.canswipe_left : d == "right" ? c.canswipe_right : d == "down" ? c.canswipe_down : c.canswipe_up;
    }
    // Whether the swap of the candies in a and b fires a combination: two
    // specials (though there is only ever one star candy), or a vacuum candy
    // with any candy but an ice cream, a mystery candy or the keyhole. A line,
    // wrap or star candy swapped with a plain candy only goes off in a run.
    static bool combines(const bp::Cell& a, const bp::Cell& b) {
        using S = bp::Special;
        auto special = [](S s) { return s == S::Line || s == S::Wrap || s == S::Star || s == S::Vacuum; };
        if (special(a.special) && special(b.special)) return !(a.special == S::Star && b.special == S::Star);
        auto blocked = [](const bp::Cell& c) { return !c.eng.empty() || !c.ismystery.empty() || !c.iskeyhole.empty(); };
        return (a.special == S::Vacuum || b.special == S::Vacuum) && !blocked(a) && !blocked(b);
    }
    bool inRun(const std::vector<std::string>& k, int i) { return testing_support::inRun(grid(), k, i); }
    // The swipes the game accepts, and those of them that clear something.
    void moves(std::vector<Move>& all, std::vector<Move>& matching) {
        std::vector<std::string> k = testing_support::candyKinds(level());
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Cell& c = level().cell(i);
            // Holes, blockers, nets and the keyhole have no touch listener.
            if (!c.candy || !c.candy->group->hasTouchHandler()) continue;
            for (const char* d : {"left", "right", "down", "up"}) {
                if (!allowed(c, d)) continue;
                const int j = neighbour(i, d);
                all.push_back({i, d});
                std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
                if (inRun(k, i) || inRun(k, j) || combines(c, level().cell(j))) matching.push_back({i, d});
                std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
            }
        }
    }
};

TEST_F(LevelEndSoak, EveryLevelWithALimitEndsWithOnePopup) {
    const int levels = game().levels.count();
    ASSERT_GT(levels, 0);
    eng::Random pick(2024);
    std::map<std::string, int> seen;
    for (int pos = 1; pos <= levels; ++pos) {
        const std::string mode = std::to_string(pos % 5 + 1);
        const std::string where = "level " + std::to_string(pos) + " mode " + mode;
        engine().random.reseed(static_cast<uint64_t>(500 + pos));
        ASSERT_TRUE(level().jumpstart(mode, pos));  // the level's own board
        closeIntro();
        const bool limited = level().current.movesleft > -1 || level().current.expires > -1;
        const std::string before = eng::Files::readPath(documentsFile("levels.json")).value_or("");

        for (int m = 0; m < 300 && status().status == bp::Status::Playing; ++m) {
            std::vector<Move> all, matching;
            moves(all, matching);
            ASSERT_FALSE(all.empty()) << where;
            // The hint search and this finder agree on whether the board has
            // a move: a hint for a swap the game refuses would keep a board
            // without a move from ever being reshuffled.
            std::vector<int> hint;
            ASSERT_EQ(game().flow.findhint(hint), !matching.empty())
                << where << " move " << m << ": hint at " << (hint.empty() ? 0 : hint.back()) << ", "
                << matching.size() << " matching swipes\n" << bp::boardText(level());
            if (matching.empty()) {
                // Every swipe puts the search off, so only a still board is
                // reshuffled, as a player who has run out of ideas would find.
                ASSERT_TRUE(waitFor([this] { return status().status == bp::Status::Reshuffling || ended(); },
                                    game().gameconfig.getAppConfig().hintdelay + 1000.0))
                    << where << " move " << m << ": a board without a move is not reshuffled";
                ASSERT_TRUE(waitFor([this] { return atRest() && status().status != bp::Status::Reshuffling; })) << where;
                ++seen["reshuffles"];
                continue;
            }
            const bool match = pick.random(1, 10) <= 8;
            const std::vector<Move>& from = match ? matching : all;
            const Move mv = from[static_cast<size_t>(pick.random(0, static_cast<int>(from.size()) - 1))];
            swipe(mv.cell, mv.direction);
            ++seen["swipes"];
            // At rest, with the encore and any reshuffle over.
            ASSERT_TRUE(waitFor([this] {
                return atRest() && status().status != bp::Status::Encore && status().status != bp::Status::Reshuffling;
            })) << where << " move " << m << ": no rest; status " << status().status;
            ASSERT_LE(endPanels(), 1) << where;
        }
        // A timed level whose moves did not end it runs out of time.
        if (status().status == bp::Status::Playing && level().current.expires > -1) advance(1000.0 * (level().current.expires + 3));
        if (limited) {
            ASSERT_TRUE(ended()) << where << ": still " << status().status << " swaps left " << level().current.movesleft
                                 << " score " << status().scorebuffer << "\n" << bp::boardText(level());
        }
        if (!ended()) {
            ++seen["unended"];
            continue;
        }
        ++seen[bp::text(status().status)];
        if (status().status == bp::Status::Completed) {
            ASSERT_TRUE(waitFor([this] { return find(level().layers.endpopup, "home") != nullptr; }, 8000)) << where;
            EXPECT_EQ(game().progress.openLevelMenuStats()[mode][std::to_string(pos)]["score"].get<long long>(),
                      status().scorebuffer)
                << where;
        } else {
            EXPECT_EQ(eng::Files::readPath(documentsFile("levels.json")).value_or(""), before) << where;
        }
        frames(120);
        EXPECT_EQ(endPanels(), 1) << where;
        EXPECT_EQ(find(level().layers.intro, "objective_close"), nullptr) << where;
    }
    std::string summary;
    for (const auto& [what, n] : seen) summary += what + ": " + std::to_string(n) + "; ";
    RecordProperty("ends", summary);
}

}  // namespace
