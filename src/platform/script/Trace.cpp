/*
 * Writes one JSON line per frame to a file, calling the registered fields for their current
 * values. open() comes first; writeFrame() does nothing until then. The first write error is kept
 * in failure_, later frames are skipped, and close() hands the error back.
 */
#include "platform/script/Trace.h"

#include "platform/app/Engine.h"
#include "platform/script/ScriptHooks.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace chuchu {

bool Trace::open(const std::string& file, std::string& why) {
    file_ = file;
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        why = file + ": cannot write the trace: " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string Trace::frameLine(const Engine& engine) {
    // The ordered type keeps keys as inserted; plain json would sort frame, time and scene in
    // among the fields.
    nlohmann::ordered_json line;
    const Scene* scene = engine.sceneOrNull();
    line["frame"] = engine.frameCount();
    line["time"] = scene ? scene->time() : 0.0;
    line["scene"] = scene ? scene->name() : "";
    for (const std::string& name : ScriptHooks::fieldNames()) {
        const ScriptValue v = (*ScriptHooks::fieldOrNull(name))();
        // Below 9e15 a whole double converts to int64 exactly, so 5.0 is written as 5.
        if (v.isText) line[name] = v.text;
        else if (std::isfinite(v.num) && v.num == std::floor(v.num) && std::fabs(v.num) < 9e15)
            line[name] = std::int64_t(v.num);  // counts and flags read as whole numbers
        else line[name] = v.num;               // a non-finite number is written as null
    }
    // Texts come from the game and may hold anything: never let a bad byte stop the trace.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Trace::noteFailure() {
    if (failure_.empty()) failure_ = file_ + ": cannot write the trace: " + std::strerror(errno ? errno : EIO);
}

void Trace::writeFrame(const Engine& engine) {
    if (!out_.is_open() || !failure_.empty()) return;
    // Cleared so that noteFailure() cannot report an older error; if it is still 0 there, EIO
    // stands in.
    errno = 0;
    out_ << frameLine(engine) << '\n';
    out_.flush();
    if (!out_) noteFailure();
}

bool Trace::close(std::string& why) {
    if (out_.is_open()) {
        errno = 0;
        out_.close();
        if (!out_) noteFailure();
    }
    why = failure_;
    return failure_.empty();
}

}  // namespace chuchu
