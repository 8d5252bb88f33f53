// Every how-to page teaches what the game does: each page's scenes (the ones
// tools/howto/make_howto_pages.py shoots its pictures from, in
// tools/howto/pages.json) are played here, and each scene's "check" says what
// its caption claims: the candies a combination removes, the special a run
// leaves, the pulp layer a removal takes, a key arriving from far away, a
// crate going at the first hit, a hint's pulse, a reshuffle, the limits a
// mode sets.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "flow/level_flow.hpp"
#include "promo/howto_pages.hpp"
#include "tests/game/board_fixture.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Plays the scenes of a JSON file on the game's real board and compares what happens with each
// scene's "check" object. play lays the board, makes the swipe and runs the game frame by frame,
// recording what shows only for a moment (specials, pulses, the first refill), since the board at
// rest no longer holds it. Once play is over it compares those records and the final board with
// the check. limits restarts the level in five modes, which discards the board, so play calls it
// last.
class HowToScenes : public board_testing::BoardTest {
protected:
    static json pages() {
        std::ifstream f((fs::path(testing_support::assetsDir()) / ".." / "tools" / "howto" / "pages.json").lexically_normal());
        // Parsing with exceptions off turns a missing or malformed file into a discarded value,
        // which the is_object assertion in the first test reports.
        return json::parse(f, nullptr, false);
    }
    // Scene coordinates are pairs of column then row, both counted from 1.
    int cellOf(const json& ck) { return at(ck[0].get<int>(), ck[1].get<int>()); }

    // The board text of a scene: its cells over the filler.
    static std::string boardOf(const json& scene) {
        // Keyed by column and row; a cell listed twice keeps its last text.
        std::map<std::pair<int, int>, std::string> cells;
        for (const json& c : scene.value("cells", json::array())) cells[{c[0], c[1]}] = c[2];
        std::string out;
        // Rows are written from 11 down to 1, so the first line of text is the top of the board: a
        // cell [3, 11, ...] becomes the third entry of the first line.
        for (int k = 11; k >= 1; --k) {
            for (int c = 1; c <= 9; ++c) {
                auto it = cells.find({c, k});
                out += (c > 1 ? " " : "") + (it != cells.end() ? it->second : filler(c, k));
            }
            out += "\n";
        }
        return out;
    }

    void play(const json& scene);
    void limits(int position);
};

// Lays the scene, makes its swipe (if any) and plays it out, checking what
// it claims on the way.
void HowToScenes::play(const json& scene) {
    // The key must exist, because indexing a const json with an absent key is undefined; the
    // calling test skips scenes without it.
    const json& check = scene["check"];
    // A failed ASSERT here returns from play only, so the caller still goes on to the next scene.
    ASSERT_TRUE(level().jumpstart(scene.value("mode", "3"), scene.value("level", 1)));
    std::string error;
    // A scene with "keep" is played on the level's own board instead of a laid one.
    if (!scene.value("keep", false)) {
        ASSERT_TRUE(bp::layBoard(level(), boardOf(scene), &error)) << error;
    }
    // Read before the intro closes and before any swipe, so no match can have taken a layer yet.
    const int pulpAtStart = status().jellynumber;
    game().flow.closeintro();
    // Runs frames until the display is fully opaque, giving up after 5000 ms of game time.
    for (int t = 0; t < 5000 && !(level().layers.hud && level().layers.hud->alpha >= 1); t += 16) frame();
    ASSERT_TRUE(settle());

    const int n = grid().count();
    // Where each candy stands once the swap is made: the swapped pair trade cells.
    std::vector<bp::CandyPtr> standing(static_cast<size_t>(n) + 1);
    // Candies are remembered by identity, not kind, so a new candy of the same kind falling into a
    // cell is not taken for the old one. Index 0 stays unused, as cells count from 1.
    for (int i = 1; i <= n; ++i) standing[static_cast<size_t>(i)] = level().cell(i).candy;
    auto pulpAt = [&](int i) { return level().layers.pulpTiles[static_cast<size_t>(i)].set; };
    std::set<int> made;
    std::map<int, int> pulpAtRefill;
    bool refilled = false, reshuffled = false;
    int turned = 0;
    std::set<int> pulsing;
    if (scene.contains("swipe")) {
        const int a = cellOf(scene["swipe"][0]), b = cellOf(scene["swipe"][1]);
        std::swap(standing[static_cast<size_t>(a)], standing[static_cast<size_t>(b)]);
        // Rows grow upward: a swipe from [4, 5] to [4, 6] gives dc 0 and dk 1, hence "up".
        const int dc = grid().column(b) - grid().column(a), dk = grid().row(b) - grid().row(a);
        swipe(a, dc > 0 ? "right" : dc < 0 ? "left" : dk > 0 ? "up" : "down");
    }
    // The specials as the scenes file writes them.
    const std::string madeText = check.contains("made") ? check["made"]["special"].get<std::string>() : "";
    const std::string turnedText = check.value("turned", "");
    // A misspelt name has to fail here, as value_or below would turn it into None and skip the
    // frame-by-frame recording for it.
    ASSERT_TRUE(bp::specialFromText(madeText)) << "unknown special " << madeText;
    ASSERT_TRUE(bp::specialFromText(turnedText)) << "unknown special " << turnedText;
    const bp::Special special = bp::specialFromText(madeText).value_or(bp::Special::None);
    const bp::Special turnedTo = bp::specialFromText(turnedText).value_or(bp::Special::None);
    // Long enough for a hint (5 s of rest) or a reshuffle to come.
    const double watch = check.contains("hint") || check.contains("reshuffle") ? 7000 : 30000;
    for (double t = 0; t < watch; t += eng::kFrameMs) {
        frame();
        for (int i = 1; i <= n; ++i) {
            const bp::Cell& c = level().cell(i);
            // Every cell that ever holds the special is kept, since it may go off later in the
            // same cascade. A Vacuum is also recognised by its type "z".
            if (special != bp::Special::None && (c.special == special || (special == bp::Special::Vacuum && c.ctypeid == "z")))
                made.insert(i);
            if (!c.candy) continue;
            // The margin over 1 keeps a candy at its normal size from counting as pulsing.
            if (c.candy->group->xScale > 1.01f) pulsing.insert(i);
        }
        // Keeps the highest number seen in one frame, because the turned candies may be removed
        // soon after: counts of 3, 6 and 2 leave 6.
        if (turnedTo != bp::Special::None) {
            int now = 0;
            for (int i = 1; i <= n; ++i)
                if (level().cell(i).candy && level().cell(i).candy->special == turnedTo) ++now;
            turned = std::max(turned, now);
        }
        reshuffled |= status().status == bp::Status::Reshuffling;
        // The pulp is copied once, on the first cascading frame, so that layers taken by later
        // matches don't blur what the first removal did.
        if (!refilled && status().cascading) {
            refilled = true;
            for (int i = 1; i <= n; ++i) pulpAtRefill[i] = pulpAt(i);
        }
        // The first 500 ms are never cut short, as the board may still look at rest before the
        // swap gets going. Scenes without a swipe run the whole watch time.
        if (!check.contains("hint") && !check.contains("reshuffle") && scene.contains("swipe") && t > 500 && atRest())
            break;
    }
    // A reshuffle may still be under way when its watch time ends, so only those scenes may finish
    // unsettled.
    ASSERT_TRUE(atRest() || check.contains("reshuffle"));

    std::set<bp::Candy*> onBoard;
    for (int i = 1; i <= n; ++i) onBoard.insert(level().cell(i).candy.get());
    std::vector<int> mustGo;
    // A cell that was empty from the start counts as gone. A candy that merely fell to another
    // cell does not, since the whole board is searched.
    auto gone = [&](int i) {
        const bp::CandyPtr& c = standing[static_cast<size_t>(i)];
        return !c || !onBoard.count(c.get());
    };
    // Cells are named as they stand after the swap: with a swipe from [4, 5] to [4, 6], the candy
    // that began at [4, 5] is listed as [4, 6].
    for (const json& ck : check.value("removed", json::array())) mustGo.push_back(cellOf(ck));
    for (const json& k : check.value("removedRows", json::array()))
        for (int c = 1; c <= grid().columns; ++c) mustGo.push_back(at(c, k));
    for (const json& c : check.value("removedColumns", json::array()))
        for (int k = 1; k <= grid().rows; ++k) mustGo.push_back(at(c, k));
    // The box is first column, first row, last column, last row, ends included: [3, 4, 5, 6]
    // covers nine cells.
    if (check.contains("removedBox")) {
        const json& b = check["removedBox"];
        for (int c = b[0]; c <= b[2].get<int>(); ++c)
            for (int k = b[1]; k <= b[3].get<int>(); ++k) mustGo.push_back(at(c, k));
    }
    for (int i = 1; i <= n; ++i) {
        const bp::CandyPtr& c = standing[static_cast<size_t>(i)];
        if ((check.contains("removedKind") && c && c->ctypeid == check["removedKind"].get<std::string>()) ||
            check.value("removedAll", false))
            mustGo.push_back(i);
    }
    for (int i : mustGo)
        EXPECT_TRUE(gone(i)) << "the candy at column " << grid().column(i) << ", row " << grid().row(i) << " is still there";

    // One of the listed cells is enough, so a scene can name the whole run without fixing where in
    // it the special appears.
    if (check.contains("made")) {
        bool any = false;
        for (const json& ck : check["made"]["cells"]) any |= made.count(cellOf(ck)) > 0;
        EXPECT_TRUE(any) << "no " << madeText << " special made where the run was";
    }
    if (turnedTo != bp::Special::None) {
        EXPECT_GE(turned, 5) << "the candies of the kind did not turn into specials " << turnedText;
    }
    for (const json& p : check.value("pulp", json::array())) {
        // Without a refill the map is empty and its lookup would answer 0, which could pass for
        // pulp fully cleared.
        ASSERT_TRUE(refilled);
        EXPECT_EQ(pulpAtRefill[cellOf(p)], p[2].get<int>()) << "pulp at column " << p[0] << ", row " << p[1];
    }
    if (check.contains("pulpAtStart")) {
        EXPECT_EQ(pulpAtStart, check["pulpAtStart"].get<int>());
    }
    auto count = [&](auto has) {
        int k = 0;
        for (int i = 1; i <= n; ++i) k += has(level().cell(i));
        return k;
    };
    if (check.contains("crates")) {
        EXPECT_EQ(count([](const bp::Cell& c) { return !c.istwirl.empty(); }), check["crates"].get<int>());
    }
    if (check.contains("icings")) {
        EXPECT_EQ(count([](const bp::Cell& c) { return !c.isicing.empty(); }), check["icings"].get<int>());
    }
    // The same candy must still be in the cell, so a net that went together with its candy fails.
    if (check.contains("netFreed")) {
        const int i = cellOf(check["netFreed"]);
        EXPECT_EQ(level().cell(i).candy, standing[static_cast<size_t>(i)]) << "the netted candy stays where it is";
        EXPECT_TRUE(level().cell(i).islock.empty()) << "its net is gone";
    }
    if (check.contains("bee")) {
        const json& b = check["bee"];
        EXPECT_EQ(level().cell(at(b[0], b[1])).isworm, b[2].get<int>());
    }
    if (check.contains("iceCreams")) {
        EXPECT_EQ(status().ingdone, check["iceCreams"].get<int>());
    }
    if (check.value("keyholeOpen", false)) {
        EXPECT_EQ(status().keycount, 0);
        EXPECT_EQ(count([](const bp::Cell& c) { return c.special == bp::Special::Star; }), 1) << "the keyhole became a star candy";
        EXPECT_EQ(count([](const bp::Cell& c) { return !c.iskeyhole.empty(); }), 0);
    }
    if (check.contains("hint")) {
        std::set<int> want;
        for (const json& ck : check["hint"]) want.insert(cellOf(ck));
        // The sets must match exactly: a missing candy fails as much as an extra one.
        EXPECT_EQ(pulsing, want) << "the hint pulses the swap's three candies, and only those";
    }
    if (check.value("reshuffle", false)) {
        EXPECT_TRUE(reshuffled);
    }
    if (check.contains("limits")) limits(check["limits"]);
}

// What the modes do to a level with a swap limit and a time limit.
void HowToScenes::limits(int position) {
    struct Limits {
        int moves, time, score;
        bool timeBox, movesBox;
    };
    auto in = [&](const char* mode) {
        // EXPECT is needed here, since ASSERT can't be used in a lambda that returns a value.
        EXPECT_TRUE(level().jumpstart(mode, position));
        bool timeBox = false, movesBox = false;
        for (eng::Text* t : texts()) {
            timeBox |= t->text == "Time Left";
            movesBox |= t->text == "Moves Left";
        }
        // The numbers are copied out before the next mode's start replaces the level's state.
        return Limits{level().current.movesleft, level().current.expires, level().current.scorecap, timeBox, movesBox};
    };
    // Medium is the baseline the other four modes are measured against.
    const Limits relax = in("1"), easy = in("2"), medium = in("3"), hard = in("4"), expert = in("5");
    EXPECT_TRUE(medium.timeBox && medium.movesBox) << "Medium shows the moves and the time left";
    for (const Limits& l : {relax, easy}) {
        EXPECT_EQ(l.time, -1) << "Relax and Easy take the time away";
        EXPECT_FALSE(l.timeBox);
        EXPECT_GT(l.moves, medium.moves);
        EXPECT_LT(l.score, medium.score);
    }
    for (const Limits& l : {hard, expert}) {
        EXPECT_LT(l.moves, medium.moves);
        EXPECT_LT(l.time, medium.time);
        EXPECT_GT(l.score, medium.score);
    }
}

TEST_F(HowToScenes, EveryPageDoesWhatItsCaptionSays) {
    const json book = pages();
    ASSERT_TRUE(book.is_object());
    // The count is fixed because the trace below looks up each page's heading by its number, and
    // at() throws past the end of that list.
    ASSERT_EQ(book["pages"].size(), 18u);
    int number = 0;
    for (const json& page : book["pages"]) {
        ++number;
        int k = 0;
        for (const json& scene : page["scenes"]) {
            // Scenes without a check are counted too, so the number in a failure message is the
            // scene's place in the file.
            ++k;
            if (!scene.contains("check")) continue;
            SCOPED_TRACE("page " + std::to_string(number) + " (" + bp::howToPages().at(number - 1).heading + "), scene " +
                         std::to_string(k));
            play(scene);
        }
        // A page with no scenes would otherwise pass without anything being played.
        EXPECT_FALSE(page["scenes"].empty());
    }
}

TEST_F(HowToScenes, EveryPageChecksWhatItShows) {
    // A scene without a check would be a picture nobody holds to its caption;
    // only the mode selection's shot (the screen itself) has none.
    const json all = pages();  // held: a loop over a part of a temporary would read it freed
    int number = 0;
    for (const json& page : all["pages"]) {
        ++number;
        // An empty scene list passes this loop; the test above is the one that fails it.
        for (const json& scene : page["scenes"])
            EXPECT_TRUE(scene.contains("check") || scene.value("menu", false)) << "page " << number;
    }
}

}  // namespace
