// Every screen in every language, and in the pseudo-language (each text 40%
// longer): the runs of tests/game/scripts/screens.json (the contact sheets'
// runs), and at each of their shots every text on screen is checked. None
// may have a character its font lacks, none may be wider than the room it
// was given (fitWidth), and none may reach past the screen's edge.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/language.hpp"
#include "tests/support/game_fixture.hpp"

using testing_support::GameTest;

namespace {

// Plays the scripted runs once per language, with each screenshot step turned into a check of the
// texts then on screen. A run relaunches the game with its options and the language, and its
// checks walk the stage and the overlay, measure each visible text and look up its glyphs.
// Findings gather as lines in one list that is asserted empty after the last run, so one failure
// names every bad text found. File paths start at kRoot, the folder above the source assets.
const std::string kRoot = std::string(BRINDLEPOP_SOURCE_ASSETS) + "/..";

// Decodes UTF-8, which the input must be. The first byte gives the length n and its low bits, and
// each following byte adds six more. For C3 A9, n is 2, C3 & 1F is 3, and 3 << 6 | 29 gives E9,
// the letter é.
std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        // The size test keeps a sequence cut off at the end of the string from being read past it.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// Opens each font file once and keeps it for later lookups. SDL_ttf is started and shut down with
// the object.
class Fonts {
public:
    Fonts() { TTF_Init(); }
    // The fonts must be closed before TTF_Quit, since they belong to the library it shuts down.
    ~Fonts() {
        for (auto& [path, f] : open_)
            if (f) TTF_CloseFont(f);
        TTF_Quit();
    }
    bool has(const std::string& path, uint32_t cp) {
        auto it = open_.find(path);
        // A font that won't open is kept as null, so it is not tried again and every character
        // counts as missing from it. The size of 12 has no bearing on which glyphs a font has.
        if (it == open_.end()) it = open_.emplace(path, TTF_OpenFont(path.c_str(), 12)).first;
        return it->second && TTF_GlyphIsProvided32(it->second, cp);
    }

private:
    std::map<std::string, TTF_Font*> open_;
};

class LanguageScreens : public GameTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Filled by check across all the runs of one language.
    std::vector<std::string> problems;
    Fonts fonts;

    void inspect(const std::string& shot) {
        for (const eng::GroupPtr& root : {engine().display.stage(), engine().display.overlay()}) walk(*root, shot, 1);
    }

    // Alpha multiplies down the tree: a text at 0.1 in a group at 0.1 comes to 0.01 and is skipped
    // as unseen. A hidden group hides its children too, so they are not visited.
    void walk(const eng::Group& g, const std::string& shot, float alpha) {
        for (const eng::ObjectPtr& o : g.children()) {
            const float a = alpha * o->alpha;
            if (!o->isVisible || a <= 0.02f) continue;
            if (o->kind() == eng::ObjectKind::Group) walk(static_cast<const eng::Group&>(*o), shot, a);
            if (o->kind() == eng::ObjectKind::Text) check(static_cast<const eng::Text&>(*o), shot);
        }
    }

    void check(const eng::Text& t, const std::string& shot) {
        if (t.text.empty()) return;
        const std::string where = GetParam() + " " + shot + ": \"" + t.text + "\" ";
        const eng::Vec2 centre = t.localToContent(0, 0);
        // A text whose centre is off the screen is not on show, so it is not held to the edge
        // rule.
        if (centre.x < 0 || centre.x > eng::kContentWidth || centre.y < 0 || centre.y > eng::kContentHeight) return;
        const eng::Vec2 m = engine().renderer().measure(t);
        // Where the renderer puts the lines (see Renderer::drawText).
        float x0 = -m.x / 2;
        // Unboxed text is centred: a width of 100 runs from -50 to 50. In a box of 200,
        // left-aligned text runs from -100 to 0 and right-aligned text from 0 to 100.
        if (t.boxWidth > 0 && t.align == eng::TextAlign::Left) x0 = -t.boxWidth / 2;
        if (t.boxWidth > 0 && t.align == eng::TextAlign::Right) x0 = t.boxWidth / 2 - m.x;
        const float y0 = -(t.boxHeight > 0 ? t.boxHeight : m.y) / 2;
        // A line's box holds the font's room above and below its letters: a
        // quarter of it may lie past the top or bottom edge, nothing past the sides.
        const float slackY = std::max(2.0f, m.y / 4);
        for (const eng::Vec2 corner : {eng::Vec2{x0, y0}, eng::Vec2{x0 + m.x, y0 + m.y}}) {
            const eng::Vec2 p = t.localToContent(corner.x, corner.y);
            if (p.x < -2 || p.x > eng::kContentWidth + 2 || p.y < -slackY || p.y > eng::kContentHeight + slackY)
                problems.push_back(where + "reaches past the screen's edge");
        }
        // Zero means no room was set. Both widths are in the text's own units, so its scale on
        // screen plays no part; half a unit is allowed for rounding.
        if (t.fitWidth > 0 && m.x > t.fitWidth + 0.5f)
            problems.push_back(where + "is wider than its room of " + std::to_string(t.fitWidth));
        if (t.fitHeight > 0 && m.y > t.fitHeight + 0.5f)
            problems.push_back(where + "is taller than its room of " + std::to_string(t.fitHeight));
        const std::string font = engine().renderer().fontPath(t.font);
        // Codes below 0x20, such as a line break, need no glyph.
        for (uint32_t cp : codepoints(t.text))
            if (cp >= 0x20 && !fonts.has(font, cp))
                problems.push_back(where + "has a character its font " + font + " lacks: U+" + std::to_string(cp));
    }
};

TEST_P(LanguageScreens, EveryTextFitsAndHasItsGlyphs) {
    std::ifstream in(kRoot + "/tests/game/scripts/screens.json");
    const nlohmann::json runs = nlohmann::json::parse(in)["runs"];
    for (const auto& r : runs) {
        eng::Options o;
        for (const auto& opt : r["options"]) {
            const std::string s = opt.get<std::string>();
            // The runs name script files relative to the root, so an option ending in .txt gets
            // the root in front; others pass unchanged.
            o.rest.push_back(s.size() > 4 && s.substr(s.size() - 4) == ".txt" ? kRoot + "/" + s : s);
        }
        o.rest.insert(o.rest.end(), {"--lang", GetParam()});
        relaunchWith(o);
        // Registered for each run, after relaunchWith and before loadScript, because the script
        // below uses the verb.
        engine().addScriptVerb("check", [this](const std::vector<std::string>& args) {
            inspect(args.at(0));
            return true;
        });
        std::ostringstream script;
        double last = 0;
        for (const auto& step : r["script"]) {
            std::string action = step[1].get<std::string>();
            // "shot menu" becomes "check menu", which keeps the name for the report.
            if (action.rfind("shot ", 0) == 0) action = "check " + action.substr(5);
            script << "at " << step[0].get<double>() << " " << action << "\n";
            last = step[0].get<double>();
        }
        // Gives run() its end, 100 after the last step, so that step's check still takes place.
        script << "at " << last + 100 << " quit\n";
        std::string error;
        ASSERT_TRUE(engine().loadScript(script.str(), &error)) << error;
        ASSERT_TRUE(startGame());
        engine().run();
        // Without this, a fall back to English would let a language pass without being seen.
        ASSERT_EQ(engine().catalog.language(), GetParam());
    }
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

std::vector<std::string> everyLanguage() {
    std::vector<std::string> out;
    for (const bp::Language& l : bp::languages()) out.push_back(l.code);
    out.push_back("pseudo");
    return out;
}

// The code becomes part of the test's name, where a hyphen would not be accepted; codes such as
// pt_BR use an underscore.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageScreens, ::testing::ValuesIn(everyLanguage()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
