#pragma once
// The level generator: from a seed and a difficulty, a level record of the
// same form as the levels table's (board shape, blockers, collectables,
// objectives and limits), put together only from what the designed levels
// already teach, and combined the way they combine them.
//
// Everything here is whole-number arithmetic on the generator's own random
// source (eng::Random, whose draws are computed, not left to a library), so
// a seed makes the identical record on every build, the desktop's and the
// browser's alike. A candidate always passes the levels table's own check
// (Levels::parse); its limits are a first guess that calibration sets.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "board/levels.hpp"

namespace bp::levelgen {

// What a generated level is asked to be.
struct Brief {
    uint64_t seed = 1;
    int difficulty = 50;     // 0 (gentle) to 100 (hardest): how much the board holds
    bool breather = false;   // a score to reach on a shaped board, nothing else
    int targetPercent = 70;  // Medium games a person-like player should win
    std::string id = "61";   // the record's id, its caption in the heads-up display
};

// Candidate `attempt` (0, 1, ...) of a brief: another attempt is another
// level from the same brief. Its movesleft and scorecap are first guesses.
LevelRecord makeCandidate(const Brief& brief, int attempt);

// A record in the levels table's form, members in the table's order.
nlohmann::json recordJson(const LevelRecord& record);

// What the levels table's loader says of a record: "" when it would load it.
std::string checkRecord(const LevelRecord& record);

// Whether the record's only objective is its score (no pulp, crates,
// nets, bees, ice creams or keys).
bool scoreOnly(const LevelRecord& record);

}  // namespace bp::levelgen
