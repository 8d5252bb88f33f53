#pragma once
// Which level the game asks the generator for: the daily puzzle of a
// calendar day (UTC) and the levels past the table's last one. Both come
// from their date or their position alone, so every player on every build
// meets the same puzzle on the same day and the same level 61.
#include <cstdint>
#include <string>

#include "levelgen/generator.hpp"

namespace bp::levelgen {

// A calendar day.
struct Day {
    int year = 2027, month = 1, day = 1;
    bool operator==(const Day&) const = default;
};

// Days since 1970-01-01, and back (proleptic Gregorian calendar).
long daysSinceEpoch(const Day& d);
Day dayFromEpoch(long days);
// The UTC day of a Unix time in seconds.
Day dayOfUnixTime(int64_t seconds);
// "2027-01-03"; parseDay reads it back (false when it is no such day).
std::string dayKey(const Day& d);
bool parseDay(const std::string& key, Day& out);
// "Jan 3", the daily puzzle's caption.
std::string dayCaption(const Day& d);

// The daily puzzle: a middling level, its difficulty varying with the day.
Brief dailyBrief(const Day& d);

// Level `position` past the table's `tableSize` levels: difficulty rises
// slowly with the position, and every sixth is a breather.
Brief positionBrief(int position, int tableSize);

}  // namespace bp::levelgen
