#pragma once
// Builds an engine on this desktop's backends from the command line: a window
// with SDL_mixer sound and libcurl, or (--headless) an offscreen target with
// recording audio and a virtual clock.
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/options.hpp"

namespace eng {

// Returns nullptr (and logs why) when no window can be opened.
std::unique_ptr<Engine> makeEngine(const Options& options, const std::string& title);

// The folders used when the command line names none.
std::string defaultResourceDir();
std::string defaultDocumentsDir();

}  // namespace eng
