#include "engine/options.hpp"

#include <cctype>
#include <cstdlib>

namespace eng {

std::string urlHost(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t start;
    if (lower.rfind("http://", 0) == 0) start = 7;
    else if (lower.rfind("https://", 0) == 0) start = 8;
    else return "";
    std::string auth = url.substr(start, url.find_first_of("/?#", start) - start);
    if (auto at = auth.rfind('@'); at != std::string::npos) auth = auth.substr(at + 1);
    if (!auth.empty() && auth[0] == '[') {
        const auto close = auth.find(']');
        return close == std::string::npos ? "" : auth.substr(1, close - 1);
    }
    return auth.substr(0, auth.find(':'));
}

std::vector<std::string> Options::configuredHosts() const {
    std::vector<std::string> hosts;
    for (const auto& [key, value] : config) {
        std::string h = urlHost(value);
        if (h.empty() && key.find("host") != std::string::npos) h = value;
        if (!h.empty()) hosts.push_back(h);
    }
    return hosts;
}

Options parseOptions(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args);
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    auto value = [&](size_t& i) -> const std::string* {
        if (i + 1 >= args.size()) {
            o.error = args[i] + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        const std::string* v = nullptr;
        if (a == "--headless") o.headless = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--config") {
            if (!(v = value(i))) break;
            const auto eq = v->find('=');
            if (eq == std::string::npos || eq == 0) o.error = "--config takes KEY=VALUE";
            else o.config.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (a == "--seed") {
            if (!(v = value(i))) break;
            char* end = nullptr;
            o.seed = std::strtoull(v->c_str(), &end, 10);
            if (v->empty() || *end) o.error = "--seed takes a whole number";
            o.seedGiven = true;
        } else if (a == "--documents") {
            if ((v = value(i))) o.documentsDir = *v;
        } else if (a == "--resources") {
            if ((v = value(i))) o.resourcesDir = *v;
        } else if (a == "--script") {
            if ((v = value(i))) o.scriptFile = *v;
        } else if (a == "--size") {
            if (!(v = value(i))) break;
            if (std::sscanf(v->c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 32 || o.height < 32 ||
                o.width > 8192 || o.height > 8192)
                o.error = "--size takes WxH";
        } else if (a == "--duration") {
            if (!(v = value(i))) break;
            o.durationMs = std::atof(v->c_str());
        } else {
            o.rest.push_back(a);
        }
    }
    return o;
}

}  // namespace eng
