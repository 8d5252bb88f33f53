#pragma once
// MenuTest: the game started from its splash on the headless engine, and
// the controls of the menu screens found by their ids and tapped as a
// finger would.
#include <gtest/gtest.h>

#include <string>

#include "screens/choosemain.hpp"
#include "screens/mainscreen.hpp"
#include "tests/support/game_fixture.hpp"

namespace menu_testing {

class MenuTest : public testing_support::GameTest {
protected:
    // The splash, then the main menu with its entrance ended.
    void toMenu() {
        ASSERT_TRUE(startGame());
        advance(6600);
        ASSERT_EQ(game().shownScreen(), "mainscreen");
    }
    // The main menu's Play, then the mode selection settled.
    void toModes() {
        toMenu();
        tap(*menu("menu"));
        advance(1200);
        ASSERT_EQ(game().shownScreen(), "choosemain");
    }
    // A mode box (1 to 5), then its level selection settled on page 1.
    void toLevels(int mode) {
        toModes();
        tap(*game().choosemain.group()->child(static_cast<size_t>(mode)));
        advance(700);
        ASSERT_EQ(game().shownScreen(), "levelchoose");
    }

    eng::ObjectPtr menu(const std::string& id) { return find(game().mainscreen.menuGroup(), id); }
    // The text of a caption object.
    static std::string textOf(const eng::ObjectPtr& o) {
        return o && o->kind() == eng::ObjectKind::Text ? static_cast<eng::Text&>(*o).text : "";
    }

    int played(const std::string& file) const {
        int n = 0;
        for (const auto& name : playedNames()) n += name == file;
        return n;
    }
};

}  // namespace menu_testing
