// The Promotion file as the server sends it: any body is taken as this
// app's valid record or refused with one of the failure codes and a reason,
// never a crash; a taken record builds its card (or none) and reads its
// version; and the same bytes as a downloaded picture are measured or
// refused without decoding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/gameconfig.hpp"
#include "engine/picture.hpp"
#include "fuzz/played_game.hpp"
#include "promo/promotions.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::PlayedGame played("promotion");
    bp::Game& game = *played.game;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto& p = game.gameconfig.getAppConfig().promotions;

    nlohmann::json file;
    std::string why;
    const std::string code = bp::Promotions::checkFile(body, p.key, &file, &why);
    if (code.empty()) {
        const nlohmann::json& record = file.at(p.key);
        for (const char* field : bp::Promotions::kFields)
            if (!record.contains(field)) __builtin_trap();
        (void)bp::Promotions::versionNumber(record["appversion"]);
        game.promotions.hold(file);
        eng::GroupPtr target = game.engine.display.newGroup();
        (void)game.promotions.showInMainScreen();
        if (eng::GroupPtr card = game.promotions.parseObj(*target, 160, 240, nullptr)) {
            if (target->numChildren() != 1) __builtin_trap();
        } else if (target->numChildren() != 0) {
            __builtin_trap();  // no card, nothing added
        }
        game.promotions.logpr();  // offline: nothing leaves
        game.gameconfig.groupClean(target);
        game.promotions.withdraw();
    } else if (why.empty() || (code != "cant_decode" && code != "no_promo" && code != "not_tbled")) {
        __builtin_trap();
    }

    if (const auto picture = eng::pictureSize(body)) {
        if (picture->width <= 0 || picture->height <= 0) __builtin_trap();
    } else if (eng::pictureRefusal(body) != "not a PNG or JPEG picture") {
        __builtin_trap();
    }
    return 0;
}
