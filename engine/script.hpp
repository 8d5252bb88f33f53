#pragma once
// Scripted runs: a text file of timed actions that drive the game as a player
// would, for tests, tools and bug reports. One action per line:
//   at MS tap X Y
//   at MS swipe X1 Y1 X2 Y2
//   at MS key NAME      back, menu, left, right, up, down, tab, backtab, enter, space
//                       (down, then up a frame later)
//   at MS shot FILE.png
//   at MS dump FILE.json
//   at MS quit
// Blank lines and lines starting with '#' are skipped. Times are milliseconds
// from the start of the run; coordinates are content units. The game may add
// verbs of its own (see Engine::addScriptVerb).
// Times must lie from 0 to a day (kMaxRunMs) and the engine's own verbs
// must have their arguments in form (coordinates are plain finite numbers);
// the first line that does not is the error, and nothing runs.
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct ScriptLine {
    double at = 0;
    std::string verb;
    std::vector<std::string> args;
    int lineNumber = 0;
};

struct ScriptParse {
    std::vector<ScriptLine> lines;  // sorted by time, stable
    std::string error;              // "" when the whole file parsed
};

ScriptParse parseScript(const std::string& text);

}  // namespace eng
