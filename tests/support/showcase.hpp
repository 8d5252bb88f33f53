#pragma once
// A scene with one of every kind of display object the engine draws, for the
// drawing test and the frame benchmarks.
#include "engine/engine.hpp"

namespace testing_support {

// Builds the scene in a new group on the stage and returns the group.
eng::GroupPtr buildShowcase(eng::Engine& engine);

// Adds `count` small shapes and images spread over the content area, each with a
// transition running, to a new group; returns it.
eng::GroupPtr buildBusyScene(eng::Engine& engine, int objects, int transitions);

}  // namespace testing_support
