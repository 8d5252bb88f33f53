// URL reading for the network policy: whatever the text, a URL is accepted
// with one plain host and a port in range, or refused with a reason; and the
// command line's host reading never crashes on it either.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net.hpp"
#include "engine/options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto target = eng::parseHttpUrl(url, &error);
    if (target) {
        if (target->host.empty() || target->port < 1 || target->port > 65535) __builtin_trap();
        if (target->scheme != "http" && target->scheme != "https") __builtin_trap();
        for (char c : target->host)
            if (c == '@' || c == '/' || c == '\\' || c == '%' || static_cast<unsigned char>(c) <= 0x20) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    (void)eng::urlHost(url);
    return 0;
}
