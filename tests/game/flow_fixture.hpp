#pragma once
// FlowTest: a level as the player meets it, on top of BoardTest's boards
// from text: the intro closed by its own button, the heads-up boxes and the
// end popups read back as texts.
#include <functional>
#include <string>
#include <vector>

#include "tests/game/board_fixture.hpp"

namespace flow_testing {

class FlowTest : public board_testing::BoardTest {
protected:
    // The texts inside a group, depth first, in drawing order.
    static void collect(const eng::DisplayObject& o, std::vector<std::string>& out) {
        if (o.kind() == eng::ObjectKind::Text) out.push_back(static_cast<const eng::Text&>(o).text);
        if (o.kind() == eng::ObjectKind::Group)
            for (const auto& c : static_cast<const eng::Group&>(o).children()) collect(*c, out);
    }
    static std::vector<std::string> textsIn(const eng::GroupPtr& g) {
        std::vector<std::string> out;
        if (g) collect(*g, out);
        return out;
    }
    static bool contains(const std::vector<std::string>& texts, const std::string& t) {
        for (const auto& s : texts)
            if (s == t) return true;
        return false;
    }
    // A heads-up box's caption and value.
    static std::string caption(const eng::GroupPtr& box) { return static_cast<eng::Text&>(*box->child(2)).text; }
    static std::string value(const eng::GroupPtr& box) { return static_cast<eng::Text&>(*box->child(1)).text; }

    // The intro's resume button, once the popup has dropped in.
    void closeIntro() {
        advance(600);
        auto resume = find(level().layers.intro, "objective_close");
        ASSERT_TRUE(resume) << "no intro to close";
        tap(*resume);
        advance(1700);  // flown out, board dropped, heads-up display faded in
        ASSERT_FLOAT_EQ(level().layers.hud->alpha, 1);
    }
    // A level in play: set up in `mode`, the patch laid, the intro closed.
    void play(const std::string& mode, int position, const std::string& patch = "") {
        ASSERT_TRUE(level().jumpstart(mode, position));
        std::string error;
        ASSERT_TRUE(bp::layBoard(level(), boardWith(patch), &error)) << error;
        closeIntro();
    }
    // Frames until `done` holds; false when it does not within maxMs.
    bool waitFor(const std::function<bool()>& done, double maxMs = 30000) {
        for (double t = 0; t < maxMs; t += eng::kFrameMs) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    bool ended() { return status().status == bp::Status::Gameover || status().status == bp::Status::Completed; }
    // How many end popups have been built: each one starts with its panel.
    int endPanels() {
        int n = 0;
        for (const auto& c : level().layers.endpopup->children())
            n += c->kind() == eng::ObjectKind::RoundedRect && static_cast<eng::Shape&>(*c).w == 300;
        return n;
    }
    std::vector<std::string> endTexts() { return textsIn(level().layers.endpopup); }
};

}  // namespace flow_testing
