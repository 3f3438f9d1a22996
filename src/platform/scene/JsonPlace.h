#pragma once
// Where in a JSON text the parser gives up, as a key path ("clips.silbato.layers.0.freq"),
// so that a message about a broken file can name the key (a number too large for a
// double, "1e999", is only found while parsing).

#include <string>

namespace chuchu {

// The key path of the value the parser stopped at; empty when it stopped outside
// any object or list, or when the text parses.
std::string jsonErrorPlace(const std::string& text);

}  // namespace chuchu
