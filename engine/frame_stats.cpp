/*
 * Gathers the time and pixels of frames into two spans, one for the whole run and one started
 * afresh after each interval line, and turns either into text. A frame is added to both, so
 * total() does not depend on how often interval() is called. A span keeps only sums, a histogram
 * and its starting clock readings; rates come from subtracting those when the line is made.
 */
#include "engine/frame_stats.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#if defined(__linux__)
#include <unistd.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif

namespace eng {

double processCpuSeconds() {
#ifdef __EMSCRIPTEN__
    return -1;
#else
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return -1;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
#endif
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FrameStats::FrameStats() {
    run_.wallStart = span_.wallStart = wallSeconds();
    run_.cpuStart = span_.cpuStart = processCpuSeconds();
}

void FrameStats::Span::add(double ms, bool d, long long px) {
    ++frames;
    if (d) ++drawn;
    pixels += px;
    workMs += ms;
    worst = std::max(worst, ms);
    // At 0.1 ms a bucket, 12.34 ms goes to bucket 123 and anything past 200 ms to the last, 1999.
    // The max keeps a negative time from turning into a huge index.
    const size_t bucket = std::min(histogram.size() - 1, static_cast<size_t>(std::max(0.0, ms * 10)));
    ++histogram[bucket];
}

std::string FrameStats::Span::line(const char* what, double wallNow, double cpuNow) const {
    // The 99th percentile: the upper edge of the bucket that holds it.
    double p99 = 0;
    // Whole-number division: 250 frames want 248 counted, while fewer than 100 want all of them,
    // which leads to the slowest frame's bucket.
    const long want = frames - frames / 100;
    long seen = 0;
    for (size_t i = 0; i < histogram.size(); ++i) {
        seen += histogram[i];
        if (seen >= want && frames > 0) {
            // A lone frame of 3.42 ms sits in bucket 34, whose upper edge is 3.5; the cap keeps
            // the percentile from passing the worst frame.
            p99 = std::min(worst, static_cast<double>(i + 1) / 10);
            break;
        }
    }
    const double wall = std::max(1e-9, wallNow - wallStart);
    char cpu[40] = "";
    // 0.5 s of CPU over 10 s of wall time gives 50 ms/s. A negative reading leaves this text
    // empty, so the line has no CPU part.
    if (cpuNow >= 0) std::snprintf(cpu, sizeof cpu, "CPU %.1f ms/s, ", (cpuNow - cpuStart) * 1000 / wall);
    char buf[360];
    std::snprintf(buf, sizeof buf,
                  "stats (%s, %.1f s): %ld frames, %ld drawn, %lld pixels drawn (%.0f a drawn frame), "
                  "%sframe work %.1f ms/s, worst frame %.2f ms, 99th percentile %.2f ms",
                  what, wall, frames, drawn, pixels, drawn ? static_cast<double>(pixels) / drawn : 0.0, cpu,
                  workMs / wall, worst, p99);
    return buf;
}

void FrameStats::add(double ms, bool drawn, long long pixels) {
    run_.add(ms, drawn, pixels);
    span_.add(ms, drawn, pixels);
}

std::string FrameStats::interval() {
    const double now = wallSeconds();
    if (now - span_.wallStart < 10) return "";
    const double cpu = processCpuSeconds();
    std::string out = span_.line("interval", now, cpu);
    span_ = Span{};
    // The new span starts at the very readings the old one ended with, so no time falls between
    // two intervals.
    span_.wallStart = now;
    span_.cpuStart = cpu;
    return out;
}

size_t residentBytes() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The second field of statm: resident pages.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long size = 0, resident = 0;
        const int read = std::fscanf(f, "%lu %lu", &size, &resident);
        std::fclose(f);
        if (read == 2) return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
    }
#elif defined(__EMSCRIPTEN__)
    // A page sees no resident set: the module's heap is what it holds.
    return emscripten_get_heap_size();
#endif
    return 0;
}

std::string memoryFigures(size_t textures, size_t textureBytes, size_t decodedSoundBytes) {
    constexpr double kMiB = 1024.0 * 1024.0;
    char buf[200];
#ifdef __EMSCRIPTEN__
    const char* held = "wasm heap";
#else
    const char* held = "resident";
#endif
    std::snprintf(buf, sizeof buf, "; memory: %s %.1f MiB, %zu textures %.1f MiB, decoded sound %.1f MiB", held,
                  static_cast<double>(residentBytes()) / kMiB, textures, static_cast<double>(textureBytes) / kMiB,
                  static_cast<double>(decodedSoundBytes) / kMiB);
    return buf;
}

std::string FrameStats::total() { return run_.line("whole run", wallSeconds(), processCpuSeconds()); }

}  // namespace eng
