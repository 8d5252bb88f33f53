// Keyboard play on the menus: the focus ring steps over the controls a tap
// would reach, and Enter presses the focused one.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "app/gameconfig.hpp"
#include "app/progress_store.hpp"
#include "engine/files.hpp"
#include "engine/json.hpp"
#include "engine/keyfocus.hpp"
#include "promo/about.hpp"
#include "promo/howto.hpp"
#include "screens/exitdialog.hpp"
#include "tests/game/menu_fixture.hpp"

namespace {

using menu_testing::MenuTest;

class KeyboardTest : public MenuTest {
protected:
    void press(const std::string& key) {
        engine().key(key, eng::KeyEvent::Phase::Down);
        advance(20);
        engine().key(key, eng::KeyEvent::Phase::Up);
        advance(20);
    }
    std::string focusedId() {
        const eng::ObjectPtr f = engine().keyfocus.focused();
        return f ? f->id : "(none)";
    }
    // The ids the focus visits pressing `key` this many times.
    std::vector<std::string> walk(const std::string& key, int times) {
        std::vector<std::string> ids;
        for (int i = 0; i < times; ++i) {
            press(key);
            ids.push_back(focusedId());
        }
        return ids;
    }
};

TEST_F(KeyboardTest, TabReadsTheMenuInOrderAndArrowsGoToTheNearestControlThatWay) {
    toMenu();
    EXPECT_EQ(walk("tab", 9), (std::vector<std::string>{"exit", "speaker", "language", "fb", "menu", "howto", "about",
                                                        "moregames", "exit"}));
    EXPECT_EQ(walk("backtab", 1), std::vector<std::string>{"moregames"});
    // From the speaker down the middle to Play, then the rows below it.
    walk("tab", 2);
    EXPECT_EQ(focusedId(), "speaker");
    EXPECT_EQ(walk("down", 4), (std::vector<std::string>{"menu", "howto", "about", "about"}));
    EXPECT_EQ(walk("right", 2), (std::vector<std::string>{"moregames", "moregames"}));
    EXPECT_EQ(walk("up", 3), (std::vector<std::string>{"howto", "menu", "language"}));  // the language choice is above Play
    walk("down", 1);
    // The ring is drawn beside the focused control, in its group.
    const eng::ObjectPtr play = menu("menu");
    const auto& siblings = play->parent()->children();
    EXPECT_EQ(siblings.back()->kind(), eng::ObjectKind::RoundedRect);
    EXPECT_FLOAT_EQ(siblings.back()->x, play->x);
}

TEST_F(KeyboardTest, EnterPressesTheFocusedControlAndADialogKeepsTheFocusToItself) {
    toMenu();
    walk("tab", 1);
    EXPECT_EQ(focusedId(), "exit");
    press("enter");
    advance(500);
    ASSERT_TRUE(game().exitdialog.shown());
    // Only the dialog's two answers are offered while it is open.
    std::vector<std::string> ids;
    for (const auto& c : engine().keyfocus.controls()) ids.push_back(c.object->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"OK", "CANCEL"}));
    // The ring came along, onto the answer that keeps the game.
    EXPECT_EQ(focusedId(), "CANCEL");
    EXPECT_EQ(walk("left", 1), std::vector<std::string>{"OK"});
    EXPECT_EQ(walk("right", 1), std::vector<std::string>{"CANCEL"});
    press("enter");
    advance(500);
    EXPECT_FALSE(game().exitdialog.shown());
    EXPECT_FALSE(engine().system.exitRequested());
    // Back on the menu: Play by the keyboard opens the mode selection.
    while (focusedId() != "menu") press("tab");
    press("space");
    advance(1200);
    EXPECT_EQ(game().shownScreen(), "choosemain");
}

TEST_F(KeyboardTest, TheAboutAndHowToPanelsKeepTheFocusToThemselves) {
    for (const char* which : {"about", "howto"}) {
        SCOPED_TRACE(which);
        toMenu();
        tap(*menu(which));
        advance(700);
        const eng::GroupPtr panel = std::string(which) == "about" ? game().about.group() : game().howto.group();
        ASSERT_TRUE(panel);
        const auto controls = engine().keyfocus.controls();
        EXPECT_FALSE(controls.empty());
        for (const auto& c : controls) {
            bool inside = false;
            for (const eng::DisplayObject* o = c.object.get(); o && !inside; o = o->parent()) inside = o == panel.get();
            EXPECT_TRUE(inside) << "a control behind the panel: " << c.object->id;
        }
        relaunch();
    }
}

// About and How to Play: the back key closes them as their close buttons
// do, and those buttons lie wholly inside the screen.
TEST_F(KeyboardTest, BackClosesTheAboutAndHowToPanelsWhoseCloseButtonsAreOnScreen) {
    for (const char* which : {"about", "howto"}) {
        SCOPED_TRACE(which);
        toMenu();
        tap(*menu(which));
        advance(700);
        const eng::GroupPtr panel = std::string(which) == "about" ? game().about.group() : game().howto.group();
        ASSERT_TRUE(panel);
        const eng::ObjectPtr close = find(panel, "mainmenu");
        ASSERT_TRUE(close);
        const eng::Vec2 a = close->localToContent(-close->width() / 2, -close->height() / 2);
        const eng::Vec2 z = close->localToContent(close->width() / 2, close->height() / 2);
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(z.x, eng::kContentWidth);
        EXPECT_LE(z.y, eng::kContentHeight);
        const int selects = played("select.mp3");
        key("back");
        advance(400);
        EXPECT_EQ(game().shownScreen(), "mainscreen");
        EXPECT_FALSE(config().modaled);
        EXPECT_EQ(played("select.mp3"), selects + 1);
        EXPECT_FALSE(game().exitdialog.shown());
        relaunch();
    }
}

// The script in tests/game/scripts/keyboard_win.txt: no tap, no swipe, from
// the main menu through level 8 to its level-complete popup and home.
TEST_F(KeyboardTest, AKeyboardOnlyRunPlaysALevelFromTheMenuToItsEndPopup) {
    namespace fs = std::filesystem;
    const std::string root = (fs::path(testing_support::assetsDir()) / "..").lexically_normal();
    // A returning player with levels 1 to 8 of mode "3" open.
    auto seed = eng::parseJson(eng::Files::readPath(testing_support::assetsDir() + "/levels.json").value_or(""));
    ASSERT_TRUE(seed.ok);
    for (int n = 1; n <= 8; ++n) seed.value["3"][std::to_string(n)]["unlocked"] = "T";
    ASSERT_TRUE(eng::Files::writePathAtomic(documentsFile("levels.json"), seed.value.dump()));
    relaunch();
    // Outputs into the documents folder, the board from the source folder; no pointer at all.
    std::istringstream in(eng::Files::readPath(root + "/tests/game/scripts/keyboard_win.txt").value_or(""));
    std::string script;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string at, ms, verb, file;
        if (words >> at >> ms >> verb && at == "at") {
            EXPECT_TRUE(verb == "key" || verb == "shot" || verb == "dump" || verb == "board" || verb == "quit") << line;
            if (words >> file && verb != "key")
                line = at + " " + ms + " " + verb + " " +
                       (verb == "board" ? root + "/" + file : documentsFile(fs::path(file).filename()));
        }
        script += line + "\n";
    }
    std::string error;
    ASSERT_TRUE(engine().loadScript(script, &error)) << error;
    ASSERT_TRUE(startGame());
    EXPECT_EQ(engine().run(), 0);
    EXPECT_EQ(engine().scriptErrors(), 0);
    auto dump = [&](const std::string& name) {
        return eng::parseJson(eng::Files::readPath(documentsFile("brindlepop-keys-" + name + ".json")).value_or("")).value;
    };
    const nlohmann::json picked = dump("03-picked");
    EXPECT_EQ(picked["status"]["levelid"], 8);
    EXPECT_EQ(picked["status"]["status"], "playing");
    const nlohmann::json won = dump("04-completed");
    EXPECT_EQ(won["screen"], "level");
    EXPECT_EQ(won["status"]["levelmode"], "3");
    EXPECT_EQ(won["status"]["status"], "completed");
    EXPECT_EQ(dump("05-home")["screen"], "mainscreen");
    EXPECT_EQ(game().progress.openLevelMenuStats()["3"]["9"]["unlocked"], "T");
}

// An alert hears every key: Enter, Space or a pad's A answer its first
// button, the arrows and Tab reach the second, back dismisses it; the screen
// under it hears none of them, and the focus goes back where it was.
TEST_F(KeyboardTest, AnAlertIsAnsweredByKeysAndGivesTheFocusBack) {
    struct Case {
        std::vector<std::string> keys;
        int choice;
    } cases[] = {
        {{"enter"}, 1}, {{"space"}, 1}, {{"right", "enter"}, 2}, {{"tab", "space"}, 2},
        {{"tab", "tab", "enter"}, 1}, {{"back"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.front() + " ... (" + std::to_string(c.keys.size()) + " keys)");
        toMenu();
        // The ring shown on the menu moves onto the alert's first button.
        while (focusedId() != "speaker") press("tab");
        int answer = -1;
        engine().system.showAlert("Notification", "A question", {"Yes", "No"}, [&](int i) { answer = i; });
        for (const auto& k : c.keys) press(k);
        advance(500);
        EXPECT_EQ(answer, c.choice);
        EXPECT_FALSE(engine().system.alertOpen());
        EXPECT_EQ(focusedId(), "speaker");
        EXPECT_EQ(config().soundstate, "on") << "the menu's focused switch heard a key";
        EXPECT_EQ(game().shownScreen(), "mainscreen");
        relaunch();
    }
    // The offline notice of a link, opened and answered by the keyboard alone.
    toMenu();
    while (focusedId() != "fb") press("tab");
    press("enter");
    advance(300);
    ASSERT_TRUE(engine().system.alertOpen());
    EXPECT_EQ(engine().system.currentAlert()->title, "Notification");
    press("enter");
    EXPECT_FALSE(engine().system.alertOpen());
    EXPECT_EQ(focusedId(), "fb");
}

TEST(KeyNames, ScriptsTakeEveryKeyTheGameKnowsAndNoOther) {
    for (const char* k : {"back", "menu", "left", "right", "up", "down", "tab", "backtab", "enter", "space"}) {
        EXPECT_TRUE(eng::isKeyName(k)) << k;
        EXPECT_EQ(eng::parseScript(std::string("at 5 key ") + k + "\n").error, "") << k;
    }
    EXPECT_NE(eng::parseScript("at 5 key escape\n").error, "");
}

}  // namespace
