// The Promotion card on the level-complete popup: built with the buttons
// when the promotion asks for it, closed by its close part, none otherwise.
#include "app/gameconfig.hpp"
#include "flow/level_flow.hpp"
#include "promo/promotions.hpp"
#include "tests/game/flow_fixture.hpp"
#include "tests/game/promo_fixture.hpp"

namespace {

class PromoPopup : public flow_testing::FlowTest {
protected:
    void complete(const std::string& showEndlevel) {
        nlohmann::json record = promo_testing::sampleRecord();
        record["show_endlevel"] = showEndlevel;
        game().promotions.hold({{config().promotions.key, record}});
        ASSERT_TRUE(level().jumpstart("1", 1));
        status().status = bp::Status::Completed;
        status().score = status().scorebuffer = 5000;
        game().flow.showcompletepopup();
        advance(2300);  // every step of the tally, and the card popped in
    }
};

TEST_F(PromoPopup, TheCardComesWithTheButtonsAndItsClosePartRemovesIt) {
    complete("T");
    const eng::ObjectPtr promote = find(level().layers.endpopup, "promote");
    ASSERT_NE(promote, nullptr);
    EXPECT_FLOAT_EQ(promote->parent()->y, 240 + 230 - 107);
    EXPECT_FLOAT_EQ(promote->parent()->xScale, 1) << "popped in";
    tap(*find(level().layers.endpopup, "closepromote"));
    EXPECT_EQ(find(level().layers.endpopup, "promote"), nullptr);
    EXPECT_NE(find(level().layers.endpopup, "home"), nullptr) << "the popup stays";
}

TEST_F(PromoPopup, NoCardWhenThePromotionKeepsToTheMainMenu) {
    complete("F");
    EXPECT_NE(find(level().layers.endpopup, "home"), nullptr);
    EXPECT_EQ(find(level().layers.endpopup, "promote"), nullptr);
}

}  // namespace
