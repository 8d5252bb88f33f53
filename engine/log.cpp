#include "engine/log.hpp"

#include <algorithm>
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

std::string logValue(const std::string& value) {
    constexpr size_t kShown = 80;
    if (value.size() <= kShown) return "\"" + value + "\"";
    // Cut at a character boundary, not inside a UTF-8 sequence.
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xc0) == 0x80) --cut;
    return "\"" + value.substr(0, cut) + "...\" (" + std::to_string(value.size()) + " bytes)";
}

std::string cleanLogLine(const std::string& line) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(line.size(), kMaxLogLine) + 16);
    for (size_t i = 0; i < line.size() && out.size() < kMaxLogLine; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else out += static_cast<char>(c);
    }
    if (out.size() >= kMaxLogLine && line.size() > kMaxLogLine) out += "... (cut)";
    // "scheme://user:pass@host": the part before the "@" of an authority goes.
    for (size_t at = out.find("://"); at != std::string::npos; at = out.find("://", at + 3)) {
        const size_t start = at + 3;
        const size_t end = out.find_first_of("/?# \"'", start);
        const size_t sign = out.rfind('@', end == std::string::npos ? std::string::npos : end - 1);
        if (sign != std::string::npos && sign >= start && (end == std::string::npos || sign < end))
            out.replace(start, sign - start, "***");
    }
    return out;
}

void logLine(const std::string& raw) {
    const std::string line = cleanLogLine(raw);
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
