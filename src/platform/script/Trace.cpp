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
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        why = file + ": cannot write the trace: " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string Trace::frameLine(const Engine& engine) {
    nlohmann::ordered_json line;
    const Scene* scene = engine.sceneOrNull();
    line["frame"] = engine.frameCount();
    line["time"] = scene ? scene->time() : 0.0;
    line["scene"] = scene ? scene->name() : "";
    for (const std::string& name : ScriptHooks::fieldNames()) {
        const ScriptValue v = (*ScriptHooks::fieldOrNull(name))();
        if (v.isText) line[name] = v.text;
        else if (std::isfinite(v.num) && v.num == std::floor(v.num) && std::fabs(v.num) < 9e15)
            line[name] = std::int64_t(v.num);  // counts and flags read as whole numbers
        else line[name] = v.num;               // a non-finite number is written as null
    }
    // Texts come from the game and may hold anything: never let a bad byte stop the trace.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Trace::writeFrame(const Engine& engine) {
    if (!out_.is_open()) return;
    out_ << frameLine(engine) << '\n';
    out_.flush();
}

}  // namespace chuchu
