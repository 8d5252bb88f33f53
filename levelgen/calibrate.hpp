#pragma once
// Calibration: a candidate level is played by the person-like bot on a copy
// of the game (headless, in-process, with its own random source) and its
// limits are set from those games, so that the share of Medium games won is
// the brief's target. Each game is played with the swap limit lifted, noting
// the swaps the win took; any swap limit then wins exactly the games that
// took no more, so one set of games tunes it. A level whose only objective
// is its score is played to its swap limit with no target, and the score
// target is set from the scores the games ended on. A candidate that no
// limit brings near the target (too hard even with many swaps, won in a
// handful of swaps, or won too unevenly) is replaced by the next attempt.
//
// The work is one game per step, so that a caller can spread it over frames.
// Nothing in it depends on the clock or on how the steps are spread: a
// brief always comes out as the same record.
#include <memory>
#include <vector>

#include "bot/autoplay.hpp"
#include "levelgen/generator.hpp"

namespace bp::levelgen {

class Calibration {
public:
    // `assets`: the resource folder. The bot's copy of the game is made at
    // the first step and is the calibration's own: every calibration starts
    // from a game just made, so that its games do not depend on what was
    // played before it.
    Calibration(const std::string& assets, const Brief& brief);
    ~Calibration();

    // Plays one game (or replaces the candidate); true once the level is settled.
    bool step();
    bool done() const { return done_; }
    // How far it has come, 0 to 100.
    int percent() const;

    // The settled level (the best candidate so far before that).
    const LevelRecord& level() const { return best_.record; }
    // The share of the calibration's games the settled limits win, in percent.
    int expectedPercent() const { return best_.percent; }
    int attempts() const { return attempt_ + 1; }
    int games() const { return gamesPlayed_; }

    // Games per candidate, and the candidates tried before the closest one is
    // taken (fewer when the next would go past the budget).
    static constexpr int kGames = 150;
    static constexpr int kAttempts = 4;
    // Games in all, about two seconds of one desktop core at the most.
    static constexpr int kGameBudget = 320;

    // The seed of calibration game `n` of an attempt; the bot's games for
    // measuring a level use seeds of their own.
    static uint64_t gameSeed(const Brief& brief, int attempt, int n);

private:
    struct Settled {
        LevelRecord record;
        int percent = -1;
        int miss = 1000;  // distance from the target, in tenths of a point
    };
    void startAttempt();
    // Limits from the games of this attempt; `replace`: try the next candidate
    // whatever they give (it is kept only when no later one comes closer).
    void settle(bool replace);
    bool hopeless() const;  // an early look says no limit will do

    std::string assets_;
    std::unique_ptr<autoplay::Player> player_;
    Brief brief_;
    int attempt_ = 0, gamesPlayed_ = 0;
    bool done_ = false;
    LevelRecord candidate_, lifted_;
    bool scoreLevel_ = false;
    int swapCap_ = 0;
    std::vector<int> outcomes_;  // swaps a win took (0 = not won within the cap), or the score
    Settled best_;
};

// Generates and calibrates a brief in one go (tools, tests, benches).
LevelRecord generate(const std::string& assets, const Brief& brief, int* expectedPercent = nullptr);

}  // namespace bp::levelgen
