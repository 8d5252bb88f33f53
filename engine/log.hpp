#pragma once
// One log for the whole engine and game. Lines go to stderr and to any sink a
// test installs; `logOnce` keeps a failure that repeats every frame (a missing
// image, say) to a single line.
#include <functional>
#include <string>

namespace eng {

void logLine(const std::string& line);
// Logs `line` only the first time `key` is seen in this run.
void logOnce(const std::string& key, const std::string& line);
// Replaces the destination (nullptr restores stderr). Tests use it to read the log.
void setLogSink(std::function<void(const std::string&)> sink);
// Forgets the keys seen by logOnce (a fresh game in a test logs afresh).
void resetLogOnce();

}  // namespace eng
