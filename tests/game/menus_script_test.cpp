// The scripted run kept in tests/game/scripts/menus_win.txt, played as the
// executable plays it: splash, main menu, mode "3", page 2 and back, level 1
// won in one swap on a board laid from text, home, and back to the level
// selection with level 2 open and level 1's best score shown. Its shots and
// dumps go to the test's own folder.
#include <filesystem>
#include <sstream>

#include "app/gameconfig.hpp"
#include "app/progress_store.hpp"
#include "engine/files.hpp"
#include "screens/levelchoose.hpp"
#include "tests/game/menu_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using menu_testing::MenuTest;

class MenusScript : public MenuTest {
protected:
    static std::string sourceRoot() { return (fs::path(testing_support::assetsDir()) / "..").lexically_normal(); }
    // The script with its shot and dump files moved into the documents
    // folder and its board files found from the source folder.
    std::string script(const std::string& name) {
        const auto text = eng::Files::readPath(sourceRoot() + "/tests/game/scripts/" + name);
        EXPECT_TRUE(text) << name;
        std::istringstream in(text.value_or(""));
        std::string out;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string at, ms, verb, file;
            if (words >> at >> ms >> verb >> file && at == "at") {
                const bool output = verb == "shot" || verb == "dump";
                if (output) file = documentsFile(fs::path(file).filename());
                if (verb == "board") file = sourceRoot() + "/" + file;
                if (output || verb == "board") line = at + " " + ms + " " + verb + " " + file;
            }
            out += line + "\n";
        }
        return out;
    }
    nlohmann::json dump(const std::string& name) {
        auto r = eng::parseJson(eng::Files::readPath(documentsFile("brindlepop-menus-" + name + ".json")).value_or(""));
        EXPECT_TRUE(r.ok) << name;
        return r.value;
    }
};

TEST_F(MenusScript, FromTheSplashToAWonLevelAndBackToTheLevelSelection) {
    std::string error;
    ASSERT_TRUE(engine().loadScript(script("menus_win.txt"), &error)) << error;
    ASSERT_TRUE(startGame());
    EXPECT_EQ(engine().run(), 0);
    EXPECT_EQ(engine().scriptErrors(), 0);

    EXPECT_EQ(dump("01-splash")["screen"], "splash");
    EXPECT_EQ(dump("02-mainscreen")["screen"], "mainscreen");
    EXPECT_EQ(dump("03-choosemain")["screen"], "choosemain");
    EXPECT_EQ(dump("04-levelchoose")["levelchoose"], (nlohmann::json{{"mode", "3"}, {"page", 1}}));
    EXPECT_EQ(dump("05-page2")["levelchoose"]["page"], 2);
    const nlohmann::json won = dump("09-completed");
    EXPECT_EQ(won["screen"], "level");
    EXPECT_EQ(won["status"]["levelmode"], "3");
    EXPECT_EQ(won["status"]["levelid"], 1);
    EXPECT_EQ(won["status"]["status"], "completed");
    EXPECT_EQ(dump("10-home")["screen"], "mainscreen");
    EXPECT_EQ(dump("11-unlocked")["levelchoose"], (nlohmann::json{{"mode", "3"}, {"page", 1}}));

    const nlohmann::json progress = game().progress.openLevelMenuStats();
    const long long best = progress["3"]["1"]["score"].get<long long>();
    EXPECT_GE(best, 3000);
    EXPECT_EQ(progress["3"]["2"]["unlocked"], "T");
    // The last page shown is the one of the last dump: level 2 open, level 1's best under its number.
    ASSERT_TRUE(game().levelchoose.shown());
    const auto& boxes = game().levelchoose.pageGroup()->children();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1]->hasTouchHandler());
    EXPECT_TRUE(findText(bp::GameConfig::comma_value(best)));
    for (const char* shot : {"01-splash", "02-mainscreen", "03-choosemain", "04-levelchoose", "05-page2", "06-page1",
                             "07-intro", "08-level", "09-completed", "10-home", "11-unlocked"})
        EXPECT_GT(fs::file_size(documentsFile(std::string("brindlepop-menus-") + shot + ".png")), 1000u) << shot;
}

}  // namespace
