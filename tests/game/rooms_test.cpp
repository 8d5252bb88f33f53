// The rooms' include rules, read from the source files: arrows point down
// only. The board includes nothing of the flow that runs it, the engine
// nothing of the game, and only engine/sdl/ sees SDL or curl.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/headless.hpp"

namespace {

namespace fs = std::filesystem;

struct Rule {
    const char* room;                       // a folder of the source tree
    std::vector<const char*> except;        // its subfolders the rule leaves out
    std::vector<const char*> never;         // what its files never include (prefixes)
};

const std::vector<const char*> kGame = {"\"app/", "\"board/", "\"flow/", "\"screens/", "\"promo/", "\"ui/", "\"bot/",
                                        "\"levelgen/"};
const std::vector<const char*> kPlatform = {"<SDL", "<curl"};

std::vector<const char*> operator+(std::vector<const char*> a, const std::vector<const char*>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every `#include` line of the room's sources that names one of `never`.
std::vector<std::string> offences(const fs::path& root, const Rule& rule) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root / rule.room)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".hpp")) continue;
        const std::string rel = fs::relative(p, root).generic_string();
        bool skipped = false;
        for (const char* e : rule.except) skipped = skipped || rel.rfind(std::string(rule.room) + "/" + e + "/", 0) == 0;
        if (skipped) continue;
        std::ifstream in(p);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            const size_t at = line.find("#include");
            if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
            for (const char* bad : rule.never)
                if (line.find(std::string(" ") + bad, at) != std::string::npos)
                    out.push_back(rel + ":" + std::to_string(n) + ": " + line);
        }
    }
    return out;
}

TEST(Rooms, NoRoomIncludesARoomAboveIt) {
    const fs::path root = (fs::path(testing_support::assetsDir()) / "..").lexically_normal();
    const Rule rules[] = {
        {"engine", {"sdl"}, kGame + kPlatform},
        {"engine/sdl", {}, kGame},
        {"board", {}, std::vector<const char*>{"\"flow/", "\"screens/", "\"promo/", "\"ui/", "\"bot/", "\"levelgen/"} +
                          kPlatform},
        {"ui", {}, std::vector<const char*>{"\"board/", "\"flow/", "\"screens/", "\"promo/", "\"bot/", "\"levelgen/"} +
                       kPlatform},
        {"flow", {}, std::vector<const char*>{"\"bot/"} + kPlatform},
        {"app", {}, kPlatform},
        {"screens", {}, kPlatform},
        {"promo", {}, kPlatform},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.room);
        ASSERT_TRUE(fs::is_directory(root / r.room)) << root / r.room;
        for (const std::string& o : offences(root, r)) ADD_FAILURE() << o;
    }
}

}  // namespace
