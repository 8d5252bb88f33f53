#pragma once
// PromoTest: the game on an engine with real HTTP, pointed at a promotion
// server of its own on loopback (the probe too), with Error reports on.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "promo/promotions.hpp"
#include "tests/game/menu_fixture.hpp"
#include "tests/game/promo_server.hpp"

namespace promo_testing {

// A Promotion record with all sixteen fields: a text card shown everywhere,
// a newer version and Click reports on.
inline nlohmann::json sampleRecord() {
    return {{"appid", "https://store.quorvane.example/apps/gembrook"},
            {"image", "gembrook.png"},
            {"appversion", "1.1"},
            {"ribbon", "new"},
            {"store", "google"},
            {"fromid", "brindlepop"},
            {"toid", "gembrook"},
            {"show_endlevel", "T"},
            {"show_endlevel_every", 3},
            {"show_mainscreen", "T"},
            {"title", "Gembrook"},
            {"pitch", "Grow gems in a garden of puzzles!"},
            {"show_image", "F"},
            {"log_view", "T"},
            {"nag_version_update", "T"},
            {"update_txt", " Now with sixty levels."}};
}

class PromoTest : public menu_testing::MenuTest {
protected:
    static constexpr const char* kKey = "com.quorvane.brindlepop_google";

    void SetUp() override { ASSERT_TRUE(server.start()) << "python3 tools/promo_server.py did not start"; }

    // The game, relaunched against the server; `promotefile` names the file asked for.
    void launch(const std::string& promotefile = "prbrindlepop_google", const std::string& url = "") {
        relaunchWithHttp({{"promotions.url", url.empty() ? server.url() : url},
                          {"promotions.log_pr", server.logpr()},
                          {"promotions.log_error", server.logerr()},
                          {"promotions.logerror", "T"},
                          {"promotions.promotefile", promotefile},
                          {"probehost", "127.0.0.1"},
                          {"probeport", std::to_string(server.port())}});
    }
    // Serves a Promotion file holding `record` under this app's key.
    void serveRecord(const nlohmann::json& record, const std::string& promotefile = "prbrindlepop_google") {
        server.serve(promotefile + ".txt", nlohmann::json{{kKey, record}, {"com.other_google", sampleRecord()}}.dump());
    }

    // Runs frames (a little real time between them, for the server) until
    // `done` holds; false after five seconds.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            advance(eng::kFrameMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Until the fetch under way and every report sent have ended.
    bool settle() {
        return pumpUntil([this] {
            return !game().promotions.initiating() && engine().net.pending() == 0;
        });
    }
    // A fetch from the main menu: the menu shown, the fetch ended.
    void fetchFromMenu() {
        toMenu();
        ASSERT_TRUE(pumpUntil([this] { return game().promotions.fetchesAsked() > 0; }));
        ASSERT_TRUE(settle());
    }
    // One more fetch, as a level start makes it.
    void refetch() {
        const int asked = game().promotions.fetchesAsked();
        game().promotions.refresh();
        ASSERT_TRUE(pumpUntil([&] { return game().promotions.fetchesAsked() > asked; }));
        ASSERT_TRUE(settle());
    }
    // Serves a record for an image card named `image` as the Promotion file `promotefile`.
    void serveImageRecord(const std::string& image, const std::string& promotefile) {
        nlohmann::json r = sampleRecord();
        r["show_image"] = "T";
        r["image"] = image;
        serveRecord(r, promotefile);
    }
    // One fetch from the main menu that ends in failure `code`, reported once.
    void expectFetchFails(const std::string& code) {
        const size_t before = reportsOf("error").size();
        fetchFromMenu();
        EXPECT_FALSE(game().promotions.gotpromotion());
        ASSERT_EQ(reportsOf("error").size(), before + 1);
        EXPECT_EQ(reportsOf("error").back()["params"]["msg"], code);
    }
    std::vector<nlohmann::json> reportsOf(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : server.reports())
            if (r["report"] == kind) out.push_back(r);
        return out;
    }

    PromoServer server;
};

}  // namespace promo_testing
