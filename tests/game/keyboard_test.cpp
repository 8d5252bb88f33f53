// Keyboard play on the menus: the focus ring steps over the controls a tap
// would reach, and Enter presses the focused one.
#include <gtest/gtest.h>

#include <vector>

#include "engine/keyfocus.hpp"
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
    EXPECT_EQ(walk("tab", 8), (std::vector<std::string>{"exit", "speaker", "fb", "menu", "howto", "about", "moregames",
                                                        "exit"}));
    EXPECT_EQ(walk("backtab", 1), std::vector<std::string>{"moregames"});
    // From the speaker down the middle to Play, then the rows below it.
    walk("tab", 2);
    EXPECT_EQ(focusedId(), "speaker");
    EXPECT_EQ(walk("down", 4), (std::vector<std::string>{"menu", "howto", "about", "about"}));
    EXPECT_EQ(walk("right", 2), (std::vector<std::string>{"moregames", "moregames"}));
    EXPECT_EQ(walk("up", 3), (std::vector<std::string>{"howto", "menu", "speaker"}));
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
    EXPECT_EQ(walk("right", 1), std::vector<std::string>{"OK"});  // the first key shows the focus
    EXPECT_EQ(walk("right", 1), std::vector<std::string>{"CANCEL"});
    press("enter");
    advance(500);
    EXPECT_FALSE(game().exitdialog.shown());
    // Back on the menu: Play by the keyboard opens the mode selection.
    while (focusedId() != "menu") press("tab");
    press("space");
    advance(1200);
    EXPECT_EQ(game().shownScreen(), "choosemain");
}

TEST(KeyNames, ScriptsTakeEveryKeyTheGameKnowsAndNoOther) {
    for (const char* k : {"back", "menu", "left", "right", "up", "down", "tab", "backtab", "enter", "space"}) {
        EXPECT_TRUE(eng::isKeyName(k)) << k;
        EXPECT_EQ(eng::parseScript(std::string("at 5 key ") + k + "\n").error, "") << k;
    }
    EXPECT_NE(eng::parseScript("at 5 key escape\n").error, "");
}

}  // namespace
