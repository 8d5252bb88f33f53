#pragma once
// HTTP on libcurl's multi interface: transfers advance only when the Network
// polls, once per frame, and a poll never waits.
#include <memory>

#include "engine/net.hpp"

namespace eng {

// Only http and https, also for redirects (at most 3, and none when the
// request is direct-only). No signals are used, so it is safe in any thread
// layout. libcurl is loaded with the first transfer; when it cannot be
// loaded or started, that is logged once and every request fails.
std::unique_ptr<HttpBackend> makeCurlHttpBackend();

}  // namespace eng
