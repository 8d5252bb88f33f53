/*
 * Turns the text of a timed script into a list of actions in the order they are due. parseScript
 * hands the text to readLines, which splits it into lines and words, reads each time and has
 * checkArgs look at the arguments. Reading stops at the first line that does not fit, and the
 * caller then gets a message naming that line with an empty list.
 */
#include "engine/script.hpp"

#include <algorithm>
#include <sstream>

#include "engine/keyfocus.hpp"
#include "engine/options.hpp"

namespace eng {

namespace {

// Coordinates far outside the 320 by 480 content area are a typing error.
constexpr double kMaxCoordinate = 100000;

// The form of the engine's own verbs; "" when the arguments fit. Verbs the
// game adds are checked when they run.
std::string checkArgs(const ScriptLine& s) {
    // The parsed value is dropped: arguments stay text in the entry, and parsing here only proves
    // their form.
    auto coordinates = [&](size_t n, const char* form) -> std::string {
        if (s.args.size() != n) return std::string(form);
        double v;
        for (const auto& a : s.args)
            if (!parseNumber(a, -kMaxCoordinate, kMaxCoordinate, &v)) return std::string(form) + " (not \"" + a + "\")";
        return "";
    };
    if (s.verb == "tap") return coordinates(2, "tap takes X Y");
    if (s.verb == "swipe") return coordinates(4, "swipe takes X1 Y1 X2 Y2");
    if (s.verb == "key")
        return s.args.size() == 1 && isKeyName(s.args[0])
                   ? ""
                   : "key takes back, menu, left, right, up, down, tab, backtab, enter or space";
    if (s.verb == "shot") return s.args.size() == 1 ? "" : "shot takes FILE.png";
    if (s.verb == "dump") return s.args.size() == 1 ? "" : "dump takes FILE.json";
    if (s.verb == "quit") return s.args.empty() ? "" : "quit takes nothing";
    return "";
}

ScriptParse readLines(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        ScriptLine s;
        s.lineNumber = number;
        std::string when;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (first != "at" || !(words >> when) || !(words >> s.verb)) {
            out.error = where + "expected 'at MS VERB ...'";
            return out;
        }
        if (!parseNumber(when, 0, kMaxRunMs, &s.at)) {
            out.error = where + "the time takes milliseconds from 0 to " +
                        std::to_string(static_cast<long long>(kMaxRunMs)) + ", not \"" + when + "\"";
            return out;
        }
        // Words split at white space and quotes mean nothing, so a file name with a space becomes
        // two arguments and shot refuses it.
        std::string w;
        while (words >> w) s.args.push_back(w);
        if (std::string why = checkArgs(s); !why.empty()) {
            out.error = where + why;
            return out;
        }
        out.lines.push_back(std::move(s));
    }
    return out;
}

}  // namespace

ScriptParse parseScript(const std::string& text) {
    ScriptParse out = readLines(text);
    if (!out.error.empty()) out.lines.clear();  // a script with a bad line runs none of it
    // Lines may be written in any order of time. Stable sorting keeps the written order for equal
    // times: a tap at 100, a key at 50 and a shot at 100 become key, tap, shot.
    std::stable_sort(out.lines.begin(), out.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.at < b.at; });
    return out;
}

}  // namespace eng
