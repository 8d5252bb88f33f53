#pragma once
// The `--stats` figures: frames drawn, pixels drawn, CPU of the process per
// second of wall time, the frames' own work per second, and the worst and
// 99th-percentile frame times (a frame being everything one turn of the loop
// does: input, timers, drawing). A page cannot read its CPU time: there the
// frames' work (the game's code and its drawing calls, timed by the page)
// stands for it. Printed every ten seconds for those ten seconds, and for the
// whole run at exit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

class FrameStats {
public:
    FrameStats();
    // One turn of the loop took `ms`; it drew `pixels` (0 when it drew nothing).
    void add(double ms, bool drawn, long long pixels);
    // The line for the ten seconds now ending, when they have ended ("" before).
    std::string interval();
    // The line for the whole run.
    std::string total();

private:
    struct Span {
        long frames = 0, drawn = 0;
        long long pixels = 0;
        double worst = 0, workMs = 0;
        std::array<uint32_t, 2000> histogram{};  // 0.1 ms buckets; the last holds the rest
        double wallStart = 0, cpuStart = 0;
        void add(double ms, bool d, long long px);
        std::string line(const char* what, double wallNow, double cpuNow) const;
    };
    Span run_, span_;
};

// Seconds of CPU used by this process so far (all threads; negative where it
// cannot be read, as in a browser), and of a steady wall clock.
double processCpuSeconds();
double wallSeconds();
// The process's resident memory in bytes (0 where the system does not tell).
size_t residentBytes();
// What the memory is made of, for the stats lines: "; memory: resident 40.8 MiB, ...".
std::string memoryFigures(size_t textures, size_t textureBytes, size_t decodedSoundBytes);

}  // namespace eng
