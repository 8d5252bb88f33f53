// The cross-promotion against a real promotion server on loopback: the
// fetch and its failure codes, the reports it sends, the card and its two
// parts, the Update alert, and the rules held against what a server sends.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/gameconfig.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/mainscreen.hpp"
#include "tests/engine/loopback_http_server.hpp"
#include "tests/game/promo_fixture.hpp"

namespace promo_testing {
namespace {

using Json = nlohmann::json;

// The images of a card, by file name.
std::vector<std::string> imagesOf(const eng::GroupPtr& g) {
    std::vector<std::string> out;
    // A missing group gives an empty list, so a check for an image on it simply fails instead of
    // following a null pointer.
    if (!g) return out;
    for (const auto& c : g->children()) {
        if (c->kind() == eng::ObjectKind::Image) out.push_back(static_cast<eng::Image&>(*c).file);
        // A card is a group inside the menu's own group, so the search descends; the names come
        // out in child order, a nested group's at the place of that group.
        if (c->kind() == eng::ObjectKind::Group)
            for (auto& f : imagesOf(std::static_pointer_cast<eng::Group>(c))) out.push_back(f);
    }
    return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The fetch ends before the menu's five seconds are up, so the test can see first no card, then
// the card and the alert together. The alert is answered before the card is tapped, and the two
// leave their store pages in that order.
TEST_F(PromoTest, TextCardOnTheMainMenuAfterFiveSecondsTapsOpenTheStoreAndReportTheClick) {
    serveRecord(sampleRecord());
    launch();
    fetchFromMenu();
    EXPECT_TRUE(game().promotions.gotpromotion());
    EXPECT_FALSE(game().promotions.promotionerror());
    EXPECT_EQ(menu("promote"), nullptr) << "the card waits for the menu's five seconds";

    advance(5000);
    eng::ObjectPtr promote = menu("promote");
    ASSERT_NE(promote, nullptr);
    ASSERT_NE(menu("closepromote"), nullptr);
    EXPECT_NE(findText("Gembrook"), nullptr);
    EXPECT_NE(findText("Grow gems in a garden of puzzles!"), nullptr);
    EXPECT_TRUE(has(imagesOf(game().mainscreen.menuGroup()), "promote_new.png"));
    // Child 0 is the Play button, which stands at x 160 without a card and moves 100 to the right
    // to make room for one.
    EXPECT_FLOAT_EQ(game().mainscreen.menuGroup()->child(0)->x, 160 + 100) << "Play makes room";

    // The Update alert came with it: 1.0 here, 1.1 on the server.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "Brindlepop - New Version Available");
    // The record's update_txt is appended as it stands. Its leading space is what separates "your
    // version." from "Now with sixty levels."
    EXPECT_EQ(alerts()[0].message,
              "There is a new version available in the app store, to maximize gameplay experience, it's advisable to "
              "update your version. Now with sixty levels.");
    EXPECT_EQ(alerts()[0].buttons, (std::vector<std::string>{"Update now", "Update later"}));
    // Answers count from 1 in the order of the button list: 1 is "Update now", 2 is "Update
    // later".
    engine().system.answerAlert(1);
    ASSERT_TRUE(pumpUntil([&] { return !openedURLs().empty(); }));
    EXPECT_EQ(openedURLs().back(), config().rateurl);

    tap(*promote);
    // Two URLs by now: the alert's rateurl came first, the card's appid is the second. Both the
    // report and the page take some frames to arrive, hence the pumping.
    ASSERT_TRUE(pumpUntil([&] { return reportsOf("click").size() == 1 && openedURLs().size() == 2; }));
    EXPECT_EQ(reportsOf("click")[0]["query"], "storeid=google&fromid=brindlepop&toid=gembrook&ribbon=new");
    EXPECT_EQ(openedURLs().back(), "https://store.quorvane.example/apps/gembrook");
    EXPECT_TRUE(reportsOf("error").empty());
}

// One server lives through all the cases while the game is relaunched for each. Each case
// therefore asks for a file name of its own, and reports are counted from where the last case left
// them.
TEST_F(PromoTest, EachFailureLeavesNoCardAndReportsItsCode) {
    struct Case {
        const char* name;
        // Gets the name without ".txt", the form launch() and serveRecord() take; a case that
        // writes the file itself has to add the ending.
        std::function<void(const std::string& file)> serve;
        const char* code;
        // Points only promotions.url at a closed port. The report addresses still name the live
        // server, so the failure can be reported there.
        bool deadServer = false;
    };
    // Held as a JSON string and sent with get(), which gives the bare text. dump() would put
    // quotes round it and so turn the page into valid JSON.
    const Json html = "<html><body><h1>500 Internal Server Error</h1></body></html>";
    const std::vector<Case> cases = {
        {"404", [](const std::string&) {}, "json_no_get"},
        {"503", [this](const std::string& f) { server.serve(f + ".txt", "{}", "503"); }, "json_no_get"},
        {"no response", [](const std::string&) {}, "json_no_get", true},
        {"too large", [this](const std::string& f) {
             // Well-formed JSON of 70 * 1024 = 71680 filler characters plus its wrapping, so it is
             // the size and not the syntax that fails it, and the code is that of a failed get.
             server.serve(f + ".txt", "{\"pad\": \"" + std::string(70 * 1024, 'x') + "\"}");
         }, "json_no_get"},
        {"html with 500", [&](const std::string& f) {
             // The expected code shows that a status of 500 does not end the fetch by itself: the
             // body still reaches the decoder, which fails on it.
             server.serve(f + ".txt", html.get<std::string>(), "500");
         }, "cant_decode"},
        {"no member for key", [this](const std::string& f) {
             server.serve(f + ".txt", Json{{"com.other_google", sampleRecord()}}.dump());
         }, "no_promo"},
        {"missing show_endlevel_every", [this](const std::string& f) {
             Json r = sampleRecord();
             // One absent field is enough to refuse the whole record; the other fifteen are in
             // order here.
             r.erase("show_endlevel_every");
             serveRecord(r, f);
         }, "not_tbled"},
        {"image download fails", [this](const std::string& f) {
             Json r = sampleRecord();
             r["show_image"] = "T";  // gembrook.png is not on the server
             serveRecord(r, f);
         }, "not_imged"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "case" + std::to_string(++n);
        c.serve(file);
        // An empty URL makes launch() fall back on the server's own, so only the dead server case
        // passes a real one.
        launch(file, c.deadServer ? "http://127.0.0.1:" + std::to_string(testnet::closedLoopbackPort()) + "/promote/" : "");
        const size_t before = reportsOf("error").size();
        fetchFromMenu();
        EXPECT_FALSE(game().promotions.gotpromotion());
        EXPECT_TRUE(game().promotions.promotionerror());
        const auto errors = reportsOf("error");
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_EQ(errors.back()["params"]["msg"], c.code);
        EXPECT_EQ(errors.back()["params"]["key1"], file);
        EXPECT_EQ(errors.back()["params"]["key2"], kKey);
        // Said once in the log, with its code.
        int said = 0;
        // Counts lines that begin with "promotion " and end in the code in brackets, such as
        // "(no_promo)", ten characters: eight and the two brackets. The length is tested first
        // because a shorter line would make the unsigned start position wrap round and compare()
        // throw. The count of one also relies on the log starting afresh with each launch, since
        // several cases share json_no_get.
        for (const auto& line : logLines())
            said += line.rfind("promotion ", 0) == 0 && line.size() > std::strlen(c.code) + 2 &&
                    line.compare(line.size() - std::strlen(c.code) - 2, std::string::npos, "(" + std::string(c.code) + ")") == 0;
        EXPECT_EQ(said, 1);
        advance(5000);
        EXPECT_EQ(menu("promote"), nullptr);
        EXPECT_TRUE(alerts().empty());
    }
}

// Failures are counted as a run that a success ends: three misses send one report, the good fetch
// closes that run, and the next miss opens a new one with a second report.
TEST_F(PromoTest, OnlyTheFirstFailureOfARunIsReported) {
    serveRecord(sampleRecord(), "good");
    launch("missing");
    fetchFromMenu();
    refetch();
    refetch();
    EXPECT_EQ(reportsOf("error").size(), 1u);
    // Changed in the running game on purpose: a relaunch would start with fresh promotion state,
    // and the end of the run could not be told from a new start.
    config().promotions.promotefile = "good";
    refetch();
    EXPECT_TRUE(game().promotions.gotpromotion());
    config().promotions.promotefile = "missing";
    refetch();
    EXPECT_FALSE(game().promotions.gotpromotion());
    EXPECT_EQ(reportsOf("error").size(), 2u) << "the first and the last";
    // A failed fetch leaves the holder as it was.
    EXPECT_TRUE(game().promotions.returnPromotion().contains(kKey));
}

TEST_F(PromoTest, NoErrorReportWithTheDefaultSetting) {
    launch("missing");
    // Has to follow launch(), which sets logerror to "T" itself, and come before the fetch that
    // would send the report.
    config().promotions.logerror = "F";
    fetchFromMenu();
    EXPECT_TRUE(game().promotions.promotionerror());
    EXPECT_TRUE(server.reports().empty());
}

TEST_F(PromoTest, ImageCardIsDownloadedIntoTheFolderOfPromotionPictures) {
    Json r = sampleRecord();
    r["show_image"] = "T";
    serveRecord(r);
    // A real picture from the game's assets, because a download that cannot be measured as a PNG
    // or JPEG is refused.
    const std::string png = *eng::Files::readPath(testing_support::assetsDir() + "/images/promote_hot.png");
    server.serve("gembrook.png", png);
    launch();
    fetchFromMenu();
    EXPECT_TRUE(game().promotions.gotpromotion());
    // Compares the whole content, so both a missing file and a changed byte fail here.
    EXPECT_EQ(eng::Files::readPath(documentsFile("promotions/gembrook.png")), png);
    EXPECT_FALSE(std::filesystem::exists(documentsFile("gembrook.png"))) << "never beside the game's own files";
    advance(5000);
    EXPECT_TRUE(has(imagesOf(game().mainscreen.menuGroup()), "promotions/gembrook.png"));
    EXPECT_EQ(findText("Gembrook"), nullptr) << "an image card has no text";

    // The file gone since: no card can be built, and nothing is added.
    std::filesystem::remove(documentsFile("promotions/gembrook.png"));
    // Taken after the card is already on the menu, so the comparison below is about what
    // parseObj() adds, not about the card shown before.
    const size_t children = game().mainscreen.menuGroup()->numChildren();
    EXPECT_EQ(game().promotions.parseObj(*game().mainscreen.menuGroup(), 100, 100, nullptr), nullptr);
    EXPECT_EQ(game().mainscreen.menuGroup()->numChildren(), children);
}

// Ribbon names are matched by case: "new" gives promote_new.png in the first test, "NEW" gives no
// ribbon picture. The report sends the server's value unchanged.
TEST_F(PromoTest, CapitalRibbonGivesNoRibbonButTheClickReportCarriesIt) {
    Json r = sampleRecord();
    r["ribbon"] = "NEW";
    r["nag_version_update"] = "F";  // no alert over the card
    r["store"] = "goo gle&toid=x";  // encoded, so it cannot add a key of its own
    serveRecord(r);
    launch();
    fetchFromMenu();
    advance(5000);
    ASSERT_NE(menu("promote"), nullptr);
    for (const auto& f : imagesOf(game().mainscreen.menuGroup())) EXPECT_EQ(f.rfind("promote_", 0), std::string::npos) << f;
    tap(*menu("promote"));
    ASSERT_TRUE(pumpUntil([&] { return reportsOf("click").size() == 1; }));
    const Json click = reportsOf("click")[0];
    // The space becomes %20, & becomes %26 and = becomes %3D. Left raw, the store's value would
    // split at its & and bring a second toid; encoded, it decodes back to one storeid, as the
    // params below show.
    EXPECT_EQ(click["query"], "storeid=goo%20gle%26toid%3Dx&fromid=brindlepop&toid=gembrook&ribbon=NEW");
    EXPECT_EQ(click["params"]["storeid"], "goo gle&toid=x");
    EXPECT_EQ(click["params"]["toid"], "gembrook");
}

TEST_F(PromoTest, CloseRemovesTheCardFromThatScreenOnlyAndPlayComesBack) {
    serveRecord(sampleRecord());
    launch();
    fetchFromMenu();
    advance(5000);
    ASSERT_NE(menu("closepromote"), nullptr);
    engine().system.answerAlert(2);  // "Update later"
    tap(*menu("closepromote"));
    advance(600);
    EXPECT_EQ(menu("promote"), nullptr);
    // Play has gone back from 260 to its place at 160 within the 600 ms advanced above.
    EXPECT_FLOAT_EQ(game().mainscreen.menuGroup()->child(0)->x, 160);
    tap(*menu("menu"));
    advance(1200);
    // Asserted first, since looking for the card in choosemain's group tells something only when
    // that screen is the one shown.
    ASSERT_EQ(game().shownScreen(), "choosemain");
    EXPECT_NE(find(game().choosemain.group(), "promote"), nullptr) << "the next screen shows it again";
}

// The fetch is kept under way while the menu is shown a second time. fetchFromMenu() cannot be
// used for this, as it waits for the fetch to end.
TEST_F(PromoTest, ASlowServerNeverFreezesAScreenNorStartsASecondFetch) {
    server.serve("prbrindlepop_google.txt", "{}", "hang");
    launch();
    // Set between launch() and toMenu(): launch() does not pass a timeout, and the menu is what
    // starts the fetch.
    config().promotions.timeout = 400;
    toMenu();
    ASSERT_TRUE(pumpUntil([&] { return game().promotions.fetchesAsked() == 1; }));
    EXPECT_TRUE(game().promotions.initiating());
    // The menu goes on: shown again, it starts no second fetch.
    game().mainscreen.show();
    advance(500);
    EXPECT_EQ(game().promotions.fetchesAsked(), 1);
    // With the 500 above this makes 5600 since the menu was shown again, past the five seconds at
    // which a card would have come.
    advance(5100);
    EXPECT_EQ(menu("promote"), nullptr);
    // The first fetch times out and its result counts.
    ASSERT_TRUE(settle());
    EXPECT_EQ(game().promotions.fetchesAsked(), 1);
    EXPECT_TRUE(game().promotions.promotionerror());
    ASSERT_EQ(reportsOf("error").size(), 1u);
    EXPECT_EQ(reportsOf("error")[0]["params"]["msg"], "json_no_get");
}

TEST_F(PromoTest, OfflineNothingIsFetchedAndNothingOffered) {
    relaunch();  // no host named: offline
    // hold() makes the promotion count as got, so the false further down shows that the menu
    // withdrew it when it found no connection.
    game().promotions.hold(Json{{kKey, sampleRecord()}});  // held from before
    toMenu();
    advance(6000);
    EXPECT_EQ(game().promotions.fetchesAsked(), 0);
    EXPECT_FALSE(game().promotions.gotpromotion());
    EXPECT_EQ(menu("promote"), nullptr);
    EXPECT_TRUE(alerts().empty());
}

// Covers a path upwards, a subfolder, a hidden file, an empty name, bare dots and a backslash.
// None of these pictures is on the server, so a request would also end in not_imged, and the log
// has to tell the two apart.
TEST_F(PromoTest, ImageNamesThatAreNotPlainFailWithoutARequest) {
    int n = 0;
    for (const char* name : {"../escape.png", "sub/x.png", ".hidden.png", "", "..", "a\\b.png"}) {
        SCOPED_TRACE(name);
        const std::string file = "bad" + std::to_string(++n);
        serveImageRecord(name, file);
        launch(file);
        expectFetchFails("not_imged");
        // Refused before any request is made for it.
        EXPECT_EQ(logCount("promotion image refused: not a plain file name: " + std::string(name) + " (not_imged)"), 1);
        // This line in the log would mean that a download was tried and failed, which gives the
        // same code as a refusal.
        for (const auto& line : logLines()) EXPECT_EQ(line.find("promotion image not fetched"), std::string::npos) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(documents()) / ".." / "escape.png"));
    // The expected value is true for the first two names and false for "a..b": two dots in a row
    // are refused even with no separator beside them.
    for (const char* ok : {"gembrook.png", "promo-2.jpg", "a..b"}) EXPECT_EQ(bp::Promotions::isPlainFileName(ok), std::string(ok) != "a..b") << ok;
}

// The game's own files named as the picture: whatever the server sends under
// that name, the player's progress, settings and window stay as they were.
TEST_F(PromoTest, ImageNamedAfterTheGamesOwnFilesLeavesThemAlone) {
    int n = 0;
    for (const char* name : {"levels.json", "settings.json", "window.json", "levels.json.bad", "settings.json.tmp-0"}) {
        SCOPED_TRACE(name);
        const std::string file = "own" + std::to_string(++n);
        serveImageRecord(name, file);
        // The server does have an answer under this name, so a request for it could succeed and a
        // write over the game's own copy would show.
        server.serve(name, "{}");
        launch(file);
        // The game's own copy where it keeps one, else one planted.
        if (!std::filesystem::exists(documentsFile(name)))
            std::ofstream(documentsFile(name), std::ios::binary) << "{\"kept\": true}";
        // Read after the launch, which may write these files itself, and before the fetch, so a
        // difference can only come from what follows.
        const auto mine = eng::Files::readPath(documentsFile(name));
        expectFetchFails("not_imged");
        EXPECT_EQ(eng::Files::readPath(documentsFile(name)), mine);
    }
}

// A picture is measured before anything decodes it; one the engine would
// refuse to draw gives no promotion, and the file is not kept.
TEST_F(PromoTest, PicturesTooLargeOrNotPicturesFailAsNotImaged) {
    // A PNG header is all it takes to name a size.
    auto pngHeader = [](uint32_t w, uint32_t h) {
        // The length is given because the literal holds zero bytes; without it the string would
        // end at the first of them, after eight bytes.
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // Width, then height, each as four bytes with the highest first: 4097 becomes 00 00 10 01.
        for (uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>(v >> shift & 0xff);
        return b + std::string("\x08\x06\0\0\0", 5) + std::string(64, '\0');
    };
    // A JPEG: start of image, then a baseline frame header of that size.
    auto jpegHeader = [](unsigned w, unsigned h) {
        std::string b("\xff\xd8\xff\xc0\x00\x11\x08", 7);
        // Here the height comes before the width, in two bytes each: 79 by 65535 is written ff ff
        // 00 4f. Two bytes hold no more than 65535, so the tall case uses the largest side this
        // format can name.
        for (unsigned v : {h, w}) b += static_cast<char>(v >> 8), b += static_cast<char>(v & 0xff);
        return b + std::string(12, '\x01');
    };
    struct Case {
        const char* name;
        std::string body;
        // The reason as the log words it, matched as part of a whole line, so the measured size
        // has to be right too.
        const char* why;
    };
    // Wide and tall break the limit on one side alone, so each side is tested by itself, and 4097
    // is the first size too many. The last two have a picture's ending but not its content, so the
    // ending does not decide.
    const std::vector<Case> cases = {
        {"huge.png", pngHeader(30000, 30000), "30000 by 30000 pixels, more than 4096 a side"},
        {"wide.png", pngHeader(4097, 1), "4097 by 1 pixels, more than 4096 a side"},
        {"tall.jpg", jpegHeader(79, 65535), "79 by 65535 pixels, more than 4096 a side"},
        {"page.png", "<html><body>not here</body></html>", "not a PNG or JPEG picture"},
        {"empty.jpeg", "", "not a PNG or JPEG picture"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "pic" + std::to_string(++n);
        serveImageRecord(c.name, file);
        server.serve(c.name, c.body);
        launch(file);
        expectFetchFails("not_imged");
        // All these cases share one code, so only this line shows which check refused the picture.
        EXPECT_EQ(logCount(std::string("promotion image refused: ") + c.why + " (not_imged)"), 1);
        EXPECT_FALSE(std::filesystem::exists(documentsFile(std::string("promotions/") + c.name)));
        advance(5000);
        EXPECT_EQ(menu("promote"), nullptr);
    }
    // The largest allowed still makes a card.
    serveImageRecord("edge.png", "edge");
    // Exactly at the limit on both sides. The body is a bare header with no pixel data, so getting
    // the promotion depends on the measured size and not on a full decode.
    server.serve("edge.png", pngHeader(4096, 4096));
    launch("edge");
    fetchFromMenu();
    EXPECT_TRUE(game().promotions.gotpromotion());
}

// A Promotion file nested past any depth the game reads is refused as
// undecodable before anything walks it.
TEST_F(PromoTest, DeeplyNestedFileIsRefusedAsUndecodable) {
    // The brackets balance, so the syntax is valid and only the depth can fail it. At 60000 bytes
    // it also stays below the body refused for its size in the failure cases, which would give
    // json_no_get instead.
    server.serve("prbrindlepop_google.txt", std::string(30000, '[') + std::string(30000, ']'));
    launch();
    fetchFromMenu();
    EXPECT_TRUE(game().promotions.promotionerror());
    ASSERT_EQ(reportsOf("error").size(), 1u);
    EXPECT_EQ(reportsOf("error")[0]["params"]["msg"], "cant_decode");
    EXPECT_EQ(logCount("promotion file is nested deeper than 64 levels (cant_decode)"), 1);
}

// A refused link stops the page but not the report: the tap still counts as a click. An empty
// appid is refused like a foreign scheme.
TEST_F(PromoTest, OnlyWebLinksFromTheServerAreOpened) {
    for (const char* appid : {"javascript:alert(1)", "file:///etc/passwd", "market://details?id=x", ""}) {
        SCOPED_TRACE(appid);
        Json r = sampleRecord();
        r["appid"] = appid;
        r["nag_version_update"] = "F";
        serveRecord(r);
        launch();
        fetchFromMenu();
        advance(5000);
        ASSERT_NE(menu("promote"), nullptr);
        const size_t clicks = reportsOf("click").size();
        tap(*menu("promote"));
        // Waits for the report and for all requests to end, so that a page about to open would
        // have done so before the check that none did.
        ASSERT_TRUE(pumpUntil([&] { return reportsOf("click").size() > clicks && engine().net.pending() == 0; }));
        EXPECT_TRUE(openedURLs().empty());
        EXPECT_EQ(logCount("promotion link refused: not an http or https URL: " + std::string(appid)), 1);
    }
}

TEST(PromoVersion, DecimalComparison) {
    struct Case {
        Json value;
        // Empty where the value does not read as one decimal number.
        std::optional<double> number;
    };
    // Versions are read as decimals, not as parts between dots: "1.10" equals 1.1, and "1.0.1" is
    // no number. JSON numbers count as well as strings, a leading point is allowed, and a lone
    // point, a leading space or null is not.
    const std::vector<Case> cases = {{"1.1", 1.1}, {"1.10", 1.1}, {"2", 2.0}, {1.5, 1.5}, {".5", 0.5},
                                     {"1.0.1", std::nullopt}, {"v1", std::nullopt}, {"", std::nullopt},
                                     {".", std::nullopt}, {Json(), std::nullopt}, {" 1.1", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(bp::Promotions::versionNumber(c.value), c.number) << c.value.dump();
}

// The Update alert against the app's version: due only for a newer number.
TEST_F(PromoTest, UpdateAlertOnlyForANewerVersion) {
    struct Case {
        const char* app;
        Json record;
        bool alert;
    };
    // "1.10" against "1.9" gives no alert because it reads as 1.1, which is less than 1.9. "1.0.1"
    // gives none because it cannot be read as a number.
    const std::vector<Case> cases = {{"1.0", "1.1", true},  {"1.0", "1.0", false}, {"1.0", "0.9", false},
                                     {"1.9", "1.10", false}, {"1.0", "1.0.1", false}, {"1.0", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + " against " + c.record.dump());
        relaunch();
        Json r = sampleRecord();
        r["appversion"] = c.record;
        game().promotions.hold(Json{{kKey, r}});
        // Set after the relaunch, which starts the game again, and before versionUpdate(), which
        // compares against it.
        config().appversion = c.app;
        game().promotions.versionUpdate();
        EXPECT_EQ(alerts().size(), c.alert ? 1u : 0u);
    }
    // Not got, or no nag: none.
    relaunch();
    Json r = sampleRecord();
    // Unlike hold(), assignPromotion() stores the record without marking it as got, and that alone
    // keeps the alert away although 1.1 and the nag would call for it.
    game().promotions.assignPromotion(Json{{kKey, r}});
    game().promotions.versionUpdate();
    // Only a capital "T" turns the nag on; this time the promotion is got, so the flag is what
    // decides.
    r["nag_version_update"] = "t";
    game().promotions.hold(Json{{kKey, r}});
    game().promotions.versionUpdate();
    EXPECT_TRUE(alerts().empty());
}

TEST_F(PromoTest, UpdateNowOfflineSaysTheStoreNeedsAConnection) {
    relaunch();
    game().promotions.hold(Json{{kKey, sampleRecord()}});
    game().promotions.versionUpdate();
    engine().system.answerAlert(1);
    advance(100);
    // Answered alerts stay in the list: the first is the update alert, the second the one that
    // "Update now" led to.
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[1].message, "Internet connectivity is required to view App Store.");
    EXPECT_TRUE(openedURLs().empty());
}

}  // namespace
}  // namespace promo_testing
