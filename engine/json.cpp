#include "engine/json.hpp"

namespace eng {

namespace {
// The deepest nesting of arrays and objects in the text, counted without
// recursion and stopping as soon as it passes `limit`. Brackets inside
// strings do not count; malformed text is left for the parser to refuse.
int nestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return deepest;
}
}  // namespace

JsonResult parseJson(const std::string& text) {
    JsonResult r;
    if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        r.error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return r;
    }
    r.value = nlohmann::json::parse(text, nullptr, false);
    if (r.value.is_discarded()) {
        r.value = nullptr;
        r.error = "not valid JSON";
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace eng
