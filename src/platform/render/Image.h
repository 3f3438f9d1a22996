#pragma once
// A picture in memory: RGBA, 8 bits a channel, premultiplied alpha, rows from the top.

#include <cstdint>
#include <string>
#include <vector>

namespace chuchu {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(std::size_t(w) * std::size_t(h) * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};

// Writes a PNG (straight alpha, as PNG wants). False with `why` on failure.
bool writePng(const std::string& file, const Image& image, std::string& why);

}  // namespace chuchu
