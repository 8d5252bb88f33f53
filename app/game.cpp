#include "app/game.hpp"

#include <cstdlib>

#include "board/board_text.hpp"
#include "engine/headless/recording_audio.hpp"
#include "engine/log.hpp"

namespace bp {

Game::Game(eng::Engine& e, const eng::Options& o)
    : engine(e), options(o), gameconfig(*this), keysound(*this), levels(*this), promotions(*this), mainscreen(*this), choosemain(*this),
      levelchoose(*this), exitdialog(*this), level(*this),
      leveloptions(*this), startup(*this) {
    engine.setDumpProvider([this] {
        nlohmann::json j = level.dump();
        j["screen"] = shownScreen();
        j["panel"] = leveloptions.shown();
        if (levelchoose.shown()) j["levelchoose"] = {{"mode", levelchoose.mode()}, {"page", levelchoose.page()}};
        // A headless run records its sounds: list what played, for bug reports and checks.
        if (auto* rec = dynamic_cast<eng::RecordingAudio*>(&engine.audio.backend())) {
            nlohmann::json sounds = nlohmann::json::array();
            for (const auto& p : rec->plays())
                sounds.push_back({{"time", p.timeMs}, {"name", p.name}, {"channel", p.channel}, {"pitch", p.pitch}});
            j["sounds"] = sounds;
        }
        return j;
    });
}

Game::~Game() { level.free(); }

std::string Game::optionError() const { return optionError(options.rest, levels.count()); }

std::string Game::optionError(const std::vector<std::string>& rest, int levelCount) {
    bool level = false, board = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        long long position = 0;
        if (rest[i] == "--level") {
            if (i + 2 >= rest.size()) return "--level takes MODE POSITION";
            const std::string& mode = rest[i + 1];
            if (mode.size() != 1 || mode[0] < '1' || mode[0] > '5') return "--level takes a MODE from 1 to 5, not \"" + mode + "\"";
            if (!eng::parseWhole(rest[i + 2], 1, levelCount, &position))
                return "--level takes a POSITION from 1 to " + std::to_string(levelCount) + ", not \"" + rest[i + 2] + "\"";
            level = true;
            i += 2;
        } else if (rest[i] == "--board") {
            if (i + 1 >= rest.size() || rest[i + 1].empty()) return "--board takes FILE";
            board = true;
            ++i;
        } else {
            return "unknown option " + rest[i];
        }
    }
    return board && !level ? "--board needs --level" : "";
}

std::string Game::shownScreen() const {
    // The exit dialog lies over the menu; a level is shown from its start to its teardown.
    if (exitdialog.shown()) return "exitdialog";
    if (!level.status.status.empty()) return "level";
    if (levelchoose.shown()) return "levelchoose";
    if (choosemain.shown()) return "choosemain";
    if (mainscreen.shown()) return "mainscreen";
    return startup.finished() ? "none" : "splash";
}

bool Game::start() {
    // The game's own options: --level MODE POSITION, --board FILE.
    std::string mode, boardFile;
    int position = 0;
    addBoardVerb(*this);
    for (size_t i = 0; i < options.rest.size(); ++i) {
        if (options.rest[i] == "--level") {
            if (i + 2 >= options.rest.size()) {
                eng::logLine("--level takes MODE POSITION");
                return false;
            }
            mode = options.rest[i + 1];
            position = std::atoi(options.rest[i + 2].c_str());
            i += 2;
        } else if (options.rest[i] == "--board" && i + 1 < options.rest.size()) {
            boardFile = options.rest[++i];
        } else {
            eng::logLine("unknown option " + options.rest[i]);
            return false;
        }
    }
    if (!boardFile.empty() && mode.empty()) {
        eng::logLine("--board needs --level");
        return false;
    }
    if (!mode.empty()) {
        startup.main(true);
        return level.jumpstart(mode, position) && (boardFile.empty() || layBoardFile(level, boardFile));
    }
    startup.main();
    return true;
}

}  // namespace bp
