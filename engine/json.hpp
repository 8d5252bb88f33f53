#pragma once
// JSON from outside the program (the documents folder, the resource folder,
// the network). Parsing never throws and refuses nesting deeper than any of
// the game's files need, so that no later copy, comparison or encoding of the
// value can recurse without a bound on data someone else wrote.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// Deeper than settings.json (1), levels.json (3), the levels table or the
// promotion file will ever be, and shallow enough that every recursive walk
// of a parsed value stays a few frames of stack.
constexpr int kMaxJsonDepth = 64;

struct JsonResult {
    bool ok = false;
    nlohmann::json value;
    std::string error;
};
// Text that does not parse, or nests arrays and objects deeper than
// kMaxJsonDepth, gives ok = false, a null value and the reason.
JsonResult parseJson(const std::string& text);

}  // namespace eng
