// The pause panel: its look, its switches and links, and the two ways it
// ends, resuming the level where it stood or leaving it.
#include "flow/leveloptions.hpp"

#include <iterator>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/mainscreen.hpp"
#include "ui/controls.hpp"

namespace bp {

namespace {
// Opens the pause panel, answers its controls and closes it again. show() clears what is left of
// an earlier panel, pauses the level and builds the controls afresh; a finished press then goes
// from touch() to act(), which tells the controls apart by their id. Both endings pass through
// liftaway(), which sets closing_ so that later presses and the back key are ignored, and do their
// real work once the slide is over. The transitions and timers started here call back into the
// panel, so they are kept in two tracked lists that free() and the destructor cancel.
constexpr double kFadeMs = 500, kSlideMs = 300, kLeaveDelayMs = 500;
constexpr float kAway = -500;     // where the panel and the level slide to
constexpr float kRowsTop = -75;   // the first row of controls, from the panel's centre
constexpr float kRowStep = 52;
constexpr float kButtonSize = 35;
constexpr float kLeftX = -118, kRightX = 22;  // the left buttons and the switches
constexpr float kLinkRoom = 284;              // the widest a link line may be
constexpr float kCardY = 156;                 // the Promotion card, from the panel's centre

// One line of the panel: a button on the left with its caption, and a switch on the right drawn as
// two images. The captions are only marked for translation here; build() looks them up, so they
// follow the language in force when the panel opens.
struct Row {
    const char* image;
    const char* id;
    const char* caption;
    const char* onImage;
    const char* offImage;
    const char* switchId;
    const char* switchCaption;
};
// The order matters: build() pairs these rows by index with its list of setting states. The ids
// must also match the ones act() compares.
const Row kRows[] = {
    {"btnhome.png", "home", eng::N_("Home Screen"), "speakon.png", "speakoff.png", "speaker", eng::N_("All Sound on/off")},
    {"btnlevel.png", "level", eng::N_("Level Screen"), "speakon.png", "speakoff.png", "ambience",
     eng::N_("Music on/off while playing")},
    {"btnrestart.png", "restart", eng::N_("Restart level"), "speakon.png", "speakoff.png", "banner",
     eng::N_("Voice over banners on/off")},
    {"fb.png", "fb", eng::N_("\"Like\" to get Quorvane News."), "lighton.png", "lightoff.png", "hint", eng::N_("Auto Hints on/off")},
};
}  // namespace

// The pending callbacks capture this, so none may run once the panel is gone.
LevelOptions::~LevelOptions() {
    transitions_.cancelAll(game_.engine.timeline);
    timers_.cancelAll(game_.engine.timeline);
}

// Calling this with a panel already up starts over from an empty group. A null `dimmed` is
// accepted: nothing is faded, and the weak pointer then gives null when the level resumes.
void LevelOptions::show(const eng::ObjectPtr& dimmed) {
    free();
    dimmed_ = dimmed;
    if (dimmed) dimmed->alpha = 0.5f;
    game_.flow.pauseforoptions();
    open_ = true;
    build();
}

// Works before the first build too, when group_ is still null. The group itself is kept for the
// next opening, and dimmed_ is left alone because resume() needs it after this call. The loop
// takes child 0 each time and ends only because groupClean removes that child from the group.
void LevelOptions::free() {
    auto& tl = game_.engine.timeline;
    transitions_.cancelAll(tl);
    timers_.cancelAll(tl);
    // groupClean takes the handler off every object marked as a button.
    if (group_)
        while (group_->numChildren() > 0) game_.gameconfig.groupClean(group_->child(0));
    backdrop_.reset();
    panel_.reset();
    switches_.clear();
    open_ = false;
    closing_ = false;
}

// Makes a square button centred on the parent's origin; the caller moves it into place. The id
// decides what a press does in act().
eng::ObjectPtr LevelOptions::button(eng::Group* parent, const std::string& file, float size, const std::string& id) {
    auto b = game_.engine.display.newImage(parent, file, size, size);
    b->id = id;
    b->hasbutton = true;
    b->setTouchHandler([this](const eng::TouchEvent& e) { return touch(e); });
    return b;
}

// `x` is the left edge of the text, while the text object is placed by its centre, hence the half
// width. For a left caption, x is -118 + 17.5 + 5 = -95.5 and the centre -48, so 95 units of text
// end at -0.5, short of the switch that begins at 4.5.
void LevelOptions::label(eng::Group* parent, const std::string& text, float x, float y, float width) {
    eng::TextOptions o;
    o.text = text;
    o.font = game_.gameconfig.getfont()[1];
    o.fontSize = 12;
    o.x = x + width / 2;
    o.y = y;
    o.width = width;
    o.align = eng::TextAlign::Left;
    auto t = game_.engine.display.newEmbossedText(parent, o);
    t->setFillColor(1, 1, 1);
    t->fitHeight = 30;  // two lines beside the button
}

void LevelOptions::build() {
    auto& d = game_.engine.display;
    auto& tl = game_.engine.timeline;
    const AppConfig& cfg = game_.gameconfig.getAppConfig();
    const std::vector<std::string> fonts = game_.gameconfig.getfont();
    if (!group_) group_ = d.newGroup();
    // The level's groups are made anew at every level start: stay above them.
    group_->toFront();

    auto backdrop = d.newRect(group_.get(), 160, 240, 500, 680);
    backdrop->setFillColor(0, 0, 0);
    backdrop->alpha = 0.01f;
    // Nothing under the panel takes a touch while it is open.
    backdrop->setTouchHandler([](const eng::TouchEvent&) { return true; });
    transitions_.add(tl.to(backdrop, kFadeMs, {.alpha = 0.8f}));
    backdrop_ = backdrop;

    // Everything on the panel is placed from its centre, so moving this one group slides the lot.
    // The box reaches from -150 to 150 across and from -200 to 200 down.
    panel_ = d.newGroup(group_.get());
    panel_->x = 160;
    panel_->y = 240;
    eng::Group* p = panel_.get();
    auto box = d.newRect(p, 0, 0, 300, 400);
    box->setFillColor(0.58f, 0.58f, 0.58f);
    box->alpha = 0.8f;
    box->setStrokeColor(1, 1, 1);
    box->strokeWidth = 1;

    eng::TextOptions t;
    t.text = cfg.title + " v" + cfg.appversion;
    t.font = fonts[1];
    t.fontSize = 14;
    t.y = -181;
    d.newEmbossedText(p, t)->setFillColor(1, 1, 1);
    auto rule = d.newLine(p, -140, -166, 140, -166);
    rule->setStrokeColor(1, 1, 1);
    rule->strokeWidth = 1;
    auto close = button(p, "exit.png", 25, "resume");
    close->x = 134;
    close->y = -184;
    close->setFillColor(1, 0.84f, 0);

    auto link = [&](const std::string& text, const std::string& id, float y) {
        // The line stands in a group of its own: a press scales the group,
        // and the narrowing of a long line stays with the text.
        auto control = d.newGroup(p);
        control->y = y;
        eng::TextOptions o;
        o.text = text;
        o.font = fonts[2];
        o.fontSize = 17;
        auto line = d.newEmbossedText(control.get(), o);
        line->setFillColor(1, 1, 1);
        line->fitWidth = kLinkRoom;
        if (line->width() > kLinkRoom) line->xScale = kLinkRoom / line->width();
        control->id = id;
        control->hasbutton = true;
        control->setTouchHandler([this](const eng::TouchEvent& e) { return touch(e); });
    };
    const eng::Catalog& words = game_.engine.catalog;
    // The flags are text, and anything but "T" leaves the link out. The heights are fixed, so a
    // missing link leaves its place empty and moves nothing else.
    if (cfg.showotherapp == "T") link(words.tr("* Check out other challenging Puzzles Apps by Quorvane *"), "otherapp", -141);
    if (cfg.showratelink == "T") link(eng::fill(words.tr("* Review and rate %s *"), {cfg.title}), "rate", -115);

    // Same order as kRows: speaker, ambience, banner, hint.
    const std::string* states[] = {&cfg.soundstate, &cfg.musicstate, &cfg.bannerstate, &cfg.hintstate};
    for (size_t k = 0; k < std::size(kRows); ++k) {
        const Row& r = kRows[k];
        // The four rows stand at -75, -23, 29 and 81.
        const float y = kRowsTop + kRowStep * static_cast<float>(k);
        auto left = button(p, r.image, kButtonSize, r.id);
        left->x = kLeftX;
        left->y = y;
        label(p, game_.engine.catalog.tr(r.caption), kLeftX + kButtonSize / 2 + 5, y, 95);
        // Both images lie on the same spot, and showswitch() leaves just one visible. It must run
        // after both are stored, since it reads them from the map.
        SwitchImages& s = switches_[r.switchId];
        s.on = button(p, r.onImage, kButtonSize, r.switchId);
        s.off = button(p, r.offImage, kButtonSize, r.switchId);
        for (const auto& img : {s.on, s.off}) {
            img->x = kRightX;
            img->y = y;
        }
        showswitch(r.switchId, *states[k]);
        label(p, game_.engine.catalog.tr(r.switchCaption), kRightX + kButtonSize / 2 + 5, y, 100);
    }

    Promotions& promo = game_.promotions;
    if (promo.showInEndlevelChoose()) {
        const eng::TouchHandler handler = [this](const eng::TouchEvent& e) { return touch(e); };
        // The card's controls report to the same touch(), which is how "promote" and
        // "closepromote" reach act(). A null card is simply not shown.
        if (eng::GroupPtr card = promo.parseObj(*p, 0, kCardY, handler)) game_.gameconfig.popdot(transitions_, card);
    }

    game_.gameconfig.popdown(transitions_, panel_);
    // A ring shown on the level moves into the panel, onto its close button.
    game_.engine.keyfocus.scope(group_, close);
}

// Any state other than "on" shows the off image. An unknown id is ignored; find() is used so that
// it does not add an entry with null images.
void LevelOptions::showswitch(const std::string& id, const std::string& state) {
    auto it = switches_.find(id);
    if (it == switches_.end()) return;
    it->second.on->isVisible = state == "on";
    it->second.off->isVisible = state != "on";
}

// Without this test a back key on a closed panel would reach liftaway() with backdrop_ already
// null.
void LevelOptions::back() {
    if (!open_ || closing_) return;
    game_.keysound.select();
    resume();
}

bool LevelOptions::touch(const eng::TouchEvent& e) {
    // pressEnded comes first so that it sees every event, even while the panel is closing;
    // closing_ only holds back the action.
    if (pressEnded(game_.engine.input, e, 1.2f) && !closing_) act(e.target);
    return true;
}

void LevelOptions::act(const eng::ObjectPtr& control) {
    KeySound& ks = game_.keysound;
    const AppConfig& cfg = game_.gameconfig.getAppConfig();
    const std::string id = control->id;
    if (id == "promote" || id == "closepromote") {
        game_.promotions.exec(control);
    } else if (id == "resume") {
        ks.select();
        resume();
    } else if (id == "home" || id == "level" || id == "restart") {
        ks.select();
        leave(control);
    } else if (id == "speaker") {
        // The call changes the setting and returns the state to show, so the image follows the
        // setting and not a count of presses. The other three switches work the same way.
        showswitch(id, ks.mute());
    } else if (id == "ambience") {
        showswitch(id, ks.muteMusic());
    } else if (id == "banner") {
        showswitch(id, ks.bannermute());
    } else if (id == "hint") {
        showswitch(id, ks.hintmute());
    } else if (id == "otherapp") {
        openlink(game_, cfg.otherappurl, eng::N_("Internet connectivity is required to see Quorvane' Apps"));
    } else if (id == "fb") {
        openlink(game_, cfg.fbpage, eng::N_("Internet connectivity is required to Like Quorvane' FB Page"));
    } else if (id == "rate") {
        openratelink(game_);
    }
}

// closing_ stays set until free() clears it, which both callers do in or after `then`. The
// cancelling must come before the new slide is added, or it would cancel that slide as well.
void LevelOptions::liftaway(std::function<void()> then) {
    closing_ = true;
    backdrop_->isVisible = false;
    // The drop may still be running: it must not pull the panel back down.
    transitions_.cancelAll(game_.engine.timeline);
    transitions_.add(game_.engine.timeline.to(panel_, kSlideMs, {.y = kAway}, std::move(then)));
}

void LevelOptions::resume() {
    liftaway([this] {
        // Freed first, so shown() is already false when the level resumes.
        free();
        if (auto d = dimmed_.lock()) d->alpha = 1;
        game_.flow.resumefromoptions();
    });
}

// The id is copied before it is cleared, as it still has to choose the destination. With its id
// empty, the pressed control matches no branch in act().
void LevelOptions::leave(const eng::ObjectPtr& pressed) {
    const std::string id = pressed->id;
    pressed->id.clear();
    liftaway([this, id] {
        auto& tl = game_.engine.timeline;
        transitions_.add(tl.to(panel_, kSlideMs, {.x = kAway}));
        for (const eng::GroupPtr& g : game_.flow.getlevelgroups()) transitions_.add(tl.to(g, kSlideMs, {.x = kAway}));
        // The timer starts together with the sideways slides, so its 500 ms outlast their 300.
        // With the lift before them, the level changes about 800 ms after the press, and the panel
        // counts as shown until then.
        timers_.add(tl.timer(kLeaveDelayMs, [this, id](const eng::TimerEvent&) {
            free();
            Level& level = game_.level;
            // Only "home", "level" and "restart" get here, so the last branch is the restart.
            if (id == "home") {
                level.free();
                game_.mainscreen.show();
            } else if (id == "level") {
                level.free();
                game_.choosemain.show();
            } else {
                // Copies: the restart puts the status back to its initial values first.
                const std::string mode = level.getlevelstatus().levelmode;
                const int position = level.getlevelstatus().levelid;
                level.jumpstart(mode, position);
            }
        }));
    });
}

}  // namespace bp
