// The level selection: the pages' grids, locked and open boxes, best
// scores, arrows and the page indicator, the slides and the input flag, and
// the level started by a tap.
#include "app/progress_store.hpp"
#include "board/level.hpp"
#include "board/levels.hpp"
#include "flow/level_flow.hpp"
#include <filesystem>

#include "engine/files.hpp"
#include "app/language.hpp"
#include "levelgen/maker.hpp"
#include "screens/choosemain.hpp"
#include "screens/levelchoose.hpp"
#include "screens/mainscreen.hpp"
#include "tests/game/menu_fixture.hpp"

namespace {

using menu_testing::MenuTest;

class LevelChooseTest : public MenuTest {
protected:
    bp::LevelChoose& screen() { return game().levelchoose; }
    // The level boxes of the page shown, in order (the promotion card would come after them).
    std::vector<eng::ObjectPtr> boxes() {
        std::vector<eng::ObjectPtr> out;
        for (const auto& c : screen().pageGroup()->children())
            if (c->kind() == eng::ObjectKind::Group && static_cast<eng::Group&>(*c).numChildren() >= 2) out.push_back(c);
        return out;
    }
    std::vector<std::string> textsOf(const eng::ObjectPtr& box) {
        std::vector<std::string> out;
        for (const auto& c : static_cast<eng::Group&>(*box).children())
            if (c->kind() == eng::ObjectKind::Text) out.push_back(textOf(c));
        return out;
    }
    // Writes one level's progress in a mode into levels.json.
    void setProgress(const std::string& mode, int level, long long score, const char* unlocked) {
        nlohmann::json store = game().progress.openLevelMenuStats();
        store[mode][std::to_string(level)] = {{"score", score}, {"unlocked", unlocked}};
        ASSERT_TRUE(engine().files.write("levels.json", store.dump()));
    }
    // Shows a page at once (no slide from the mode selection).
    void page(const std::string& mode, int n) {
        screen().show(mode, n, "right");
        advance(250);
    }
    bool hasArrow(const char* file) {
        for (const auto& c : screen().frameGroup()->children())
            if (c->kind() == eng::ObjectKind::Image && static_cast<eng::Image&>(*c).file == file) return true;
        return false;
    }
};

TEST_F(LevelChooseTest, PagesHoldTheirLevelsOnAGridOfFiveColumns) {
    ASSERT_TRUE(startGame());
    struct Page {
        int page;
        size_t boxes;
        bool left, right;
    };
    for (const Page& p : {Page{1, 25, false, true}, Page{2, 25, true, true}, Page{3, 10, true, false}}) {
        SCOPED_TRACE(p.page);
        page("3", p.page);
        const auto b = boxes();
        ASSERT_EQ(b.size(), p.boxes);
        // The page rests 5 units left of its place; the grid inside is as drawn.
        EXPECT_FLOAT_EQ(screen().pageGroup()->x, -5);
        EXPECT_FLOAT_EQ(b[0]->x, 40);
        EXPECT_FLOAT_EQ(b[0]->y, 52);
        EXPECT_FLOAT_EQ(b[4]->x, 40 + 63 * 4);
        EXPECT_FLOAT_EQ(b[5]->x, 40);
        EXPECT_FLOAT_EQ(b[5]->y, 52 + 63);
        EXPECT_FLOAT_EQ(b.back()->y, 52 + 63.0f * static_cast<float>((p.boxes - 1) / 5));
        EXPECT_EQ(hasArrow("leftarrow.png"), p.left);
        EXPECT_EQ(hasArrow("rightarrow.png"), p.right);
        // The indicator: this page's number over its dot, and the dots up to it white.
        std::vector<float> dots;
        for (const auto& c : screen().frameGroup()->children())
            if (c->kind() == eng::ObjectKind::Circle) dots.push_back(c->fill.r);
        ASSERT_EQ(dots.size(), 3u);
        for (int d = 1; d <= 3; ++d) EXPECT_FLOAT_EQ(dots[static_cast<size_t>(d - 1)], d <= p.page ? 1 : 0);
        eng::Text* number = findText(std::to_string(p.page));
        ASSERT_TRUE(number);
    }
}

TEST_F(LevelChooseTest, TheHeadingNamesTheModeAsTheLevelSelectionCallsIt) {
    ASSERT_TRUE(startGame());
    for (const auto& [mode, label] : std::vector<std::pair<std::string, std::string>>{
             {"1", "Relaxed"}, {"2", "Easy"}, {"3", "Medium"}, {"4", "Hard"}, {"5", "Expert"}}) {
        page(mode, 1);
        EXPECT_TRUE(findText(label + " Mode : Choose level box.")) << mode;
    }
}

TEST_F(LevelChooseTest, OpenBoxesShowNumberAndBestScoreLockedOnesNeither) {
    ASSERT_TRUE(startGame());
    setProgress("3", 1, 12345, "T");
    setProgress("3", 2, 0, "T");
    setProgress("3", 3, 500, "F");  // a score without the key: still locked
    page("3", 1);
    const auto b = boxes();
    EXPECT_EQ(textsOf(b[0]), (std::vector<std::string>{"1", "12,345"}));
    EXPECT_TRUE(b[0]->hasTouchHandler());
    EXPECT_EQ(textsOf(b[1]), std::vector<std::string>{"2"});
    EXPECT_TRUE(b[1]->hasTouchHandler());
    EXPECT_TRUE(textsOf(b[2]).empty());
    EXPECT_FALSE(b[2]->hasTouchHandler());
    EXPECT_FLOAT_EQ(b[2]->alpha, 0.5f);
    tap(*b[2]);
    advance(300);
    EXPECT_EQ(game().shownScreen(), "levelchoose");
    EXPECT_EQ(played("select.mp3"), 0);
}

// A locked box carries a padlock (a picture at both sizes); an open one none.
TEST_F(LevelChooseTest, LockedBoxesCarryAPadlock) {
    ASSERT_TRUE(startGame());
    setProgress("3", 2, 0, "T");
    setProgress("3", 3, 0, "F");
    page("3", 1);
    auto padlocked = [](const eng::ObjectPtr& box) {
        for (const auto& c : static_cast<eng::Group&>(*box).children())
            if (c->kind() == eng::ObjectKind::Image && static_cast<eng::Image&>(*c).file == "lock.png") return true;
        return false;
    };
    const auto b = boxes();
    EXPECT_FALSE(padlocked(b[0]));
    EXPECT_FALSE(padlocked(b[1]));
    EXPECT_TRUE(padlocked(b[2]));
    EXPECT_TRUE(padlocked(b[24]));
    for (const char* file : {"/images/lock.png", "/images/lock@2x.png"})
        EXPECT_TRUE(std::filesystem::exists(testing_support::assetsDir() + file)) << file;
}

TEST_F(LevelChooseTest, ALevelPastTheEndOfTheTableIsNeverStarted) {
    ASSERT_TRUE(startGame());
    // The full table fills all three pages: a store entry past it gets no box.
    setProgress("3", game().levels.count() + 1, 0, "T");
    page("3", 3);
    EXPECT_EQ(boxes().size(), 10u);

    // A table shorter than the pages: the store still names the levels past its end.
    std::vector<bp::LevelRecord> shorter = game().levels.list();
    shorter.resize(17);
    game().levels.replaceTable(shorter);
    const int past = game().levels.count() + 1;
    setProgress("3", past, 0, "T");  // a store written for a bigger table
    page("3", 1);
    const auto b = boxes();
    const auto& box = b[static_cast<size_t>(past - 1)];
    EXPECT_FALSE(box->hasTouchHandler());
    tap(*box);
    advance(300);
    EXPECT_EQ(game().shownScreen(), "levelchoose");
}

TEST_F(LevelChooseTest, ArrowsSlideThePagesTheWayTheyPoint) {
    toLevels(3);
    tap(292, 355);  // the right arrow
    advance(100);
    EXPECT_GT(screen().pageGroup()->x, -320);
    EXPECT_LT(screen().pageGroup()->x, -5);  // page 1 leaves to the left
    advance(120);
    EXPECT_EQ(screen().page(), 2);
    EXPECT_GT(screen().pageGroup()->x, 0);  // page 2 comes in from the right
    advance(200);
    EXPECT_FLOAT_EQ(screen().pageGroup()->x, -5);
    tap(20, 355);  // the left arrow
    advance(100);
    EXPECT_GT(screen().pageGroup()->x, 0);  // page 2 leaves to the right
    advance(320);
    EXPECT_EQ(screen().page(), 1);
    EXPECT_FLOAT_EQ(screen().pageGroup()->x, -5);
}

TEST_F(LevelChooseTest, TapsDuringTheSlideOutDoNothingTapsDuringTheSlideInAct) {
    toLevels(3);
    tap(292, 355);  // to page 2
    advance(50);
    EXPECT_FALSE(screen().inputOn());
    tap(40, 440);  // home, during the slide-out
    advance(200);
    ASSERT_EQ(screen().page(), 2);
    EXPECT_TRUE(screen().inputOn());  // page 2 sliding in
    EXPECT_EQ(game().shownScreen(), "levelchoose");
    tap(40, 440);  // home, during the slide-in
    advance(300);
    EXPECT_EQ(game().shownScreen(), "mainscreen");
}

// The back key (and the menu key) go back to the mode selection, never out
// of the game; during a slide they wait for the page that comes in.
TEST_F(LevelChooseTest, BackGoesToTheModeSelection) {
    for (const char* name : {"back", "menu"}) {
        SCOPED_TRACE(name);
        toLevels(2);
        key(name);
        EXPECT_FALSE(screen().inputOn()) << "the page slides out";
        advance(700);
        EXPECT_EQ(game().shownScreen(), "choosemain");
        EXPECT_FALSE(engine().system.exitRequested());
        relaunch();
    }
    toLevels(2);
    tap(292, 355);  // to page 2
    advance(50);
    key("back");  // during the slide-out: nothing
    advance(200);
    EXPECT_EQ(screen().page(), 2);
    EXPECT_EQ(game().shownScreen(), "levelchoose");
    key("back");
    advance(700);
    EXPECT_EQ(game().shownScreen(), "choosemain");
}

TEST_F(LevelChooseTest, ATapOnAnOpenBoxStartsThatLevelAndAWinOpensTheNext) {
    toLevels(3);
    auto b = boxes();
    ASSERT_FALSE(b[1]->hasTouchHandler());
    tap(*b[0]);
    advance(250);
    EXPECT_FALSE(screen().shown());
    EXPECT_EQ(game().shownScreen(), "level");
    EXPECT_EQ(game().level.status.levelmode, "3");
    EXPECT_EQ(game().level.status.levelid, 1);

    // The level is won (its result saved as the level-complete popup saves it), then home.
    game().progress.UpdateLevelCompletion("3", 1, 4200);
    game().level.free();
    game().mainscreen.show();
    advance(1600);
    tap(*menu("menu"));
    advance(1200);
    tap(*game().choosemain.group()->child(3));
    advance(700);
    b = boxes();
    EXPECT_EQ(textsOf(b[0]), (std::vector<std::string>{"1", "4,200"}));
    ASSERT_TRUE(b[1]->hasTouchHandler());
    tap(*b[1]);
    advance(250);
    EXPECT_EQ(game().level.status.levelid, 2);
}

// Every text under a group, depth first.
void textsUnder(const eng::GroupPtr& g, std::vector<std::string>& out) {
    for (const auto& c : g->children()) {
        if (c->kind() == eng::ObjectKind::Text) out.push_back(static_cast<eng::Text&>(*c).text);
        if (c->kind() == eng::ObjectKind::Group) textsUnder(std::static_pointer_cast<eng::Group>(c), out);
    }
}

TEST_F(LevelChooseTest, PastLevelSixtyAPageOfGeneratedLevelsOpensOneAtATime) {
    ASSERT_TRUE(startGame());
    page("3", 3);
    EXPECT_FALSE(hasArrow("rightarrow.png")) << "nothing past 60 before it is won";
    // Level 60 won in Medium, as the level-complete popup records it.
    game().progress.UpdateLevelCompletion("3", 60, 9000);
    page("3", 3);
    ASSERT_TRUE(hasArrow("rightarrow.png"));
    page("3", 4);
    auto b = boxes();
    ASSERT_EQ(b.size(), 25u);
    ASSERT_TRUE(b[0]->hasTouchHandler()) << "61 is open";
    EXPECT_FALSE(b[1]->hasTouchHandler()) << "62 is not, until 61 is won";
    EXPECT_EQ(textsOf(b[0]).at(0), "61");
    // A tap asks for the level; it shows how far it is and starts once made.
    tap(*b[0]);
    advance(100);
    EXPECT_EQ(game().shownScreen(), "levelchoose");
    EXPECT_NE(textsOf(b[0]).at(1), "") << "how far it is";
    game().levelmaker.finishAll();
    advance(300);
    EXPECT_EQ(game().shownScreen(), "level");
    EXPECT_EQ(game().level.status.levelid, 61);
    EXPECT_EQ(game().level.status.levelcaption, "61");
    // Won, it records its best and opens 62; the popup's next button waits for 62 to be made.
    game().levelmaker.finishAll();
    EXPECT_EQ(game().progress.HasNextLevel(61), std::optional<int>(62));
    game().progress.UpdateLevelCompletion("3", 61, 5100);
    game().level.free();
    page("3", 4);
    b = boxes();
    EXPECT_EQ(textsOf(b[0]), (std::vector<std::string>{"61", "5,100"}));
    EXPECT_TRUE(b[1]->hasTouchHandler());
}

TEST_F(LevelChooseTest, TheDailyPuzzleIsOneTapAwayAndKeepsItsDaysBest) {
    ASSERT_TRUE(startGame());
    game().levelmaker.setClock([] { return int64_t{20821} * 86400 + 3600; });  // 2027-01-03, 01:00 UTC
    page("2", 1);
    auto daily = find(screen().frameGroup(), "daily");
    ASSERT_TRUE(daily);
    tap(*daily);
    advance(100);
    EXPECT_EQ(game().shownScreen(), "levelchoose") << "made first";
    game().levelmaker.finishAll();
    advance(300);
    ASSERT_EQ(game().shownScreen(), "level");
    const bp::LevelStatus& s = game().level.status;
    EXPECT_EQ(s.levelmode, "3") << "the daily puzzle is played in Medium from every mode";
    EXPECT_EQ(s.levelcaption, "Jan 3");
    std::vector<std::string> intro;
    textsUnder(game().level.layers.intro, intro);
    ASSERT_FALSE(intro.empty());
    EXPECT_EQ(intro[0], "Daily Jan 3");
    EXPECT_EQ(game().progress.HasNextLevel(s.levelid), std::nullopt) << "no next level after a daily puzzle";

    // Its win goes to the day's best and the days in a row, not to a mode.
    const nlohmann::json before = game().progress.openLevelMenuStats();
    game().progress.UpdateLevelCompletion(s.levelmode, s.levelid, 7300);
    nlohmann::json after = game().progress.openLevelMenuStats();
    EXPECT_EQ(after["daily"]["best"]["2027-01-03"], 7300);
    after.erase("daily");
    EXPECT_EQ(after, before);
    game().level.free();
    page("2", 1);
    std::vector<std::string> frame;
    textsUnder(screen().frameGroup(), frame);
    EXPECT_NE(std::find(frame.begin(), frame.end(), "Best 7,300"), frame.end());
    EXPECT_NE(std::find(frame.begin(), frame.end(), "1 day in a row"), frame.end());
}

TEST_F(LevelChooseTest, DaysAndScoresAreWrittenInThePlayersLanguage) {
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(bp::useLanguage(game(), "de"));
    game().levelmaker.setClock([] { return int64_t{20821} * 86400 + 3600; });  // 2027-01-03
    game().progress.UpdateLevelCompletion("3", 1, 21250);
    page("3", 1);
    EXPECT_EQ(textsOf(boxes()[0]), (std::vector<std::string>{"1", "21.250"}));
    tap(*find(screen().frameGroup(), "daily"));
    game().levelmaker.finishAll();
    advance(400);
    ASSERT_EQ(game().shownScreen(), "level");
    std::vector<std::string> intro, hud;
    textsUnder(game().level.layers.intro, intro);
    ASSERT_FALSE(intro.empty());
    EXPECT_EQ(intro[0], "Tagesrätsel 3. Jan.");
    textsUnder(game().flow.state.boxes.level, hud);
    EXPECT_NE(std::find(hud.begin(), hud.end(), "Level 3. Jan."), hud.end()) << ::testing::PrintToString(hud);
    // The end popups name it by its day too, not by its position among the days.
    game().flow.showgameoverpopup("Keine Züge mehr.");
    std::vector<std::string> popup;
    textsUnder(game().level.layers.endpopup, popup);
    EXPECT_NE(std::find(popup.begin(), popup.end(), "Tagesrätsel 3. Jan."), popup.end()) << ::testing::PrintToString(popup);
}

}  // namespace
