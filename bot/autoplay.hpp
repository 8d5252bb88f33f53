#pragma once
// The autoplay bot: plays levels of the shipped table on a headless game, by
// the game's own rules and on its virtual clock, as fast as frames go.
//
//   bp::autoplay::Player p(assets);
//   GameResult r = p.play({.position = 5, .mode = "3", .seed = 1, .strategy = Strategy::Greedy});
//
// Strategies: Hint plays the first move the game's own hint would show;
// Greedy tries every legal swap on a copy of the board (a second game laid
// from the first one's cells) and takes the one that leaves the least of the
// level's objectives, then the most points; Person reads only the board as
// it stands and takes what a player would notice (bot/person.hpp).
// On a timed level a swap is made
// every two seconds of game time at the earliest, as a person would.
#include <memory>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "board/levels.hpp"
#include "engine/engine.hpp"

namespace bp::autoplay {

enum class Strategy { Hint, Greedy, Person };
const char* strategyName(Strategy s);

struct PlayRequest {
    int position = 1;       // in the levels table, from 1
    std::string mode = "3";  // "1" to "5"
    uint64_t seed = 1;
    Strategy strategy = Strategy::Greedy;
    // A level of one's own (a generated one) instead of the table's: the
    // bot's game then holds only it and plays it at position 1.
    const LevelRecord* record = nullptr;
    // Ends the game as soon as it is decided, without waiting for the
    // encore and the end popup (calibration needs only won or lost, the
    // swaps and the score).
    bool quick = false;
    bool trail = false;  // keep the score and time after every swap (GameResult::trail)
};

struct GameResult {
    bool won = false;
    bool fault = false;       // a stall: the board never came to rest, no popup, ...
    bool gaveUp = false;      // a level without limits not won within the bot's swaps (a loss)
    std::string faultText;    // what stalled, with the board as text
    int swaps = 0;            // swaps that counted (the game took them)
    int secondsLeft = -1;     // on a timed level, at the end
    long long score = 0;      // when play ended, before the level-complete tally
    long long finalScore = 0; // with the tally (won levels)
    int target = -1;          // the score target for the mode, -1 = none
    int reshuffles = 0;
    int popups = 0;           // end popups built
    double playSeconds = 0;   // virtual time from the start of play to its end
    double gameSeconds = 0;   // virtual time the level took, popups included
    double encoreSeconds = -1; // virtual time from the start of a won level's encore to its end, -1 = none
    long evaluations = 0;     // swaps tried on the copy (greedy)
    // With PlayRequest::trail: after each swap, the score and the seconds of
    // play; and the swap after which every objective but the score was met
    // (-1: never). With limits lifted and a target out of reach, these tell
    // what any other limits and target would have given.
    std::vector<std::pair<long long, double>> trail;
    int objectivesAt = -1;
};

class Player {
public:
    // `assets`: the resource folder (the game's assets/).
    explicit Player(const std::string& assets);
    // The same, with the saved files of the bot's game in `documents`
    // (which must exist and is left in place); an empty one makes and
    // removes a folder of its own under the temporary folder.
    Player(const std::string& assets, const std::string& documents);
    ~Player();

    GameResult play(const PlayRequest& request);
    // The number of levels in the shipped table.
    int levelCount() const;

    struct Board;  // an engine and a game of its own

private:
    std::unique_ptr<Board> real_, copy_;
    std::string assets_;
};

}  // namespace bp::autoplay
