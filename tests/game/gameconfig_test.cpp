// The App configuration and its overrides, the settings file (seeding,
// keeping unknown members, recovering from a broken file), text formatting
// and the connectivity probe.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "app/progress_store.hpp"
#include "promo/promotions.hpp"
#include "screens/levelchoose.hpp"
#include "engine/files.hpp"
#include "tests/engine/loopback_http_server.hpp"
#include "tests/support/game_fixture.hpp"
#include "tests/support/limits.hpp"

namespace {

namespace fs = std::filesystem;
using bp::GameConfig;
using testing_support::GameTest;

// Exercises the configuration record, the number formatting, the settings and progress files and
// the network probe through a running game. File tests put a text into the documents folder, let
// the game open it, then compare the files, the record, the alerts and the log with what is
// expected. relaunch() starts a new game over the same folder, optionally with overrides, so files
// written before it are still there after it. A file must therefore be in place before
// openSettings() or startGame() reads it.
std::string readFile(const std::string& path) { return eng::Files::readPath(path).value_or("<missing>"); }

// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, so the file is complete before the game opens it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A missing file reads as "<missing>", which is not JSON, so parsing throws and the test fails.
nlohmann::json readJson(const std::string& path) { return nlohmann::json::parse(readFile(path)); }

// Each run of a test is a fresh game in its own documents folder.
class GameConfigTest : public GameTest {
protected:
    // The probe's answer comes from a later frame: -1 while it is still awaited.
    int probeAnswer() {
        int answer = -1;
        game().gameconfig.testNetworkConnection([&answer](bool connected) { answer = connected ? 1 : 0; });
        // Waits at most 240 frames, four seconds of game time. A result of -1 therefore means that
        // no answer came, which is different from 0, an answer of not connected.
        for (int frame = 0; frame < 240 && answer < 0; ++frame) advance(1000.0 / 60);
        return answer;
    }
};

// Reads the shipped file instead of repeating its text, so the tests follow a change of its
// contents.
std::string seedText() { return readFile(testing_support::assetsDir() + "/settings.json"); }

TEST(FormatTime, WritesTwoDigitsPerPart) {
    // 3725 is one hour (3600), two minutes (120) and 5 seconds. 363725 is 101 hours, 2 minutes and
    // 5 seconds, and its hours show as 01.
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},      {59, "00:00:59"},        {60, "00:01:00"},      {600, "00:10:00"},
        {3599, "00:59:59"},   {3600, "01:00:00"},      {3725, "01:02:05"},    {359999, "99:59:59"},
        {360000, "00:00:00"},  // from 100 hours on only the last two digits show
        {363725, "01:02:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameConfig::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(CommaValue, SeparatesThousandsOfNumbersAndNumericTexts) {
    // The sign is kept out of the grouping: -999 gets no comma. LLONG_MIN has no positive
    // counterpart in a long long, so simply negating the number would not do for it.
    const struct {
        long long number;
        const char* text;
    } numbers[] = {
        {0, "0"},          {999, "999"},           {1000, "1,000"},           {-999, "-999"},
        {-1234, "-1,234"}, {1234567, "1,234,567"}, {-1234567, "-1,234,567"}, {100000, "100,000"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : numbers) EXPECT_EQ(GameConfig::comma_value(c.number), c.text) << c.number;

    // Only the leading run of digits is grouped. In 1234567.891 the decimals stay as they are, and
    // in 12345x678 grouping stops at the x. A text that does not start as a number comes back
    // unchanged.
    const struct {
        const char* in;
        const char* out;
    } texts[] = {
        {"1234.5", "1,234.5"},   {"1234567.891", "1,234,567.891"}, {"-0", "-0"}, {"", ""},
        {"abc", "abc"},          {"+1234", "+1234"},  // only a minus sign may lead
        {"12345x678", "12,345x678"},
    };
    // The std::string picks the text form of comma_value rather than the one for numbers.
    for (const auto& c : texts) EXPECT_EQ(GameConfig::comma_value(std::string(c.in)), c.out) << c.in;
}

TEST_F(GameConfigTest, FontsComeInTheirFixedOrder) {
    EXPECT_EQ(game().gameconfig.getfont(),
              (std::vector<std::string>{"Rockwell", "Architects Daughter", "Gill Sans MT Condensed"}));
}

TEST_F(GameConfigTest, RecordStartsFromItsDefaultsAndIsOneRecord) {
    bp::AppConfig& c = config();
    // Both ways to the record give the same object, so a change made through one is seen through
    // the other.
    EXPECT_EQ(&c, &game().gameconfig.getAppConfig());
    EXPECT_EQ(c.title, "Brindlepop");
    EXPECT_EQ(c.appversion, "1.0");
    EXPECT_EQ(c.soundstate, "on");
    EXPECT_EQ(c.maxchannels, 20);
    EXPECT_EQ(game().keysound.numchannels(), 0);
    EXPECT_EQ(c.hintdelay, 5000);
    EXPECT_EQ(c.promotions.promotefile, "prbrindlepop_google");
    EXPECT_TRUE(c.promotions.url.ends_with("/promote/"));
    EXPECT_TRUE(c.promotions.key.ends_with("_google"));
    EXPECT_EQ(c.options.androidstores, std::vector<std::string>{"nook"});
    // A null JSON value also counts as empty, so the type is checked as well: before a promotion
    // is assigned the holder has an empty object.
    EXPECT_TRUE(game().promotions.returnPromotion().is_object());
    EXPECT_TRUE(game().promotions.returnPromotion().empty());
}

TEST_F(GameConfigTest, ConfigOverridesSetTopLevelAndNestedKeys) {
    // Values arrive as text and are converted to the type of their member. A dot in the key
    // reaches into a nested record, and a comma separates the entries of a list.
    relaunch({{"title", "Candy Test"},
              {"promotions.url", "http://127.0.0.1:9/promote/"},
              {"nagevery", "5"},
              {"modaled", "true"},
              {"options.androidstores", "nook,other"},
              {"hintdelay", "soon"},   // not a number: kept at its default
              {"probeport", "70000"},  // out of range: kept too
              {"maxchannels", "-3"},
              {"nosuchkey", "1"},
              {"nosuchkey", "2"}});  // an unknown key is reported once
    EXPECT_EQ(config().title, "Candy Test");
    EXPECT_EQ(config().promotions.url, "http://127.0.0.1:9/promote/");
    EXPECT_EQ(config().nagevery, 5);
    EXPECT_TRUE(config().modaled);
    EXPECT_EQ(config().options.androidstores, (std::vector<std::string>{"nook", "other"}));
    EXPECT_EQ(config().hintdelay, 5000);
    // A port cannot exceed 65535, so 70000 is refused and 80 stays.
    EXPECT_EQ(config().probeport, 80);
    EXPECT_EQ(config().maxchannels, 20);
    int unknown = 0, badNumber = 0;
    for (const auto& line : logLines()) {
        // The comparison adds 0 or 1 for each log line, so this counts lines and not occurrences
        // within a line.
        unknown += line.find("nosuchkey") != std::string::npos;
        badNumber += line.find("hintdelay") != std::string::npos || line.find("probeport") != std::string::npos ||
                     line.find("maxchannels") != std::string::npos;
    }
    EXPECT_EQ(unknown, 1);
    // One line for each of the three refused numbers: hintdelay, probeport and maxchannels.
    EXPECT_EQ(badNumber, 3);
}

// A refused override is one short line that keeps no credential, however
// long the value: what the executable prints before it exits with 2.
TEST(ConfigError, ARefusedValueIsShownCutAndWithoutItsCredentials) {
    // A run of one letter makes leftovers easy to find: if cutting the value left as few as three
    // of the 120, the search for SSS below would still hit.
    const std::string secret(120, 'S');
    // Each entry is a whole list of overrides with the refused one last. The final entry puts a
    // good title first, so an accepted override must not end the checking.
    const std::vector<std::pair<std::string, std::string>> refused[] = {
        {{"promotions.url", "ftp://user:" + secret + "@host.example/promote/"}},
        {{"promotions.log_pr", "http://user:" + secret + "@host.example:99999/"}},
        {{"promotions.url", "gopher://" + std::string(1 << 20, 'h')}},
        {{"probeport", std::string(1 << 20, '7')}},
        {{std::string(1 << 20, 'k'), "1"}},
        {{"title", "fine"}, {"promotions.timeout", "soon"}},
    };
    for (const auto& config : refused) {
        // Some keys and values here are 1,048,576 characters long, so the trace shows only their
        // beginnings.
        SCOPED_TRACE(config.back().first.substr(0, 20) + "=" + config.back().second.substr(0, 40));
        const std::string error = GameConfig::configError(config);
        EXPECT_EQ(error.rfind("config: ", 0), 0u) << error;
        // The megabyte values can meet this limit only by being cut. The addresses with a
        // credential are short enough to fit whole, which is why the next check is needed too.
        EXPECT_LT(error.size(), 300u) << error;
        EXPECT_EQ(error.find("SSS"), std::string::npos) << error;
    }
}

TEST_F(GameConfigTest, FirstRunSeedsSettingsByteForByte) {
    // The test means something only if no settings file exists before the first opening.
    ASSERT_FALSE(fs::exists(documentsFile("settings.json")));
    const nlohmann::json loaded = game().gameconfig.openSettings();
    // Compares the raw text, so a copy that was parsed and written out again with other spacing
    // would fail.
    EXPECT_EQ(readFile(documentsFile("settings.json")), seedText());
    const nlohmann::json seed = nlohmann::json::parse(seedText());
    EXPECT_EQ(loaded, seed);
    EXPECT_EQ(config().soundstate, seed["soundstate"]);
    EXPECT_EQ(config().musicstate, seed["musicstate"]);
    EXPECT_EQ(config().bannerstate, seed["bannerstate"]);
    EXPECT_EQ(config().hintstate, seed["hintstate"]);
    // Other tests rely on the seed having all four states on: they write "off" and take "on" as
    // proof that the seed was loaded.
    for (const char* k : {"soundstate", "musicstate", "bannerstate", "hintstate"}) EXPECT_EQ(seed[k], "on");
}

TEST_F(GameConfigTest, StoredStatesReachTheRecordAndTheVolumes) {
    writeFile(documentsFile("settings.json"),
              R"({"soundstate":"off","musicstate":"off","bannerstate":"off","hintstate":"on"})");
    game().gameconfig.openSettings();
    EXPECT_EQ(config().soundstate, "off");
    EXPECT_EQ(config().musicstate, "off");
    EXPECT_EQ(config().bannerstate, "off");
    EXPECT_EQ(config().hintstate, "on");
    // Opening the settings also applies them to the audio engine; the states are not merely stored
    // in the record.
    EXPECT_FLOAT_EQ(engine().audio.masterVolume(), 0);
    EXPECT_FLOAT_EQ(engine().audio.volume(1), 0);
}

TEST_F(GameConfigTest, UnknownMemberSurvivesAToggleSave) {
    writeFile(documentsFile("settings.json"),
              R"({"soundstate":"on","musicstate":"on","bannerstate":"on","hintstate":"on",)"
              R"("lastplayer":{"name":"Ada","stars":[1,2]}})");
    game().gameconfig.openSettings();
    // bannermute() flips the state, saves it and returns the new one, so "on" in the file becomes
    // "off".
    EXPECT_EQ(game().keysound.bannermute(), "off");
    const nlohmann::json saved = readJson(documentsFile("settings.json"));
    EXPECT_EQ(saved["bannerstate"], "off");
    // A save that wrote only the four known states would lose this member. It has to come back
    // whole, nested list included.
    EXPECT_EQ(saved["lastplayer"], (nlohmann::json{{"name", "Ada"}, {"stars", {1, 2}}}));
    // No temporary file may be left beside the settings after a save.
    EXPECT_FALSE(fs::exists(documentsFile("settings.json.tmp")));

    // The next run reads what was saved.
    relaunch();
    game().gameconfig.openSettings();
    EXPECT_EQ(config().bannerstate, "off");
}

TEST_F(GameConfigTest, BrokenSettingsAreKeptAsideAndSeededAgain) {
    // Every state in place, but one member nested deeper than any settings file needs.
    const std::string deep = R"({"soundstate":"off","musicstate":"off","bannerstate":"off","hintstate":"off","x":)" +
                             std::string(131000, '[') + std::string(131000, ']') + "}";
    // Every state in place, and a member that makes it far larger than the game ever writes.
    const std::string huge = R"({"soundstate":"off","musicstate":"off","bannerstate":"off","hintstate":"off","x":")" +
                             std::string(2 << 20, 'x') + "\"}";
    // The states that are present as texts all say "off" in the objects, so ending up with "on"
    // shows that nothing was taken over from a broken file, not even its valid members.
    const std::string broken[] = {
        deep,
        huge,
        "",                                                                          // empty
        "{\"soundstate\":\"off\"",                                                   // cut short
        "[\"on\",\"on\",\"on\",\"on\"]",                                             // not an object
        R"({"soundstate":"off","musicstate":"off","bannerstate":"off"})",            // lacks hintstate
        R"({"soundstate":false,"musicstate":"off","bannerstate":"off","hintstate":"off"})",  // not a text
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text.substr(0, 80));
        relaunch();
        // Clears the copy left by the previous pass, so that the one compared below can only come
        // from this text.
        fs::remove(documentsFile("settings.json.bad"));
        writeFile(documentsFile("settings.json"), text);
        game().gameconfig.openSettings();
        EXPECT_EQ(readFile(documentsFile("settings.json")), seedText());
        // The damaged file is kept byte for byte, even when it is empty or over two megabytes.
        EXPECT_EQ(readFile(documentsFile("settings.json.bad")), text);
        EXPECT_EQ(config().soundstate, "on");
        EXPECT_EQ(config().hintstate, "on");
        EXPECT_FLOAT_EQ(engine().audio.masterVolume(), 1);
        // Saving goes on working.
        EXPECT_EQ(game().keysound.hintmute(), "off");
        EXPECT_EQ(readJson(documentsFile("settings.json"))["hintstate"], "off");
    }
}

TEST_F(GameConfigTest, ARepairedOrSetAsideFileIsToldOnceAtTheStartThatFindsIt) {
    // Starts from the shipped progress and damages a separate copy for each case; assigning a JSON
    // value copies it, so the cases do not affect one another.
    nlohmann::json levels = readJson(testing_support::assetsDir() + "/levels.json");
    levels["1"]["1"]["score"] = 4200;
    nlohmann::json emptyMode = levels;
    // A mode is normally an object keyed by level number; here it becomes an empty array.
    emptyMode["2"] = nlohmann::json::array();
    nlohmann::json textScore = levels;
    textScore["3"]["1"]["score"] = "900";
    // The shared rest of the two damaged settings texts. These states are valid, so in the first
    // case the boolean soundstate is the only thing wrong.
    const std::string states = R"("musicstate":"off","bannerstate":"off","hintstate":"off")";
    // A file that cannot be used is replaced and the message says so. Progress that parses but has
    // one bad part is repaired instead, with a message of its own.
    const struct {
        const char* what;
        const char* file;
        std::string text;
        const char* message;
    } cases[] = {
        {"a state of the wrong type", "settings.json", R"({"soundstate":false,)" + states + "}",
         "Your settings were damaged and are back to their defaults. The damaged file is kept as settings.json.bad."},
        {"far larger than the game writes", "settings.json",
         R"({"soundstate":"off",)" + states + R"(,"x":")" + std::string(2 << 20, 'x') + "\"}",
         "Your settings were damaged and are back to their defaults. The damaged file is kept as settings.json.bad."},
        {"not JSON", "levels.json", "{\"1\":{\"1\":",
         "Your progress was damaged and starts again from the beginning. The damaged file is kept as levels.json.bad."},
        {"a mode that is []", "levels.json", emptyMode.dump(),
         "Part of your progress was damaged and has been repaired. The file as it was is kept as levels.json.bad."},
        {"a score written as text", "levels.json", textScore.dump(),
         "Part of your progress was damaged and has been repaired. The file as it was is kept as levels.json.bad."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        relaunch();
        // Both files and their kept copies go, so only the file under test is damaged. The
        // settings then come from the seed in the progress cases too, which is why hintmute()
        // below gives "off" in each case.
        for (const char* name : {"settings.json", "settings.json.bad", "levels.json", "levels.json.bad"})
            fs::remove(documentsFile(name));
        writeFile(documentsFile(c.file), c.text);
        ASSERT_TRUE(startGame());
        advance(6000);  // the splash, up to the main menu
        // Opening the level chooser comes before the count, so the alert is expected once over the
        // start and the chooser together.
        game().levelchoose.show("2", 1, "right");
        advance(500);
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].title, "Notification");
        EXPECT_EQ(alerts()[0].message, c.message);
        EXPECT_EQ(alerts()[0].buttons, std::vector<std::string>{"OK"});
        // The copy holds the text as it was found, also when the progress was repaired and not
        // replaced.
        EXPECT_EQ(readFile(documentsFile(std::string(c.file) + ".bad")), c.text);
        // An answered alert stays in alerts(), so the count of 1 further down means that no second
        // one was shown.
        engine().system.answerAlert(1);

        // Not again at a later save or read in the same run,
        EXPECT_EQ(game().keysound.hintmute(), "off");
        game().levelchoose.show("2", 1, "right");
        // 5000 is above the 4200 that the last two cases store for this level. The result marks a
        // new high score with the text "T", not with a boolean.
        EXPECT_EQ(game().progress.UpdateLevelCompletion("1", 1, 5000)["hiscore"], "T");
        advance(500);
        EXPECT_EQ(alerts().size(), 1u);
        // nor at the next start, with the file good again.
        relaunch();
        ASSERT_TRUE(startGame());
        advance(6000);
        game().levelchoose.show("2", 1, "right");
        advance(500);
        EXPECT_TRUE(alerts().empty());
        // The healthy second start must not set another copy aside.
        EXPECT_FALSE(fs::exists(documentsFile(std::string(c.file) + ".bad2")));
    }
}

TEST_F(GameConfigTest, UnreadableSettingsAreLeftAloneAndNotSaved) {
    // A folder where the file should be, and a link that leads nowhere: there,
    // but not readable as a file. Nothing is moved, replaced or written.
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        relaunch();
        // remove_all also clears the folder that the first pass leaves behind.
        fs::remove_all(documentsFile("settings.json"));
        if (kind == 0) fs::create_directory(documentsFile("settings.json"));
        else fs::create_symlink("settings.json", documentsFile("settings.json"));
        game().gameconfig.openSettings();
        // With nothing readable the states keep their defaults.
        EXPECT_EQ(config().musicstate, "on");
        EXPECT_EQ(game().keysound.hintmute(), "off");  // the switch still works for this run
        EXPECT_EQ(game().keysound.hintmute(), "on");
        // Following a link that points to itself is an error. With an error code is_directory
        // returns false for it; without one it would throw.
        std::error_code ec;
        EXPECT_EQ(kind == 0, fs::is_directory(documentsFile("settings.json"), ec));
        // is_symlink looks at the link itself and does not follow it, so it needs no error code.
        EXPECT_EQ(kind == 1, fs::is_symlink(documentsFile("settings.json")));
        EXPECT_FALSE(fs::exists(documentsFile("settings.json.bad")));
        // Said once, on screen and in the log.
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].title, "Notification");
        EXPECT_NE(alerts()[0].message.find("settings cannot be saved"), std::string::npos);
        // Opening the file and flipping the switch twice still give a single log line.
        EXPECT_EQ(logCount("settings.json cannot be read; playing on without saving it"), 1);
    }
}

TEST_F(GameConfigTest, InAReadOnlyFolderTheSwitchesWorkAndThePlayerIsToldOnce) {
    // Seeds the file while the folder can still be written; the switches are flipped only
    // afterwards.
    game().gameconfig.openSettings();
    const std::string before = readFile(documentsFile("settings.json"));
    // The checks report by number: 0 means that all held, and 1 to 5 tell which one failed.
    EXPECT_EQ(testing_support::runUnprivileged([&] {
                  // Evaluated from left to right, so the first call must turn hints off and the
                  // second must turn them on again. With the banner switch that makes three saves
                  // that cannot succeed, yet one alert and one log line.
                  if (game().keysound.hintmute() != "off" || game().keysound.hintmute() != "on") return 1;
                  if (game().keysound.bannermute() != "off") return 2;
                  // The size is tested first, so the first alert is not read from an empty list.
                  if (alerts().size() != 1 || alerts()[0].message.find("settings cannot be saved") == std::string::npos)
                      return 3;
                  if (logCount("settings.json cannot be written; playing on without saving it") != 1) return 4;
                  return config().bannerstate == "off" ? 0 : 5;
              }),
              0);
    EXPECT_EQ(readFile(documentsFile("settings.json")), before);
}

TEST_F(GameConfigTest, CopyToDocumentsReplacesTheFileAndReportsAMissingOne) {
    // Contents unlike the seed show that the copy replaces an existing file.
    writeFile(documentsFile("settings.json"), "old");
    EXPECT_TRUE(game().gameconfig.CopyToDocuments("settings.json"));
    EXPECT_EQ(readFile(documentsFile("settings.json")), seedText());
    EXPECT_FALSE(game().gameconfig.CopyToDocuments("no-such-file.json"));
    // A failed copy must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(documentsFile("no-such-file.json")));
}

TEST_F(GameConfigTest, AlertsAreDrawnInTheGamesFonts) {
    engine().system.showAlert("Notification", "Needs a network connection.", {"OK"}, nullptr);
    std::vector<std::string> fonts;
    // A std::function, because the lambda calls itself for each child. Texts are collected depth
    // first in child order, so the expected list also fixes their order: title, message, button.
    std::function<void(const eng::DisplayObject&)> walk = [&](const eng::DisplayObject& o) {
        if (auto* t = dynamic_cast<const eng::Text*>(&o)) fonts.push_back(t->text + ":" + t->font);
        if (auto* g = dynamic_cast<const eng::Group*>(&o))
            for (size_t i = 0; i < g->numChildren(); ++i) walk(*g->child(i));
    };
    walk(*engine().display.overlay());
    EXPECT_EQ(fonts, (std::vector<std::string>{"Notification:Rockwell", "Needs a network connection.:Architects Daughter",
                                               "OK:Architects Daughter"}));
    testing_support::TempDir dir;
    // Draws the alert before the log is searched, so that a complaint about a font raised while
    // drawing would be found.
    ASSERT_TRUE(engine().shot(dir.file("alert.png")));
    for (const auto& line : logLines()) EXPECT_EQ(line.find("font"), std::string::npos) << line;
}

TEST_F(GameConfigTest, PromotionHolderKeepsTheFileItIsGiven) {
    // A list of pairs that each begin with a string becomes a JSON object, so this is an object
    // within an object, not an array.
    game().promotions.assignPromotion({{"com.example_google", {{"title", "More candy"}}}});
    EXPECT_EQ(game().promotions.returnPromotion()["com.example_google"]["title"], "More candy");
}

TEST_F(GameConfigTest, ProbeConnectsToAListenerAndFailsOnAClosedPort) {
    testnet::LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    // The port is known only once the server has started, so the game is relaunched after that.
    relaunch({{"probehost", "127.0.0.1"}, {"probeport", std::to_string(server.port())}});
    EXPECT_EQ(probeAnswer(), 1);
    // Nothing is sent: the listener reads no request.
    server.stop();
    EXPECT_EQ(server.requests(), 0);

    // A refused connection has to be answered with 0; a probe that stayed silent would leave -1.
    relaunch({{"probehost", "127.0.0.1"}, {"probeport", std::to_string(testnet::closedLoopbackPort())}});
    EXPECT_EQ(probeAnswer(), 0);
}

TEST_F(GameConfigTest, ProbeWaitingForANameLookupNeverFreezesTheFrames) {
    relaunch({{"probehost", "slow.probe.test"}});
    // Allowed after the relaunch, on the engine that will run the probe.
    engine().net.allowHost("slow.probe.test");
    // Shared with the resolver, which may still be reading the flag after this function has
    // returned.
    auto release = std::make_shared<std::atomic<bool>>(false);
    engine().net.setResolver([release](const std::string&, int) {
        // Waits for the release in steps of 5 ms, 1000 at most, so the lookup ends after about
        // five seconds even if the flag is never set.
        for (int i = 0; i < 1000 && !*release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::vector<eng::ProbeAddress>{};
    });
    int answer = -1;
    int frames = 0;
    engine().timeline.onFrame([&frames](double) { ++frames; });
    game().gameconfig.testNetworkConnection([&answer](bool connected) { answer = connected; });
    advance(500);  // half a second of play while the name is still being looked up
    EXPECT_EQ(answer, -1);
    // Half a second at 60 frames a second is 30 frames; one may fall outside the span.
    EXPECT_GE(frames, 29);
    *release = true;
    // advance() moves the game's time, but the lookup waits in real time. The short sleep in each
    // round lets it notice the flag and finish, after which a later frame delivers the answer.
    for (int i = 0; i < 400 && answer < 0; ++i) {
        advance(1000.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(answer, 0);  // the name found nothing to connect to
}

TEST_F(GameConfigTest, ProbeOfTheDefaultHostFailsQuietlyOffline) {
    // The test engine is offline and names no host: the public host is never tried.
    EXPECT_EQ(probeAnswer(), 0);
}

}  // namespace
