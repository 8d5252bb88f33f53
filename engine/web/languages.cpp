// The browser's list of the player's languages (navigator.languages, most
// wanted first), for the engine's choice of catalog.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/catalog.hpp"

// clang-format off
EM_JS(char*, bp_languages, (), {
    var list = (navigator.languages && navigator.languages.length) ? navigator.languages
             : (navigator.language ? [navigator.language] : []);
    var text = list.join('\n');
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

namespace eng {

std::vector<std::string> systemLanguages() {
    char* joined = bp_languages();
    std::vector<std::string> out;
    std::string all = joined ? joined : "";
    std::free(joined);
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find('\n', at), all.size());
        if (end > at) out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace eng
