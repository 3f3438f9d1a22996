#pragma once
// Draws the user interface over the 3D view, in the layout's order: pictures from
// SVG and plain panels, labels, pressed buttons darker and a little smaller, masks
// as scissor rectangles. Pictures and labels are drawn once into textures at the
// pixel size they are shown at and kept while they are in use.

#include "platform/render/Gl.h"
#include "platform/scene/Scene.h"

#include <cstdint>
#include <map>
#include <string>

namespace chuchu {

struct TextRequest;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void draw(const Scene& scene, int width, int height);
    int lastDrawCalls() const { return drawCalls_; }

private:
    struct Texture {
        GLuint id = 0;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
        bool ok = false;
    };
    Texture& pictureTexture(const std::string& name, int w, int h);
    Texture& textTexture(const std::string& key, const TextRequest& request);
    void evictUnused();

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    std::map<std::string, Texture> pictures_, texts_;
    std::int64_t frame_ = 0;
    int drawCalls_ = 0;
};

}  // namespace chuchu
