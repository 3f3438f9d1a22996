#include "platform/render/SvgPictures.h"

#include "platform/app/Log.h"
#include "platform/scene/SceneLoader.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstring>

namespace chuchu {

namespace {
// librsvg's messages may run over several lines; the log keeps one.
std::string oneLine(const GError* error) {
    std::string s = error ? error->message : "";
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
}  // namespace

struct SvgPictures::Entry {
    RsvgHandle* handle = nullptr;
    Vec2 size{0, 0};
    ~Entry() {
        if (handle) g_object_unref(handle);
    }
};

SvgPictures& SvgPictures::shared() {
    static SvgPictures pictures;
    return pictures;
}

SvgPictures::~SvgPictures() = default;

void SvgPictures::clear() { entries_.clear(); }

SvgPictures::Entry* SvgPictures::entryOrNull(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second.get();
    auto entry = std::make_unique<Entry>();
    // Picture names come from scene data: they may name a file under data/ui/ and nothing else.
    if (!isSafeDataName(name, true)) {
        Log::dataError("picture \"" + name + "\": not a picture name");
    } else {
        const std::string file = (dataRoot() / "ui" / (name + ".svg")).string();
        GError* error = nullptr;
        entry->handle = rsvg_handle_new_from_file(file.c_str(), &error);
        if (!entry->handle) {
            Log::dataError(file + ": cannot read the picture" + (error ? ": " + oneLine(error) : std::string()));
        } else {
            gdouble w = 0, h = 0;
            if (!rsvg_handle_get_intrinsic_size_in_pixels(entry->handle, &w, &h)) {
                RsvgRectangle ink{}, logical{};
                rsvg_handle_get_geometry_for_element(entry->handle, nullptr, &ink, &logical, nullptr);
                w = logical.width;
                h = logical.height;
            }
            entry->size = Vec2(float(w), float(h));
        }
        if (error) g_error_free(error);
    }
    Entry* raw = entry.get();
    entries_[name] = std::move(entry);  // a bad name is remembered too: one log line, not one a frame
    return raw;
}

bool SvgPictures::intrinsicSize(const std::string& name, Vec2& size) {
    Entry* e = entryOrNull(name);
    if (!e || !e->handle || e->size.x <= 0 || e->size.y <= 0) return false;
    size = e->size;
    return true;
}

bool SvgPictures::draw(const std::string& name, int width, int height, Image& out) {
    Entry* e = entryOrNull(name);
    if (!e || !e->handle || width <= 0 || height <= 0) return false;
    // Drawn straight into the picture's own pixels, turned to RGBA in place after: one
    // copy of a picture the screen's size in memory while it is drawn, not two.
    out = Image(width, height);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(out.rgba.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    GError* error = nullptr;
    // The element's box is filled; the picture's own proportions are the element's business.
    if (e->size.x > 0 && e->size.y > 0) {
        cairo_scale(cr, width / double(e->size.x), height / double(e->size.y));
        viewport = RsvgRectangle{0, 0, double(e->size.x), double(e->size.y)};
    }
    const bool ok = rsvg_handle_render_document(e->handle, cr, &viewport, &error);
    if (!ok) {
        Log::dataError("picture \"" + name + "\": " + (error ? oneLine(error) : std::string("cannot be drawn")));
        if (error) g_error_free(error);
        // Drawn wrong once is drawn wrong every time: do not try again.
        g_object_unref(e->handle);
        e->handle = nullptr;
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!ok) {
        out = Image{};
        return false;
    }
    for (std::uint8_t* q = out.rgba.data(); q != out.rgba.data() + out.rgba.size(); q += 4) {
        std::uint32_t p;  // premultiplied ARGB in native order
        std::memcpy(&p, q, 4);
        q[0] = std::uint8_t(p >> 16);
        q[1] = std::uint8_t(p >> 8);
        q[2] = std::uint8_t(p);
        q[3] = std::uint8_t(p >> 24);
    }
    return true;
}

}  // namespace chuchu
