#pragma once
// One log for the whole engine and game. Lines go to stderr and to any sink a
// test installs; `logOnce` keeps a failure that repeats every frame (a missing
// image, say) to a single line.
#include <functional>
#include <string>

namespace eng {

// Every line is kept to one line and keeps no secret: control characters
// are written as \n, \t or \xHH, the user and password part of any URL
// ("http://user:pass@host") as "***@", and a line is cut at kMaxLogLine.
void logLine(const std::string& line);
// Logs `line` only the first time `key` is seen in this run.
void logOnce(const std::string& key, const std::string& line);
// Replaces the destination (nullptr restores stderr). Tests use it to read the log.
void setLogSink(std::function<void(const std::string&)> sink);
// Forgets the keys seen by logOnce (a fresh game in a test logs afresh).
void resetLogOnce();

constexpr size_t kMaxLogLine = 2000;
// A value from outside as a log line shows it: in double quotes, and past
// 80 characters cut with a note of its length ("...\" (52428800 bytes)").
std::string logValue(const std::string& value);
// What logLine makes of a line (for tests and for other sinks).
std::string cleanLogLine(const std::string& line);

}  // namespace eng
