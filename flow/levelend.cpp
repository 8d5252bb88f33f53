// The end of a level: the end-of-move check, the encore of the specials left
// on a won board, the celebration, and the two ways a level ends.
#include <memory>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"
#include "flow/flow_state.hpp"

namespace bp {

namespace {
constexpr double kEncorePassMs = 200;
constexpr double kPopupAfterSpinMs = 700;
}  // namespace

void Level::stoptimers() {
    stophint();
    auto& tl = game.engine.timeline;
    tl.cancel(game.flow.clock);
    game.flow.clock = {};
    tl.cancel(game.flow.ticker);
    game.flow.ticker = {};
}

void Level::checklevelend() {
    // The score earned counts, not the score box still counting up to it: a
    // last swap that reaches the target wins.
    const bool noTarget = current.scorecap == -1 && !status.hasscorecap;
    const bool scoreReached = noTarget || (status.hasscorecap && status.scorebuffer >= current.scorecap);

    bool iceOut = false, pulpOut = false, starOut = false;
    int pulpLeft = 0, netsLeft = 0, beesLeft = 0;
    for (int i = 1; i <= grid().count(); ++i) {
        const Cell& c = cell(i);
        if (!c.eng.empty()) iceOut = true;
        if (static_cast<size_t>(i) < layers.pulpTiles.size() && layers.pulpTiles[static_cast<size_t>(i)].group) {
            const int set = layers.pulpTiles[static_cast<size_t>(i)].set;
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
    if (status.wormnumber > 0) {
        status.wormcount = status.wormnumber - beesLeft;
        refreshBeeBox();
    }
    if (status.jellynumber > 0) {
        status.jellycount = status.jellynumber - pulpLeft;
        refreshPulpBox();
    }
    if (!current.lock.empty()) {
        status.netcount = current.netnumber - netsLeft;
        refreshNetBox();
    }
    // However the star candy left the board, its objective is met.
    if (!starOut) closestar();

    // A level lost while the board was moving stays lost; a completed one is
    // not completed twice.
    if (status.status == Status::Gameover || status.status == Status::Completed) return;

    const bool won = !iceOut && !pulpOut && netsLeft == 0 && beesLeft == 0 && scoreReached && status.keyholecount == 0;
    if (won || status.status == Status::Encore) {
        stoptimers();
        status.status = Status::Encore;
        bool any = false;
        for (int i = 1; i <= grid().count(); ++i) {
            Cell& c = cell(i);
            if (!c.candy || c.candy->special == Special::None) continue;
            any = true;
            marks[static_cast<size_t>(i)] = Mark::Gone;
            c.candy->wasspecial = wentOff(c.candy->special);
            if (c.ctypeid == code::vacuum) wrapit(i);
            c.ctypeid.clear();
        }
        if (!any) {
            levelcompleted();
            praise();
            return;
        }
        // The board clears and comes to rest, and this check runs again until
        // no special is left.
        cascadewatch();
        lists.boardTimers.add(game.engine.timeline.timer(kEncorePassMs, [this](const eng::TimerEvent&) {
            if (status.status != Status::Encore) return;
            if (!matchit(true)) {
                // Nothing could go: never leave a won level waiting.
                levelcompleted();
                praise();
            }
        }));
        return;
    }

    if (status.hasmovesleft && current.movesleft <= 0) levelfailed(game.engine.catalog.tr("You ran out of swaps."));
    if (status.hastimer && current.expires <= 0) levelfailed(game.engine.catalog.tr("You ran out of time."));
    if (status.status != Status::Gameover) praise();
}

void Level::levelfailed(const std::string& reason) {
    stoptimers();
    if (status.status == Status::Gameover || status.status == Status::Completed || status.status == Status::Encore) return;
    game.engine.input.setFocus(nullptr);
    game.keysound.gameover();
    status.status = Status::Gameover;
    // The score box stops counting here: it shows the score earned, as the popup does.
    status.score = status.scorebuffer;
    setboxvalue(game.flow.boxes.score, game.engine.catalog.number(status.score));
    showgameoverpopup(reason);
}

void Level::levelcompleted() {
    if (status.status == Status::Gameover || status.status == Status::Completed) return;
    auto& e = game.engine;
    game.gameconfig.getAppConfig().levelstarts += 1;
    status.status = Status::Completed;
    game.keysound.endlevel();
    stoptimers();

    // The board swells and tilts about its middle, and settles back.
    const int a = e.random.random(1, 15) - e.random.random(1, 15);
    const Grid g = grid();
    const eng::Vec2 middle{((1 + g.columns) / 2.0f) * layout.xindent - 2, ((1 + g.rows) / 2.0f) * layout.yindent - 2};
    struct Rest {
        eng::GroupPtr layer;
        float x, y;
    };
    auto rests = std::make_shared<std::vector<Rest>>();
    for (const eng::GroupPtr& layer : {layers.pulp, layers.frame, layers.candy})
        rests->push_back({layer, layer->x, layer->y});
    const eng::Vec2 turned = eng::Transform::of(0, 0, static_cast<float>(a), 1.3f, 1.3f).apply(middle);
    for (const Rest& r : *rests) {
        // The candy layer moves last, so its end finds the other two settled too.
        std::function<void()> back;
        if (r.layer == layers.candy) back = [this, rests] {
            for (const Rest& q : *rests) {
                std::function<void()> spin;
                if (q.layer == layers.candy) spin = [this] { spincandies(); };
                lists.boardTransitions.add(game.engine.timeline.to(
                    q.layer, 200, {.x = q.x, .y = q.y, .rotation = 0, .xScale = 1, .yScale = 1}, spin));
            }
        };
        lists.boardTransitions.add(e.timeline.to(r.layer, 200,
                                                 {.x = r.x + middle.x - turned.x, .y = r.y + middle.y - turned.y,
                                                  .rotation = static_cast<float>(a), .xScale = 1.3f, .yScale = 1.3f},
                                                 back));
    }
}

void Level::spincandies() {
    auto& t = game.engine.timeline;
    auto& rnd = game.engine.random;
    auto popupLater = [this] {
        lists.effectTimers.add(
            game.engine.timeline.timer(kPopupAfterSpinMs, [this](const eng::TimerEvent&) { showcompletepopup(); }));
    };
    const std::vector<ObjectPtr> candies = layers.candy->children();
    if (candies.empty()) return popupLater();
    // Every candy spins after its own delay; the popup follows the one that
    // stands last in the layer.
    for (size_t k = 0; k < candies.size(); ++k) {
        const bool last = k + 1 == candies.size();
        std::weak_ptr<eng::DisplayObject> weak = candies[k];
        auto third = [this, weak, last, popupLater] {
            lists.boardTransitions.add(game.engine.timeline.to(weak.lock(), 250, {.rotation = 720, .xScale = 1, .yScale = 1},
                                                               [last, popupLater] {
                                                                   if (last) popupLater();
                                                               }));
        };
        auto second = [this, weak, third] {
            lists.boardTransitions.add(
                game.engine.timeline.to(weak.lock(), 250, {.rotation = 360, .xScale = 2, .yScale = 2}, third));
        };
        lists.boardTransitions.add(t.to(candies[k], 250, {.xScale = 0.7f, .yScale = 0.7f}, second, rnd.random(1, 1000)));
    }
}

}  // namespace bp
