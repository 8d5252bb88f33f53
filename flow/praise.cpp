// The displayed score, the banners and the praise for a move.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"

namespace bp {

namespace {
// Moves the displayed score towards the earned one and rewards moves with a banner and a voice. A
// repeating timer runs tickscore(), which closes the gap between score and scorebuffer in the
// level's status and writes the result to the score box and, if there is one, a popup. praise()
// reads the same status to pick a caption with its voice, and showbanner() carries the caption
// through three chained transitions in the shared banner layer.
constexpr float kBannerTop = -50;

// Keeps a caption and the KeySound method that speaks it together, so a random pick cannot mix
// them up.
struct Praise {
    const char* banner;
    void (KeySound::*voice)();
};

// The sizes of these tables are repeated as random ranges in praise(): four here, three in each of
// the others. A shorter table would be read past its end, and an added entry would not be picked
// until its range grows.
constexpr Praise kCompleted[] = {
    {eng::N_("Goodie ole goodie."), &KeySound::goodie},
    {eng::N_("Sweet as honey."), &KeySound::sweethoney},
    {eng::N_("Sugar on Honeycomb."), &KeySound::honeycomb},
    {eng::N_("Beee-sy as a bee."), &KeySound::busybee},
};
constexpr Praise kThree[] = {
    {eng::N_("Yummy !"), &KeySound::yummy},
    {eng::N_("Crunchy !"), &KeySound::crunchy},
    {eng::N_("Nom nom nom!"), &KeySound::nomnom},
};
constexpr Praise kFour[] = {
    {eng::N_("Delightful !"), &KeySound::delightful},
    {eng::N_("Candylicious !"), &KeySound::candyl},
    {eng::N_("UnBeee-lievable !"), &KeySound::unbelievable},
};
constexpr Praise kFiveOrMore[] = {
    {eng::N_("Sweet tasting !"), &KeySound::sweettasting},
    {eng::N_("Sugar High !"), &KeySound::sugarhigh},
    {eng::N_("Shake your Bonbon !"), &KeySound::shakeyourbon},
};
}  // namespace

eng::Handle LevelFlow::startScoreTicker(const std::shared_ptr<eng::Text>& popupText) {
    auto& tl = game.engine.timeline;
    // Held weakly, so the ticker does not keep a removed popup alive.
    std::weak_ptr<eng::Text> text = popupText;  // none in play: the lock gives null, as asked
    const eng::Handle ticker = tl.timer(20, [this, text](const eng::TimerEvent&) { tickscore(text.lock()); }, 0);
    tl.setQuiet(ticker, [this] { return scoreIdle(); });
    return ticker;
}

void LevelFlow::tickscore(const std::shared_ptr<eng::Text>& popupText) {
    if (scoreIdle()) return;
    const long long gap = level.status.scorebuffer - level.status.score;
    // From 0 towards 100 the steps are 20, then 16, and so on. Rounding up keeps the last points
    // moving: a gap of 1 gives 5 / 5 = 1, where plain division would give 0 and never arrive. A
    // negative gap is taken in one step.
    level.status.score += gap > 0 ? (gap + 4) / 5 : gap;  // a fifth of the gap, rounded up
    if (level.status.score >= level.status.scorebuffer) {
        level.status.score = level.status.scorebuffer;
        // The total has been reached; the final number is still written below after the timers
        // stop.
        if (level.status.endwatchscore) {
            game.keysound.chaching();
            stoptimers();
        }
    }
    const std::string shown = game.engine.catalog.number(level.status.score);
    setboxvalue(state.boxes.score, shown);
    // The plural form takes an unsigned count, so a negative score is raised to 0 for that choice
    // alone; the text still shows the real number.
    if (popupText)
        popupText->text = eng::fill(game.engine.catalog.trn("%s points.", "%s points.", static_cast<unsigned long>(std::max(0LL, level.status.score))),
                                    {shown});
}

void LevelFlow::showbanner(const std::string& text) {
    auto& e = game.engine;
    auto& r = e.random;
    // The difference of two draws from 1 to 10 gives -9 to 9 degrees, with small tilts the
    // likeliest.
    auto tilt = [&r] { return static_cast<float>(r.random(1, 10) - r.random(1, 10)); };
    // Banners pass in front of the heads-up display and the popups.
    level.layers.banner->toFront();
    eng::GroupPtr banner = game.keysound.makeCaptionBanner(level.layers.banner.get(), text);
    banner->x = eng::kContentWidth / 2;
    banner->y = kBannerTop;
    banner->rotation = tilt();
    const float middle = eng::kContentHeight / 2;
    // The callbacks hold the banner weakly: it may go with the layer before its turn comes, and
    // the chain then stops.
    std::weak_ptr<eng::Group> weak = banner;
    // Every banner of the level shares the layer; the first one to end takes
    // the layer down with whatever else is showing in it.
    level.lists.bannerTransitions.add(e.timeline.to(banner, 300, {.y = middle}, [this, weak, tilt, middle] {
        auto b = weak.lock();
        if (!b) return;
        // The banner drops for 300 ms, drifts up 10 units with a new tilt for 500 and leaves in
        // 200, one second in all.
        level.lists.bannerTransitions.add(
            game.engine.timeline.to(b, 500, {.y = middle - 10, .rotation = tilt()}, [this, weak] {
                auto b2 = weak.lock();
                if (!b2) return;
                level.lists.bannerTransitions.add(game.engine.timeline.to(b2, 200, {.y = kBannerTop, .rotation = 0}, [this] {
                    game.gameconfig.groupClean(level.layers.banner);
                    level.layers.banner = game.engine.display.newGroup();
                    level.layers.banner->toFront();
                    // Other banners lost their group with the old layer, so their transitions go
                    // too. One started 400 ms after the first is cut off after about 600 ms.
                    level.lists.bannerTransitions.cancelAll(game.engine.timeline);
                }));
            }));
    }));
}

// Any reason that is not empty gives the reshuffle banner, whatever the text. Next comes a
// completed level, and neither of these asks for bannerstate; only the praise for a move needs it
// "on". With fewer than 3 cascaders nothing is shown or spoken.
void LevelFlow::praise(const std::string& reason) {
    auto& r = game.engine.random;
    const Praise* p = nullptr;
    if (!reason.empty()) {
        // Static because p still points to it after this block ends.
        static constexpr Praise kReshuffle{eng::N_("Reshuffling"), &KeySound::reshuffle};
        p = &kReshuffle;
    } else if (level.status.status == Status::Completed) {
        p = &kCompleted[r.random(1, 4) - 1];
    } else if (game.gameconfig.getAppConfig().bannerstate == "on") {
        if (level.status.cascaders == 3) p = &kThree[r.random(1, 3) - 1];
        else if (level.status.cascaders == 4) p = &kFour[r.random(1, 3) - 1];
        else if (level.status.cascaders >= 5) p = &kFiveOrMore[r.random(1, 3) - 1];
    }
    if (!p) return;
    showbanner(p->banner);
    (game.keysound.*(p->voice))();
}

}  // namespace bp
