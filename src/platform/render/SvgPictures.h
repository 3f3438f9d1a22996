#pragma once
// The game's pictures: SVG files of data/ui/ (name without ".svg"), parsed once and
// drawn by librsvg at the pixel size they are shown at. A missing or broken file is
// bad data: one log line naming the file, then nothing is drawn for it.

#include "platform/math/Math.h"
#include "platform/render/Image.h"

#include <map>
#include <memory>
#include <string>

namespace chuchu {

class SvgPictures {
public:
    static SvgPictures& shared();
    ~SvgPictures();

    // Draws the picture filling width x height pixels; false when it cannot be had.
    bool draw(const std::string& name, int width, int height, Image& out);
    // The picture's own size in its units (for keeping its proportions), or nothing.
    bool intrinsicSize(const std::string& name, Vec2& size);
    // Forgets what was parsed (tests that rewrite files).
    void clear();

private:
    struct Entry;
    Entry* entryOrNull(const std::string& name);
    std::map<std::string, std::unique_ptr<Entry>> entries_;
};

}  // namespace chuchu
