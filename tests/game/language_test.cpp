// The language the game starts in: --lang, then the player's choice kept in
// settings.json, then (in a window) the system's; anything unknown plays in
// English and says so once. A language brings the fonts of its script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/language.hpp"
#include "tests/support/game_fixture.hpp"

using testing_support::GameTest;

namespace {

// Relaunches the game with chosen options and a chosen settings file, then asks the catalog which
// language it ended up in and the renderer which font file the text uses. The tests go through
// launch, except the last, which calls the option check directly.
class LanguageTest : public GameTest {
protected:
    // Empty settings write nothing, but a file left by an earlier launch is not removed. The
    // stream is a temporary, so the file is closed before the relaunch reads it.
    void launch(std::vector<std::string> rest, const std::string& settings = "") {
        if (!settings.empty()) std::ofstream(documentsFile("settings.json")) << settings;
        eng::Options o;
        o.rest = std::move(rest);
        relaunchWith(o);
        ASSERT_TRUE(startGame());
    }
    std::string textFont() { return engine().renderer().fontPath(game().gameconfig.getfont()[1]); }
};

TEST_F(LanguageTest, TheCommandLineThenTheSavedChoiceThenEnglish) {
    const std::string saved = R"({"soundstate":"on","musicstate":"on","bannerstate":"on","hintstate":"on","language":"ja"})";
    // The second row has both sources and the command line wins. A language that is not a string,
    // or a file that is not JSON, ends in English.
    const struct {
        std::vector<std::string> rest;
        std::string settings;
        const char* language;
    } cases[] = {
        {{"--lang", "de"}, "", "de"},
        {{"--lang", "pt_BR"}, saved, "pt_BR"},
        {{}, saved, "ja"},
        {{}, R"({"language": 7})", "en"},
        {{}, "not json", "en"},
        {{"--lang", "pseudo"}, "", "pseudo"},
    };
    for (const auto& k : cases) {
        launch(k.rest, k.settings);
        EXPECT_EQ(engine().catalog.language(), k.language) << ::testing::PrintToString(k.rest) << k.settings;
        // Keeps one row's choice from deciding the next, as the last row expects no settings file.
        std::remove(documentsFile("settings.json").c_str());
    }
}

TEST_F(LanguageTest, AnUnknownCodePlaysInEnglishWithOneLogLine) {
    launch({"--lang", "tlh"});
    EXPECT_EQ(engine().catalog.language(), "en");
    EXPECT_EQ(logCount("language \"tlh\" is not one the game speaks; playing in English"), 1);
}

TEST_F(LanguageTest, AHeadlessRunIgnoresTheMachinesLocale) {
    const char* before = std::getenv("LANG");
    // A copy, because setenv may invalidate the pointer getenv returned.
    const std::string keep = before ? before : "";
    setenv("LANG", "de_DE.UTF-8", 1);
    launch({});
    EXPECT_EQ(engine().catalog.language(), "en");
    if (before) setenv("LANG", keep.c_str(), 1);
    else unsetenv("LANG");
}

TEST_F(LanguageTest, EachScriptGetsFontsThatCarryIt) {
    const struct {
        const char* code;
        const char* text;
    } cases[] = {{"en", "fonts/hand.ttf"}, {"ru", "fonts/text-ru.otf"}, {"ko", "fonts/text-ko.otf"},
                 {"fr", "fonts/hand.ttf"}, {"zh_CN", "fonts/text-zh_CN.otf"}};
    // One launch serves every row: the language is switched in the running game, and French after
    // Korean shows that the fonts change back.
    launch({});
    for (const auto& k : cases) {
        ASSERT_TRUE(bp::useLanguage(game(), k.code));
        EXPECT_EQ(textFont(), engine().files.path(eng::BaseDir::Resource, k.text)) << k.code;
    }
}

// An empty string means the options are accepted. The check looks at the form of the code, not at
// whether the game speaks it, so "tlh" passes here and falls back to English at the start.
TEST_F(LanguageTest, TheLangOptionTakesOnlyACode) {
    EXPECT_EQ(bp::Game::optionError({"--lang", "zh_CN"}, 60), "");
    EXPECT_EQ(bp::Game::optionError({"--lang", "tlh"}, 60), "");  // unknown, but a code
    EXPECT_NE(bp::Game::optionError({"--lang"}, 60), "");
    EXPECT_NE(bp::Game::optionError({"--lang", "../de"}, 60), "");
    EXPECT_NE(bp::Game::optionError({"--lang", ""}, 60), "");
}

}  // namespace
