#pragma once
// HTTP through the browser's fetch: one request per start(), aborted by its
// timeout or by cancel(); redirects are refused when the request is direct-only.
// Completions are gathered in backend.js and handed over by poll(). The
// page's own rules apply on top (another site's answer is readable only when
// that site allows it).
#include <memory>

#include "engine/net.hpp"

namespace eng {

std::unique_ptr<HttpBackend> makeFetchHttpBackend();

}  // namespace eng
