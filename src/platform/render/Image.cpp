#include "platform/render/Image.h"

#include "platform/app/FileOutput.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace chuchu {

bool writePng(const std::string& file, const Image& image, std::string& why) {
    if (image.empty()) {
        why = "nothing to write (empty picture)";
        return false;
    }
    // Undo premultiplication row by row.
    std::vector<std::uint8_t> rows(image.rgba.size());
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (int c = 0; c < 3; ++c)
            rows[i + c] = a == 0 ? 0 : std::uint8_t(std::min(255u, (image.rgba[i + c] * 255u + a / 2) / a));
        rows[i + 3] = std::uint8_t(a);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Encoded in memory first: a failed write must never leave a half picture, nor
    // remove what the path held (libpng's own file writer deletes it).
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rows.data(), image.width * 4, nullptr)) {
        why = "cannot write " + file + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    bytes.resize(size);
    return writeWholeFile(file, bytes, why);
}

}  // namespace chuchu
