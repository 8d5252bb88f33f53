// The language choice where a language's files come only when it is chosen
// (the browser fetches its fonts then): the panel waits for them, and only
// the last choice still open when they are in is taken.
#include "app/language.hpp"
#include "screens/languagemenu.hpp"
#include "tests/game/menu_fixture.hpp"

namespace {

using menu_testing::MenuTest;

class LanguageMenuTest : public MenuTest {
protected:
    // Files that come when the test says; what was asked for, in order.
    bool arrived = false;
    std::vector<std::vector<std::string>> asked;
    void fetchLater() {
        engine().files.setFetch([this](const std::vector<std::string>& names) {
            asked.push_back(names);
            return std::function<bool()>([this] { return !arrived; });
        });
    }
    eng::ObjectPtr row(const std::string& id) { return find(game().mainscreen.languageMenu().group(), id); }
};

TEST_F(LanguageMenuTest, AChosenLanguageIsTakenOnceItsFilesHaveCome) {
    const struct {
        const char* name;
        std::vector<std::string> taps;  // on the panel, in order, before the files come
        const char* after;              // the language once they have
    } cases[] = {
        {"chosen", {"lang:ja"}, "ja"},
        {"another chosen meanwhile", {"lang:ja", "lang:de"}, "de"},
        {"closed meanwhile", {"lang:ja", "close"}, "en"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        arrived = false;
        asked.clear();
        ASSERT_TRUE(bp::useLanguage(game(), "en"));
        if (game().shownScreen() != "mainscreen") toMenu();
        fetchLater();
        tap(*menu("language"));
        advance(700);
        ASSERT_TRUE(game().mainscreen.languageMenu().shown());
        for (const std::string& id : k.taps) {
            ASSERT_NE(row(id), nullptr) << id;
            tap(*row(id));
            advance(300);
        }
        EXPECT_EQ(engine().catalog.language(), "en") << "before the files came";
        const bool open = std::string(k.after) != "en";
        if (open) {  // the last choice marked (gold) meanwhile, alone
            const std::string chosen = std::string("lang:") + k.after;
            for (const bp::Language& l : bp::languages()) {
                const auto& r = static_cast<eng::Text&>(*row(std::string("lang:") + l.code));
                EXPECT_EQ(r.fill.b == 0, r.id == chosen) << r.id << " marked or not";
            }
        }
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], bp::languageFiles(engine().files, "ja"));
        EXPECT_EQ(game().mainscreen.languageMenu().shown(), open);
        arrived = true;
        advance(300);
        EXPECT_EQ(engine().catalog.language(), k.after);
        EXPECT_FALSE(game().mainscreen.languageMenu().shown());
        engine().files.setFetch(nullptr);
        advance(1000);
    }
}

TEST_F(LanguageMenuTest, WhatALanguageWaitsForIsWhatTheGameShips) {
    for (const bp::Language& l : bp::languages()) {
        const std::vector<std::string> files = bp::languageFiles(engine().files, l.code);
        EXPECT_EQ(files.size(), std::string(l.code) == "en" ? 3u : 4u) << l.code << ": its fonts, then its catalog";
        for (const std::string& f : files)
            EXPECT_TRUE(engine().files.exists(eng::BaseDir::Resource, f)) << l.code << ": " << f;
    }
}

}  // namespace
