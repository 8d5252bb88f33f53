#include "levelgen/briefs.hpp"

#include <algorithm>
#include <cstdio>

namespace bp::levelgen {

namespace {

// A fixed mix of a text into a seed (FNV-1a, then splitmix's finaliser), the
// same on every build.
uint64_t seedOf(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int monthDays(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

}  // namespace

long daysSinceEpoch(const Day& d) {
    // Howard Hinnant's days_from_civil.
    const int y = d.year - (d.month <= 2);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Day dayFromEpoch(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

Day dayOfUnixTime(int64_t seconds) {
    const int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return dayFromEpoch(static_cast<long>(days));
}

std::string dayKey(const Day& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

bool parseDay(const std::string& key, Day& out) {
    Day d;
    if (key.size() != 10 || key[4] != '-' || key[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (key[i] < '0' || key[i] > '9') return false;
    d.year = std::stoi(key.substr(0, 4));
    d.month = std::stoi(key.substr(5, 2));
    d.day = std::stoi(key.substr(8, 2));
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > monthDays(d.year, d.month)) return false;
    out = d;
    return true;
}

std::string dayCaption(const Day& d) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return std::string(months[d.month - 1]) + " " + std::to_string(d.day);
}

Brief dailyBrief(const Day& d) {
    Brief b;
    b.seed = seedOf("daily " + dayKey(d));
    b.id = dayCaption(d);
    // Gentler early in the week, a little harder at its end; one day in
    // seven is a breather.
    const long days = daysSinceEpoch(d);
    const int weekday = static_cast<int>(((days % 7) + 7 + 3) % 7);  // 0 = Monday
    b.breather = weekday == 6;
    b.difficulty = 25 + 7 * weekday + static_cast<int>(b.seed % 10);
    b.targetPercent = b.breather ? 85 : 70;
    return b;
}

Brief positionBrief(int position, int tableSize) {
    Brief b;
    b.seed = seedOf("level " + std::to_string(position));
    b.id = std::to_string(position);
    const int past = std::max(1, position - tableSize);  // 1 for the first level past the table
    b.breather = past % 6 == 0;
    // The table's last levels sit at about half won in Medium; past them the
    // aim falls a point every ten levels, down to 40%.
    b.difficulty = std::min(100, 55 + past / 3);
    b.targetPercent = b.breather ? 85 : std::max(40, 50 - past / 10);
    return b;
}

}  // namespace bp::levelgen
