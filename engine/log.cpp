#include "engine/log.hpp"

#include <cstdio>
#include <unordered_set>

namespace eng {
namespace {
// The log is the one process-wide service: it must work before any engine
// exists (option parsing, backend start-up) and after it is gone.
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
std::unordered_set<std::string>& seen() {
    static std::unordered_set<std::string> s;
    return s;
}
}  // namespace

void logLine(const std::string& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void logOnce(const std::string& key, const std::string& line) {
    if (seen().insert(key).second) logLine(line);
}

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

void resetLogOnce() { seen().clear(); }

}  // namespace eng
