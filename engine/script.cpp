#include "engine/script.hpp"

#include <algorithm>
#include <sstream>

namespace eng {

ScriptParse parseScript(const std::string& text) {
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
        std::string at = first;
        if (at != "at" || !(words >> s.at) || !(words >> s.verb) || s.at < 0) {
            out.error = "line " + std::to_string(number) + ": expected 'at MS VERB ...'";
            return out;
        }
        std::string w;
        while (words >> w) s.args.push_back(w);
        out.lines.push_back(std::move(s));
    }
    std::stable_sort(out.lines.begin(), out.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.at < b.at; });
    return out;
}

}  // namespace eng
