// The script reader: any text is a script whose every line is in form and
// range, or one error, and nothing of a refused script is kept.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/options.hpp"
#include "engine/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const eng::ScriptParse p = eng::parseScript(std::string(reinterpret_cast<const char*>(data), size));
    if (!p.error.empty() && !p.lines.empty()) __builtin_trap();
    double last = 0;
    for (const auto& line : p.lines) {
        if (!std::isfinite(line.at) || line.at < 0 || line.at > eng::kMaxRunMs || line.at < last) __builtin_trap();
        last = line.at;
    }
    return 0;
}
