// The how-to-play pages: opening on page 1, paging to either end, rapid
// taps, closing and reopening, and the menu held still while it is open.
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/language.hpp"
#include "promo/about.hpp"
#include "promo/howto.hpp"
#include "screens/exitdialog.hpp"
#include "tests/game/menu_fixture.hpp"

namespace {

using menu_testing::MenuTest;

// Drives the how-to-play panel by taps, as a player would, and reads back what it shows. A test
// calls toMenu() first and then open(), because the panel is opened from a menu button. Buttons
// are looked up by id inside the panel's group, while the title and the picture files tell which
// page is on screen, independently of the page() counter.
class HowToTest : public MenuTest {
protected:
    // Waits 700 ms so that the panel is in place before a test taps on it. It returns void because
    // ASSERT_TRUE leaves the function without a value.
    void open() {
        tap(*menu("howto"));
        advance(700);
        ASSERT_TRUE(game().howto.shown());
    }
    eng::ObjectPtr part(const std::string& id) { return find(game().howto.group(), id); }
    std::string title() {
        // rfind with position 0 tests for a prefix. Without such a text the result is empty and
        // the caller's comparison fails.
        for (eng::Text* t : texts())
            if (t->text.rfind("How to Play - Page ", 0) == 0) return t->text;
        return "";
    }
    // The page pictures on the panel.
    std::vector<std::string> pictures() {
        std::vector<std::string> out;
        // The kind is checked before the cast, which is valid for images alone; the prefix leaves
        // out other images on the panel.
        for (const auto& c : game().howto.group()->children())
            if (c->kind() == eng::ObjectKind::Image && static_cast<eng::Image&>(*c).file.rfind("inspage", 0) == 0)
                out.push_back(static_cast<eng::Image&>(*c).file);
        return out;
    }
};

TEST_F(HowToTest, OpensOnPageOneAndPagesToBothEnds) {
    toMenu();
    open();
    EXPECT_EQ(title(), "How to Play - Page 1 of 18");
    EXPECT_EQ(pictures(), std::vector<std::string>{"inspage1.jpg"});
    EXPECT_FALSE(part("back")->isVisible);
    EXPECT_TRUE(part("next")->isVisible);
    EXPECT_TRUE(config().modaled);
    for (int page = 2; page <= 18; ++page) {
        tap(*part("next"));
        EXPECT_EQ(game().howto.page(), page);
    }
    EXPECT_EQ(title(), "How to Play - Page 18 of 18");
    EXPECT_EQ(pictures(), std::vector<std::string>{"inspage18.jpg"});
    EXPECT_FALSE(part("next")->isVisible);
    EXPECT_TRUE(part("back")->isVisible);
    tap(*part("back"));
    EXPECT_EQ(title(), "How to Play - Page 17 of 18");
    EXPECT_TRUE(part("next")->isVisible);
    // Sixteen taps lead from page 17 back to page 1.
    for (int page = 16; page >= 1; --page) tap(*part("back"));
    EXPECT_EQ(game().howto.page(), 1);
    EXPECT_FALSE(part("back")->isVisible);
}

TEST_F(HowToTest, RapidTapsNeverPassThePageEighteenNorLeaveTwoPictures) {
    toMenu();
    open();
    // Next is looked up and its position measured while it is visible. Of the 30 taps 17 reach
    // page 18, and the other 13 fall on the hidden button.
    const eng::ObjectPtr next = part("next");
    const eng::Vec2 at = next->localToContent(0, 0);
    // Taps one frame apart, on the spot where Next stands, even once it is hidden.
    for (int i = 0; i < 30; ++i) tap(at.x, at.y);
    EXPECT_EQ(game().howto.page(), 18);
    EXPECT_EQ(pictures(), std::vector<std::string>{"inspage18.jpg"});
}

TEST_F(HowToTest, ClosingAndReopeningStartsOnPageOne) {
    toMenu();
    open();
    tap(*part("next"));
    tap(*part("next"));
    // The menu and the menu key do nothing meanwhile (back closes it).
    key("menu");
    tap(*menu("about"));
    advance(600);
    EXPECT_FALSE(game().exitdialog.shown());
    EXPECT_FALSE(game().about.shown());
    tap(*part("mainmenu"));
    advance(100);
    EXPECT_TRUE(game().howto.shown()) << "it slides away first";
    advance(150);
    EXPECT_FALSE(game().howto.shown());
    EXPECT_FALSE(config().modaled);
    open();
    EXPECT_EQ(game().howto.page(), 1);
    EXPECT_EQ(title(), "How to Play - Page 1 of 18");
}

TEST_F(HowToTest, EveryPageHasItsPictureAtBothSizes) {
    for (int page = 1; page <= bp::HowTo::kPages; ++page)
        for (const char* suffix : {".jpg", "@2x.jpg"}) {
            const std::string name = "inspage" + std::to_string(page) + suffix;
            EXPECT_TRUE(engine().files.exists(eng::BaseDir::Resource, "images/" + name)) << name;
        }
}

TEST_F(HowToTest, EveryPageWithTheGamesOwnWordsHasItsPictureInEveryLanguage) {
    // The pages hold no words but those the game shows in its own shots (the
    // heads-up display, a banner); those pages are shot in every language.
    std::ifstream in(testing_support::assetsDir() + "/../tools/howto/pages.json");
    const nlohmann::json book = nlohmann::json::parse(in);
    std::vector<int> worded;
    for (size_t i = 0; i < book["pages"].size(); ++i)
        if (book["pages"][i].value("words", false)) worded.push_back(static_cast<int>(i) + 1);
    EXPECT_FALSE(worded.empty());
    for (const bp::Language& l : bp::languages())
        for (int page : worded)
            for (const char* suffix : {".jpg", "@2x.jpg"}) {
                const std::string code = l.code;
                const std::string name = (code == "en" ? "" : code + "/") + "inspage" + std::to_string(page) + suffix;
                EXPECT_TRUE(engine().files.exists(eng::BaseDir::Resource, "images/" + name)) << name;
            }
}

TEST_F(HowToTest, EveryPageIsLetteredInThePlayersLanguageClearOfItsPicturesAndControls) {
    const struct {
        const char* code;
        const char* first;  // page 1's heading
    } cases[] = {{"en", "Swap and match"}, {"de", "Tauschen und verbinden"}, {"ru", "Меняй и собирай"},
                 {"ja", "入れかえてそろえよう"}, {"pseudo", nullptr}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        ASSERT_TRUE(bp::useLanguage(game(), k.code));
        if (!game().howto.shown()) {
            toMenu();
            open();
        } else {
            game().howto.show();  // anew, in the language now in use
            advance(700);
        }
        ASSERT_NE(part("heading"), nullptr);
        auto& heading = static_cast<eng::Text&>(*part("heading"));
        auto& words = static_cast<eng::Text&>(*part("words"));
        if (k.first) EXPECT_EQ(heading.text, k.first);
        const auto box = [this](const eng::Text& t) {  // top and bottom on the screen
            const float h = engine().renderer().measure(t).y;
            return std::pair{t.localToContent(0, -h / 2).y, t.localToContent(0, h / 2).y};
        };
        // The bands the page pictures leave bare: 45 units at the top, from 285 down (of 400).
        const float top = eng::kContentHeight / 2 - 200;
        for (int page = 1; page <= bp::HowTo::kPages; ++page) {
            const auto [ht, hb] = box(heading);
            const auto [wt, wb] = box(words);
            const float buttons = box(static_cast<eng::Text&>(*part("next"))).first;
            EXPECT_GE(ht, top) << "page " << page << ": " << heading.text;
            EXPECT_LE(hb, top + 50) << "page " << page << ": " << heading.text;
            EXPECT_GE(wt, top + 282) << "page " << page << ": " << words.text;
            EXPECT_LE(wb, buttons) << "page " << page << ": " << words.text;
            EXPECT_FALSE(words.text.empty());
            if (page < bp::HowTo::kPages) tap(*part("next"));
        }
    }
}

// In the browser a page's picture comes when the page opens, and offline it
// may not come: the panel then says so where the picture lies, a moment
// after the page opens (a picture on its way is there before), between the
// page's heading and its words, and under the picture, which covers it as
// soon as it is drawn (on the desktop, always).
TEST_F(HowToTest, ThePanelSaysAPictureHasNotComeUnderWhereItLies) {
    for (const char* code : {"en", "de", "ru", "ja", "pseudo"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(bp::useLanguage(game(), code));
        if (!game().howto.shown()) {
            toMenu();
            open();
        } else {
            game().howto.show();
            advance(700);
        }
        for (int page : {1, 2}) {
            if (page == 2) tap(*part("next"));
            auto& words = static_cast<eng::Text&>(*part("not-here"));
            EXPECT_LE(words.alpha, eng::kUnseenAlpha) << "page " << page << ", at once";
            advance(1100);
            EXPECT_EQ(words.alpha, 1.0f) << "page " << page << ", a second on";
            const auto& children = game().howto.group()->children();
            const auto at = [&](const eng::DisplayObject* o) {
                return std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == o; }) -
                       children.begin();
            };
            const auto picture = std::find_if(children.begin(), children.end(), [](const auto& c) {
                return c->kind() == eng::ObjectKind::Image && static_cast<eng::Image&>(*c).file.rfind("inspage", 0) == 0;
            });
            ASSERT_NE(picture, children.end());
            EXPECT_LT(at(&words), picture - children.begin()) << "drawn over the picture";
            const float h = engine().renderer().measure(words).y;
            const float top = eng::kContentHeight / 2 - 200;  // the picture's top
            EXPECT_GE(words.localToContent(0, -h / 2).y, top + 50) << words.text;
            EXPECT_LE(words.localToContent(0, h / 2).y, top + 282) << words.text;
        }
    }
}

}  // namespace
