#pragma once
// Builds an engine on the browser's backends: the page's canvas (WebGL),
// Web Audio, fetch, the assets fetched into /assets and the saved files in
// /documents, kept in the browser's IndexedDB (engine/web/backend.js mounts
// both before main runs).
//
// --headless keeps the window (the canvas is drawn as usual) but makes the
// run a scripted one: a virtual clock of 60 frames a second as on the
// desktop's headless runs, and offline unless --config names a host, so the
// same script and seed draw the same frames.
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/options.hpp"

namespace eng {

class WebGraphics;

constexpr const char* kWebResourceDir = "/assets";
constexpr const char* kWebDocumentsDir = "/documents";

// Returns nullptr (and logs why) when the page cannot draw. *graphics is
// the canvas's drawing, which the frame loop asks about deferred shots.
std::unique_ptr<Engine> makeWebEngine(const Options& options, WebGraphics** graphics);

}  // namespace eng
