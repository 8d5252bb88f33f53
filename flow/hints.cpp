// Hints: after a quiet spell the level looks for a swap that would match and
// makes its candies pulse; a board without one is reshuffled.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"

namespace bp {

namespace {
constexpr double kPulseMs = 50;
constexpr int kPulseTop = 25;  // steps of 0.02 from 1.0 to 1.5

bool foundIn(const char* set, const std::string& kind) { return std::string(set).find(kind) != std::string::npos; }

enum Side { Right, Down, Left, Up };

// The pause panel does not stop the hints: a board that comes to rest under
// it still gets its search, so no board is left without a move and without a
// reshuffle to come.
bool hintsrun(Status status) { return status == Status::Playing || status == Status::Options; }
}  // namespace

void LevelFlow::starthint() {
    if (!hintsrun(level.status.status)) return;
    auto& tl = game.engine.timeline;
    tl.cancel(state.hintdelay);
    state.hintdelay = tl.timer(game.gameconfig.getAppConfig().hintdelay, [this](const eng::TimerEvent&) { searchhint(); });
}

void LevelFlow::stophint() {
    auto& tl = game.engine.timeline;
    tl.cancel(state.hintdelay);
    state.hintdelay = {};
    if (!state.hintpulse) return;
    tl.cancel(state.hintpulse);
    state.hintpulse = {};
    for (int i : state.hintcells)
        if (i >= 1 && static_cast<size_t>(i) < level.cells.size() && level.cell(i).candy) level.cell(i).candy->group->scale(1);
}

bool LevelFlow::findhint(std::vector<int>& hintcells) const {
    const Grid g = level.grid();
    const int rows = g.rows;
    auto has = [](const Cell& c, Side s) {
        return s == Right ? c.has_right : s == Down ? c.has_down : s == Left ? c.has_left : c.has_up;
    };
    auto step = [rows](Side s) { return s == Right ? rows : s == Down ? -1 : s == Left ? -rows : 1; };
    auto canswipe = [](const Cell& c, Side s) {
        return s == Right ? c.canswipe_right : s == Down ? c.canswipe_down : s == Left ? c.canswipe_left : c.canswipe_up;
    };
    // Per direction: three patterns of two in a line from the target, then
    // one on each side of it (the first side named first).
    struct Patterns {
        Side lines[3];
        Side split[2];
    };
    static constexpr Patterns kPatterns[4] = {
        {{Right, Up, Down}, {Up, Down}},     // right
        {{Down, Left, Right}, {Left, Right}},  // down
        {{Left, Up, Down}, {Up, Down}},      // left
        {{Up, Left, Right}, {Left, Right}},  // up
    };

    for (int i = 1; i <= g.count(); ++i) {
        const Cell& source = level.cell(i);
        const std::string& k = source.ctypeid;
        const Special s = source.special;
        if (!foundIn("abcdefz", k)) continue;
        auto partner = [&](int p) { return level.cell(p).ctypeid == k && level.cell(p).iskeyhole.empty(); };
        for (Side dir : {Right, Down, Left, Up}) {
            if (!canswipe(source, dir)) continue;
            const int t = i + step(dir);
            const Cell& target = level.cell(t);
            const Patterns& ps = kPatterns[dir];
            for (int pattern = 0; pattern < 4; ++pattern) {
                hintcells.clear();
                const bool special = ((s == Special::Line || s == Special::Wrap || s == Special::Star) &&
                                      target.special != Special::None) ||
                                     (s == Special::Vacuum && target.ismystery.empty() &&
                                      (foundIn("abcdefz", target.ctypeid) || target.special == Special::Vacuum));
                if (special) {
                    hintcells = {t, i};
                    return true;
                }
                if (!target.iskeyhole.empty()) continue;
                int first = 0, second = 0;
                if (pattern < 3) {
                    const Side side = ps.lines[pattern];
                    if (!has(target, side)) continue;
                    first = t + step(side);
                    if (!has(level.cell(first), side)) continue;
                    second = first + step(side);
                } else {
                    if (!has(target, ps.split[0]) || !has(target, ps.split[1])) continue;
                    first = t + step(ps.split[0]);
                    second = t + step(ps.split[1]);
                }
                if (!partner(first) || !partner(second)) continue;
                hintcells = {first, second, i};
                return true;
            }
        }
    }
    hintcells.clear();
    return false;
}

void LevelFlow::searchhint() {
    state.hintdelay = {};
    // An ended level looks for nothing.
    if (!hintsrun(level.status.status)) return;
    std::vector<int> found;
    if (!findhint(found)) {
        reshuffleboard();
        return;
    }
    auto& tl = game.engine.timeline;
    for (int i : found)
        if (level.cell(i).candy) level.cell(i).candy->group->toFront();
    if (state.hintpulse) {
        tl.cancel(state.hintpulse);
        state.hintpulse = {};
        for (int i : state.hintcells)
            if (level.cell(i).candy) level.cell(i).candy->group->scale(1);
    }
    state.hintcells = found;
    if (game.gameconfig.getAppConfig().hintstate != "on") return;
    state.pulsestep = 0;
    state.pulsedir = 1;
    state.hintpulse = tl.timer(
        kPulseMs,
        [this](const eng::TimerEvent&) {
            // One shared value, stepped once per candy, so the candies ripple.
            for (int i : state.hintcells) {
                state.pulsestep += state.pulsedir;
                if (state.pulsestep >= kPulseTop) state.pulsedir = -1;
                else if (state.pulsestep <= 0) state.pulsedir = 1;
                if (level.cell(i).candy) level.cell(i).candy->group->scale(1.0f + 0.02f * static_cast<float>(state.pulsestep));
            }
        },
        0);
}

}  // namespace bp
