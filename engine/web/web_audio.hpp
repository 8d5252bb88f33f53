#pragma once
// Sound in the browser through Web Audio: each channel a buffer source into
// its own gain, into one master gain; pitch by playback rate, loops and
// duration limits by the source's own loop and stop time, fades by a gain
// ramp. Sounds are decoded by the browser when loaded.
//
// The channel bookkeeping is the recording backend's (engine/headless): it
// knows each sound's length from the file's headers and ends plays on the
// engine's clock, so end notices come exactly when they do on the desktop
// and in headless runs, whether or not the page may make sound yet (browsers
// start an AudioContext only after the first touch or key; backend.js
// resumes it then).
#include <memory>

#include "engine/audio.hpp"

namespace eng {

std::unique_ptr<AudioBackend> makeWebAudioBackend();

}  // namespace eng
