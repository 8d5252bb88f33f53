// The command line as the executable reads it before any window: the input's
// bytes, split at each NUL, are the words after the program's name. Whatever
// they are, the line is taken with every value in range, or refused with one
// short line that the log shows as one clean line; a taken line written out
// again in its plain form reads the same; and the --config overrides and the
// game's own options (--level, --board, --lang) are taken or refused alike.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "engine/log.hpp"
#include "engine/net.hpp"
#include "engine/options.hpp"

namespace {

// No message says more than this: every value in it is cut (the log would
// cut the line at kMaxLogLine, but a line that long is no message).
constexpr size_t kMaxMessage = 400;
constexpr int kLevels = 60;

void checkMessage(const std::string& message) {
    if (message.empty() || message.size() > kMaxMessage) __builtin_trap();
    for (unsigned char c : eng::cleanLogLine(message))
        if (c < 0x20 || c == 0x7f) __builtin_trap();
}

// A refused --config value with one "user:password@" part: the line the log
// shows has no piece of it after the "://", however the value was cut.
void checkMasked(const std::string& message, const std::string& key, const std::string& value) {
    if (key.find("://") != std::string::npos) return;  // the key is quoted too
    const size_t scheme = value.find("://");
    if (scheme == std::string::npos || value.find("://", scheme + 3) != std::string::npos) return;
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) return;  // written as escapes: no longer the same text
    const size_t start = scheme + 3;
    const size_t end = std::min(value.find_first_of("/?# \"'", start), value.size());
    const size_t sign = value.rfind('@', end - 1);
    if (sign == std::string::npos || sign < start + 4 || value[start] == '*') return;
    if (eng::cleanLogLine(message).find("://" + value.substr(start, 4)) != std::string::npos) __builtin_trap();
}

// The engine's part of a taken line, as plain words, each value a word of its own.
std::vector<std::string> written(const eng::Options& o) {
    std::vector<std::string> words;
    auto add = [&words](const char* name, const std::string& value) {
        words.emplace_back(name);
        words.push_back(value);
    };
    if (o.headless) words.emplace_back("--headless");
    if (o.offline) words.emplace_back("--offline");
    if (o.stats) words.emplace_back("--stats");
    for (const auto& [key, value] : o.config) add("--config", key + "=" + value);
    if (o.seedGiven) add("--seed", std::to_string(o.seed));
    if (!o.documentsDir.empty()) add("--documents", o.documentsDir);
    if (!o.resourcesDir.empty()) add("--resources", o.resourcesDir);
    if (!o.scriptFile.empty()) add("--script", o.scriptFile);
    if (o.width) add("--size", std::to_string(o.width) + "x" + std::to_string(o.height));
    if (o.durationGiven) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", o.durationMs);
        add("--duration", text);
    }
    return words;
}

bool same(const eng::Options& a, const eng::Options& b) {
    return a.headless == b.headless && a.offline == b.offline && a.stats == b.stats && a.config == b.config &&
           a.seedGiven == b.seedGiven && a.seed == b.seed && a.documentsDir == b.documentsDir &&
           a.resourcesDir == b.resourcesDir && a.scriptFile == b.scriptFile && a.width == b.width &&
           a.height == b.height && a.durationGiven == b.durationGiven && a.durationMs == b.durationMs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) words.emplace_back();
        else words.back() += static_cast<char>(data[i]);
    }
    if (size == 0) words.clear();

    const eng::Options o = eng::parseOptions(words);
    if (!o.error.empty()) {
        checkMessage(o.error);
        return 0;
    }
    if (o.help || o.version) return 0;
    if (!(o.durationMs > 0) || o.durationMs > eng::kMaxRunMs) __builtin_trap();
    if ((o.width == 0) != (o.height == 0)) __builtin_trap();
    if (o.width && (o.width < 32 || o.width > 8192 || o.height < 32 || o.height > 8192)) __builtin_trap();
    for (const auto& [key, value] : o.config)
        if (key.empty()) __builtin_trap();
    for (const std::string& host : o.configuredHosts())
        if (host.empty()) __builtin_trap();

    // The game's words go last: one short of its values takes none of the engine's.
    std::vector<std::string> line = written(o);
    line.insert(line.end(), o.rest.begin(), o.rest.end());
    const eng::Options again = eng::parseOptions(line);
    if (!again.error.empty() || again.rest != o.rest || !same(o, again)) __builtin_trap();

    // The --config overrides: all taken, or the first refused one named.
    const std::string configError = bp::GameConfig::configError(o.config);
    bp::AppConfig config;
    std::string firstRefused, refusedKey, refusedValue;
    for (const auto& [key, value] : o.config)
        if (std::string why = bp::GameConfig::applyOverride(config, key, value); !why.empty() && firstRefused.empty())
            firstRefused = why, refusedKey = key, refusedValue = value;
    if (configError != firstRefused) __builtin_trap();
    if (!configError.empty()) {
        checkMessage(configError);
        checkMasked(configError, refusedKey, refusedValue);
    } else
        for (const std::string& url : {config.promotions.url, config.promotions.log_pr, config.promotions.log_error})
            if (!eng::parseHttpUrl(url)) __builtin_trap();

    const std::string gameError = bp::Game::optionError(o.rest, kLevels);
    if (!gameError.empty()) checkMessage(gameError);
    return 0;
}
