// The end of a level: the end-of-move check, the encore of the specials left
// on a won board, the celebration, and the two ways a level ends.
#include <memory>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"

namespace bp {

namespace {
constexpr double kEncorePassMs = 200;
constexpr double kPopupAfterSpinMs = 700;
}  // namespace

void LevelFlow::stoptimers() {
    stophint();
    auto& tl = game.engine.timeline;
    tl.cancel(state.clock);
    state.clock = {};
    tl.cancel(state.ticker);
    state.ticker = {};
}

void LevelFlow::checklevelend() {
    // The score earned counts, not the score box still counting up to it: a
    // last swap that reaches the target wins.
    const bool noTarget = level.current.scorecap == -1 && !level.status.hasscorecap;
    const bool scoreReached = noTarget || (level.status.hasscorecap && level.status.scorebuffer >= level.current.scorecap);

    bool iceOut = false, pulpOut = false, starOut = false;
    int pulpLeft = 0, netsLeft = 0, beesLeft = 0;
    for (int i = 1; i <= level.grid().count(); ++i) {
        const Cell& c = level.cell(i);
        if (!c.eng.empty()) iceOut = true;
        if (static_cast<size_t>(i) < level.layers.pulpTiles.size() && level.layers.pulpTiles[static_cast<size_t>(i)].group) {
            const int set = level.layers.pulpTiles[static_cast<size_t>(i)].set;
            pulpLeft += set;
            pulpOut = pulpOut || set > 0;
        }
        // The star candy's objective is open while the keyhole or the star stands.
        if (!c.iskeyhole.empty()) starOut = true;
        if (!c.candy) continue;
        if (c.candy->special == Special::Star) starOut = true;
        // A standing crate is four layers of pulp still to clear.
        if (!c.candy->istwirl.empty()) {
            pulpLeft += 4;
            pulpOut = true;
        }
        if (!c.candy->islock.empty()) ++netsLeft;
        if (c.candy->isworm > 0) ++beesLeft;
    }
    if (level.status.wormnumber > 0) {
        level.status.wormcount = level.status.wormnumber - beesLeft;
        refreshBeeBox();
    }
    if (level.status.jellynumber > 0) {
        level.status.jellycount = level.status.jellynumber - pulpLeft;
        refreshPulpBox();
    }
    if (!level.current.lock.empty()) {
        level.status.netcount = level.current.netnumber - netsLeft;
        refreshNetBox();
    }
    // However the star candy left the board, its objective is met.
    if (!starOut) level.closestar();

    // A level lost while the board was moving stays lost; a completed one is
    // not completed twice.
    if (level.status.status == Status::Gameover || level.status.status == Status::Completed) return;

    const bool won = !iceOut && !pulpOut && netsLeft == 0 && beesLeft == 0 && scoreReached && level.status.keyholecount == 0;
    if (won || level.status.status == Status::Encore) {
        stoptimers();
        level.status.status = Status::Encore;
        if (!level.markspecialsleft()) {
            levelcompleted();
            praise();
            return;
        }
        // The board clears and comes to rest, and this check runs again until
        // no special is left.
        level.cascadewatch();
        level.lists.boardTimers.add(game.engine.timeline.timer(kEncorePassMs, [this](const eng::TimerEvent&) {
            if (level.status.status != Status::Encore) return;
            if (!level.matchit(true)) {
                // Nothing could go: never leave a won level waiting.
                levelcompleted();
                praise();
            }
        }));
        return;
    }

    if (level.status.hasmovesleft && level.current.movesleft <= 0) levelfailed(game.engine.catalog.tr("You ran out of swaps."));
    if (level.status.hastimer && level.current.expires <= 0) levelfailed(game.engine.catalog.tr("You ran out of time."));
    if (level.status.status != Status::Gameover) praise();
}

void LevelFlow::levelfailed(const std::string& reason) {
    stoptimers();
    if (level.status.status == Status::Gameover || level.status.status == Status::Completed || level.status.status == Status::Encore) return;
    game.engine.input.setFocus(nullptr);
    game.keysound.gameover();
    level.status.status = Status::Gameover;
    // The score box stops counting here: it shows the score earned, as the popup does.
    level.status.score = level.status.scorebuffer;
    setboxvalue(state.boxes.score, game.engine.catalog.number(level.status.score));
    showgameoverpopup(reason);
}

void LevelFlow::levelcompleted() {
    if (level.status.status == Status::Gameover || level.status.status == Status::Completed) return;
    auto& e = game.engine;
    game.gameconfig.getAppConfig().levelstarts += 1;
    level.status.status = Status::Completed;
    game.keysound.endlevel();
    stoptimers();

    // The board swells and tilts about its middle, and settles back.
    const int a = e.random.random(1, 15) - e.random.random(1, 15);
    const Grid g = level.grid();
    const eng::Vec2 middle{((1 + g.columns) / 2.0f) * level.layout.xindent - 2, ((1 + g.rows) / 2.0f) * level.layout.yindent - 2};
    struct Rest {
        eng::GroupPtr layer;
        float x, y;
    };
    auto rests = std::make_shared<std::vector<Rest>>();
    for (const eng::GroupPtr& layer : {level.layers.pulp, level.layers.frame, level.layers.candy})
        rests->push_back({layer, layer->x, layer->y});
    const eng::Vec2 turned = eng::Transform::of(0, 0, static_cast<float>(a), 1.3f, 1.3f).apply(middle);
    for (const Rest& r : *rests) {
        // The candy layer moves last, so its end finds the other two settled too.
        std::function<void()> back;
        if (r.layer == level.layers.candy) back = [this, rests] {
            for (const Rest& q : *rests) {
                std::function<void()> spin;
                if (q.layer == level.layers.candy) spin = [this] { spincandies(); };
                level.lists.boardTransitions.add(game.engine.timeline.to(
                    q.layer, 200, {.x = q.x, .y = q.y, .rotation = 0, .xScale = 1, .yScale = 1}, spin));
            }
        };
        level.lists.boardTransitions.add(e.timeline.to(r.layer, 200,
                                                 {.x = r.x + middle.x - turned.x, .y = r.y + middle.y - turned.y,
                                                  .rotation = static_cast<float>(a), .xScale = 1.3f, .yScale = 1.3f},
                                                 back));
    }
}

void LevelFlow::spincandies() {
    auto& t = game.engine.timeline;
    auto& rnd = game.engine.random;
    auto popupLater = [this] {
        level.lists.effectTimers.add(
            game.engine.timeline.timer(kPopupAfterSpinMs, [this](const eng::TimerEvent&) { showcompletepopup(); }));
    };
    const std::vector<ObjectPtr> candies = level.layers.candy->children();
    if (candies.empty()) return popupLater();
    // Every candy spins after its own delay; the popup follows the one that
    // stands last in the layer.
    for (size_t k = 0; k < candies.size(); ++k) {
        const bool last = k + 1 == candies.size();
        std::weak_ptr<eng::DisplayObject> weak = candies[k];
        auto third = [this, weak, last, popupLater] {
            level.lists.boardTransitions.add(game.engine.timeline.to(weak.lock(), 250, {.rotation = 720, .xScale = 1, .yScale = 1},
                                                               [last, popupLater] {
                                                                   if (last) popupLater();
                                                               }));
        };
        auto second = [this, weak, third] {
            level.lists.boardTransitions.add(
                game.engine.timeline.to(weak.lock(), 250, {.rotation = 360, .xScale = 2, .yScale = 2}, third));
        };
        level.lists.boardTransitions.add(t.to(candies[k], 250, {.xScale = 0.7f, .yScale = 0.7f}, second, rnd.random(1, 1000)));
    }
}

}  // namespace bp
