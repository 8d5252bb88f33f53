#pragma once
// Audio on SDL2_mixer: 44100 Hz stereo, 32 mixer channels (engine channel n is
// mixer channel n - 1), every sound decoded whole into memory at load but a
// long one (the music loop, some megabytes decoded), which is streamed from
// its file while it plays once or forever at its own pitch. An MP3 with a
// WAV of its decoded samples beside it (the music loop) plays from the WAV:
// the same samples, with nothing to decode while it plays. A long WAV of
// 16-bit PCM in the mix's format is read by our own stream
// (sdl_pcm_stream.hpp) and added after the mixer's channels; other long
// files stream through the mixer's music.
// The mixer has no pitch control, so a pitch other than 1 plays a resampled
// copy of the sound, built on first use and kept in a bounded cache.
//
// The mix never clips: every channel is mixed with headroom and a limiter on
// the sum gives the sounds their levels back, holding any peak under full scale.
//
// When no audio device opens (no sound card, no server), the factory returns
// the silent recording backend with its log off instead: nothing is heard,
// but sounds still last as long as their files say and end on time.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio.hpp"

namespace eng {

// Opens the audio subsystem itself (SDL_InitSubSystem), so it works with or
// without a window. Only one SDL audio backend may exist at a time.
// Files of at least streamFromBytes are streamed.
constexpr size_t kStreamFromBytes = 256 * 1024;
std::unique_ptr<AudioBackend> makeSdlAudioBackend(size_t streamFromBytes = kStreamFromBytes);

// What the open SDL backend gives the device, after the limiter: each buffer
// as interleaved samples of full scale 1, `channels` to a frame, on the
// mixer's thread (a test's ear on the mix). Null stops it; without an open
// backend it does nothing.
using MixListener = std::function<void(const std::vector<float>& samples, int channels)>;
void listenToSdlMix(MixListener listener);

}  // namespace eng
