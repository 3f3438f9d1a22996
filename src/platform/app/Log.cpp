#include "platform/app/Log.h"

#include <cstdio>
#include <mutex>

namespace chuchu {

namespace {
bool g_quiet = false;
std::string g_captured;
// Keeps the capture from growing without bound in long runs.
constexpr std::size_t kCaptureLimit = 1 << 20;

// Workers (the fonts, the sound clips) may write while the main thread does.
std::mutex g_lock;

void write(const char* prefix, const std::string& line) {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_captured.size() < kCaptureLimit) g_captured += line + "\n";
    if (!g_quiet) std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}
}  // namespace

void Log::dev(const std::string& line) { write("", line); }
void Log::dataError(const std::string& line) { write("chuchu: ", line); }
bool Log::setQuiet(bool quiet) {
    const bool old = g_quiet;
    g_quiet = quiet;
    return old;
}
const std::string& Log::captured() { return g_captured; }
void Log::clearCaptured() { g_captured.clear(); }

}  // namespace chuchu
