/*
 * Keeps one table of component types by name and turns JSON values into typed field values.
 * Registering a type goes through add, and registering its operations looks the same entry up
 * again through findMutableOrNull, so the type has to come first. The field_read functions check
 * the JSON kind, and for numbers the range, before they convert; a bad value throws DataError and
 * never yields a default.
 */
#include "platform/scene/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace chuchu {

// Built on first use, so static initialisers in other .cpp files can register types in whatever
// order they run.
ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

// A second type of the same name throws instead of replacing the first. The returned reference
// stays good as more types are added, since map entries don't move.
ComponentType& ComponentRegistry::add(ComponentType type) {
    if (types_.count(type.name)) throw std::logic_error("component type registered twice: " + type.name);
    std::string name = type.name;
    return types_.emplace(name, std::move(type)).first->second;
}

const ComponentType* ComponentRegistry::findOrNull(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::findByClassOrNull(std::type_index cppType) const {
    // A linear scan in name order: if one class is registered under two names, the alphabetically
    // first is returned.
    for (const auto& [name, type] : types_)
        if (type.cppType == cppType) return &type;
    return nullptr;
}

ComponentType* ComponentRegistry::findMutableOrNull(std::string_view name) {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : types_) out.push_back(name);
    return out;
}


namespace field_read {

// Scene values are positions, sizes, masses and times: anything beyond this is a typo.
constexpr double kLargestValue = 1e7;

float number(const nlohmann::json& j) {
    if (!j.is_number()) throw DataError("expected a number");
    // Checked as a double, before narrowing to float. The limit itself passes: 10000000 is
    // accepted, 10000001 is not.
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > kLargestValue) throw DataError("number out of range");
    return float(v);
}

int integer(const nlohmann::json& j) {
    if (!j.is_number_integer()) throw DataError("expected a whole number");
    // Large unsigned values would wrap when read as signed: 18446744073709551615 would become -1
    // and pass the range check below.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())) throw DataError("number out of range");
        return int(j.get<std::uint64_t>());
    }
    const std::int64_t v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) throw DataError("number out of range");
    return int(v);
}

bool boolean(const nlohmann::json& j) {
    if (!j.is_boolean()) throw DataError("expected true or false");
    return j.get<bool>();
}

std::string string(const nlohmann::json& j) {
    if (!j.is_string()) throw DataError("expected a text");
    return j.get<std::string>();
}

namespace {
std::vector<float> fixedNumbers(const nlohmann::json& j, std::size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) throw DataError(std::string("expected ") + what);
    std::vector<float> out;
    for (const auto& v : j) out.push_back(number(v));
    return out;
}
}  // namespace

Vec3 vec3(const nlohmann::json& j) {
    auto v = fixedNumbers(j, 3, "[x, y, z]");
    return {v[0], v[1], v[2]};
}

Vec2 vec2(const nlohmann::json& j) {
    auto v = fixedNumbers(j, 2, "[x, y]");
    return {v[0], v[1]};
}

Color color(const nlohmann::json& j) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string s = j.get<std::string>();
        // The length is checked first, so the reads of s[0] and of each digit pair stay inside the
        // text.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw DataError("expected a colour \"#rrggbb\"");
        // Reads two hex digits starting at the given index and scales them to 0..1: "80" gives 8 *
        // 16 + 0 = 128, then 128 / 255, about 0.502.
        auto hex = [&](std::size_t at) {
            int v = 0;
            for (std::size_t i = at; i < at + 2; ++i) {
                const char c = s[i];
                v *= 16;
                if (c >= '0' && c <= '9') v += c - '0';
                else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
                else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
                else throw DataError("expected a colour \"#rrggbb\"");
            }
            return float(v) / 255.0f;
        };
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    // Array channels are used as written, not divided by 255 or clamped to 0..1. A missing fourth
    // channel means opaque, as in the text form.
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw DataError("expected a colour");
    Color c{number(j[0]), number(j[1]), number(j[2]), j.size() == 4 ? number(j[3]) : 1.0f};
    return c;
}

std::vector<std::string> strings(const nlohmann::json& j) {
    // A lone text counts as a list of one.
    if (j.is_string()) return {j.get<std::string>()};
    if (!j.is_array()) throw DataError("expected a list of texts");
    std::vector<std::string> out;
    for (const auto& v : j) out.push_back(string(v));
    return out;
}

std::vector<float> floats(const nlohmann::json& j) {
    if (!j.is_array()) throw DataError("expected a list of numbers");
    std::vector<float> out;
    for (const auto& v : j) out.push_back(number(v));
    return out;
}

nlohmann::json copy(const nlohmann::json& j) { return j; }

}  // namespace field_read

}  // namespace chuchu
