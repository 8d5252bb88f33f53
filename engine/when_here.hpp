#pragma once
// Waiting for resource files that may come later: the browser fetches some
// only when they are first needed (a language's fonts when the player
// chooses it), and the game must not use them before they are in.
#include <functional>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/handle.hpp"
#include "engine/timeline.hpp"

namespace eng {

// Calls `then` once the named resource files are here: at once where they
// all are (the desktop), else from a later frame once the platform has
// fetched them or given up on one (a missing file then fails as it would
// have anyway). Cancel the handle (timeline.cancel) to stop waiting.
Handle whenHere(Timeline& timeline, const Files& files, const std::vector<std::string>& names,
                std::function<void()> then);

}  // namespace eng
