// The levels table reader: any text is a table or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/levels.hpp"
#include "engine/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    std::vector<bp::LevelRecord> table;
    std::string error;
    const bool ok = bp::Levels::parse(std::string(reinterpret_cast<const char*>(data), size), table, &error);
    if (ok == table.empty() || ok != error.empty()) __builtin_trap();  // a result or an error, never half of each
    return 0;
}
