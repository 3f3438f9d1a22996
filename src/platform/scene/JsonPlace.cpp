/*
 * Finds the key path at which a JSON text stops parsing. jsonErrorPlace runs the library's event
 * parser over the text with a KeyTracker, which keeps one Level for each object or list still
 * open. Opening pushes a level, closing pops it, and an error leaves the stack as it stood, so
 * place() can join the levels into the path.
 */
#include "platform/scene/JsonPlace.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace chuchu {

namespace {

using json = nlohmann::json;

// Follows the keys and list positions while the parser reads; stops at the error.
class KeyTracker : public nlohmann::json_sax<json> {
public:
    std::string place() const {
        std::string out;
        for (const Level& l : levels_) {
            const std::string part = l.list ? std::to_string(l.index) : l.key;
            // An object whose first key has not been read yet has an empty key and adds nothing,
            // not even a dot.
            if (part.empty()) continue;
            if (!out.empty()) out += '.';
            out += part;
        }
        return out;
    }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        levels_.push_back({false, {}, 0});
        return true;
    }
    bool key(string_t& k) override {
        levels_.back().key = k;
        return true;
    }
    bool end_object() override {
        levels_.pop_back();
        return value();
    }
    bool start_array(std::size_t) override {
        levels_.push_back({true, {}, 0});
        return true;
    }
    bool end_array() override {
        levels_.pop_back();
        return value();
    }
    bool parse_error(std::size_t, const std::string&, const json::exception&) override { return false; }

private:
    struct Level {
        bool list;
        std::string key;
        std::size_t index;
    };
    // A value ended: the list it sits in moves on to its next position.
    bool value() {
        // In {"a":[1,{"b":1e999}]} the 1 moves the index from 0 to 1, so the path is a.1.b. A
        // closing object or list is popped before this runs, so it counts in the list around it.
        if (!levels_.empty() && levels_.back().list) ++levels_.back().index;
        return true;
    }
    std::vector<Level> levels_;
};

}  // namespace

std::string jsonErrorPlace(const std::string& text) {
    KeyTracker tracker;
    if (json::sax_parse(text, &tracker)) return {};
    return tracker.place();
}

}  // namespace chuchu
