#include "promo/promotions.hpp"

#include "app/game.hpp"
#include "engine/log.hpp"

namespace bp {

void Promotions::initiate() {
    ++fetchesAsked_;
    // No fetch is made, so `initiating` stays "F" and `gotpromotion` "F":
    // every later visit may ask again, and no card is offered meanwhile.
    eng::logOnce("promotions-not-fetched", "promotions are not fetched yet: no promotion card is shown");
}

const nlohmann::json* Promotions::record() const {
    const nlohmann::json& file = game_.gameconfig.returnPromotion();
    const std::string& key = game_.gameconfig.getAppConfig().promotions.key;
    if (!file.is_object()) return nullptr;
    auto it = file.find(key);
    return it != file.end() && it->is_object() ? &*it : nullptr;
}

bool Promotions::flag(const char* field) const {
    if (game_.gameconfig.getAppConfig().promotions.gotpromotion != "T") return false;
    const nlohmann::json* r = record();
    if (!r) return false;
    auto it = r->find(field);
    return it != r->end() && it->is_string() && it->get<std::string>() == "T";
}

bool Promotions::showInMainScreen() const { return flag("show_mainscreen"); }

bool Promotions::showInEndlevelChoose() const { return flag("show_endlevel"); }

eng::GroupPtr Promotions::parseObj(eng::Group&, float, float, const eng::TouchHandler&) {
    // No promotion is ever held yet, so there is nothing to draw a card from.
    return nullptr;
}

void Promotions::exec(const eng::ObjectPtr& part) {
    if (!part) return;
    if (part->id == "closepromote") {
        // The close part sits in the card: the whole card goes.
        eng::Group* card = part->parent();
        if (card && card->parent()) {
            const int index = card->parent()->indexOf(card);
            if (index >= 0) game_.gameconfig.groupClean(card->parent()->child(static_cast<size_t>(index)));
        }
    }
    // "promote" opens the promoted app once cards are built from a fetched record.
}

void Promotions::versionUpdate() {
    // Due only with a promotion held, and none is fetched yet.
}

}  // namespace bp
