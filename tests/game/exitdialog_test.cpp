// The exit dialog: its texts, its modal marks, "[ No ]" and "[ Quit Please ]".
#include <set>

#include "engine/files.hpp"
#include "screens/exitdialog.hpp"
#include "tests/game/menu_fixture.hpp"

namespace {

using menu_testing::MenuTest;

class ExitDialogTest : public MenuTest {
protected:
    eng::ObjectPtr button(const std::string& id) { return find(game().exitdialog.group(), id); }
    std::string question() { return textOf(game().exitdialog.group()->child(1)); }
};

TEST_F(ExitDialogTest, AsksEitherQuestionAndNamesTheGame) {
    relaunch({{"title", "Candy Mill"}});
    toMenu();
    std::set<std::string> asked;
    for (int i = 0; i < 12; ++i) {
        game().exitdialog.show();
        asked.insert(question());
    }
    EXPECT_EQ(asked, (std::set<std::string>{"Oh! Come on quit already ?", "Are you sure ?"}));
    EXPECT_TRUE(findText("Quit Candy Mill ?"));
    EXPECT_EQ(textOf(button("OK")), "[ Quit Please ]");
    EXPECT_EQ(textOf(button("CANCEL")), "[ No ]");
    // One dialog, however often it was opened.
    int dialogs = 0;
    for (const auto& c : engine().display.stage()->children()) dialogs += c == game().exitdialog.group();
    EXPECT_EQ(dialogs, 1);
    int quits = 0;
    for (eng::Text* t : texts()) quits += t->text == "[ Quit Please ]";
    EXPECT_EQ(quits, 1);
}

TEST_F(ExitDialogTest, PopsInFromTheMiddle) {
    toMenu();
    tap(*menu("exit"));
    const auto& g = game().exitdialog.group();
    EXPECT_LT(g->xScale, 1.2f);
    EXPECT_FLOAT_EQ(g->x, 160);
    EXPECT_FLOAT_EQ(g->y, 240);
    advance(300);
    EXPECT_FLOAT_EQ(g->xScale, 1);
    // The buttons sit 45 below the centre, at x 100 and 250.
    EXPECT_EQ(button("OK")->localToContent(0, 0).x, 100);
    EXPECT_EQ(button("CANCEL")->localToContent(0, 0).y, 285);
}

TEST_F(ExitDialogTest, NoClosesItAndTheMenuTakesTapsAgain) {
    toMenu();
    tap(*menu("exit"));
    advance(300);
    tap(*button("CANCEL"));
    EXPECT_FALSE(game().exitdialog.shown());
    EXPECT_FALSE(config().modaled);
    EXPECT_EQ(config().modaledwindow, "");
    EXPECT_FALSE(engine().system.exitRequested());
    tap(*menu("menu"));
    advance(500);
    EXPECT_EQ(game().shownScreen(), "choosemain");
}

TEST_F(ExitDialogTest, QuitPleaseEndsTheRunThroughTheEngineWithTheSettingsKept) {
    toMenu();
    tap(*menu("speaker"));  // a setting written during the run
    const std::string settings = eng::Files::readPath(documentsFile("settings.json")).value_or("");
    tap(*menu("exit"));
    advance(300);
    // The quit is taken on the touch's end only.
    const eng::Vec2 at = button("OK")->localToContent(0, 0);
    engine().touch(eng::TouchEvent::Phase::Began, 0, at.x, at.y);
    EXPECT_FALSE(engine().system.exitRequested());
    engine().touch(eng::TouchEvent::Phase::Ended, 0, at.x, at.y);
    EXPECT_TRUE(engine().system.exitRequested());
    // The frame loop returns at once, and what was saved is as it was.
    const double now = engine().now();
    EXPECT_EQ(engine().run(60000), 0);
    EXPECT_LT(engine().now(), now + 100);
    EXPECT_EQ(eng::Files::readPath(documentsFile("settings.json")).value_or(""), settings);
    EXPECT_TRUE(eng::parseJson(settings).ok);
}

}  // namespace
