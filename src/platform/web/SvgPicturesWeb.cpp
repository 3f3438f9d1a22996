// The game's pictures in the browser build, in place of render/SvgPictures.cpp (no
// librsvg there): the browser decodes every SVG of /data/ui once, before the first
// scene, and draws it at the pixel size asked for, as sharp as librsvg natively.
// The SVGs' own texts take the game's DejaVu Sans, handed to them as @font-face.

#include "platform/render/SvgPictures.h"

#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/scene/SceneLoader.h"

#include <emscripten.h>

namespace chuchu {

namespace {

// Decodes every picture into Module.chuchuPictures (name -> decoded image, or null
// when it is no picture); the C++ side waits for it (ASYNCIFY).
EM_ASYNC_JS(void, decodePictures, (const char* folderText), {
    const folder = UTF8ToString(folderText);
    const fontFace = (file, weight) => {
        try {
            const bytes = FS.readFile(file);
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000)
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            return '@font-face{font-family:"DejaVu Sans";font-weight:' + weight +
                   ';src:url(data:font/ttf;base64,' + btoa(text) + ')}';
        } catch (e) {
            return '';
        }
    };
    const style = '<style>' + fontFace('/data/fonts/DejaVuSans-Regular.ttf', 'normal') +
                  fontFace('/data/fonts/DejaVuSans-Bold.ttf', 'bold') + '</style>';
    const names = [];
    const walk = (dir, prefix) => {
        let entries = [];
        try {
            entries = FS.readdir(dir);
        } catch (e) {
        }
        for (const entry of entries) {
            if (entry === '.' || entry === '..') continue;
            const path = dir + '/' + entry;
            if (FS.isDir(FS.stat(path).mode)) walk(path, prefix + entry + '/');
            else if (entry.endsWith('.svg')) names.push([path, prefix + entry.slice(0, -4)]);
        }
    };
    walk(folder, '');
    const pictures = {};
    await Promise.all(names.map(async ([path, name]) => {
        const text = FS.readFile(path, {encoding: 'utf8'}).replace(/<svg[^>]*>/, tag => tag + style);
        const url = URL.createObjectURL(new Blob([text], {type: 'image/svg+xml'}));
        const image = new Image();
        image.src = url;
        try {
            await image.decode();
            pictures[name] = image;
        } catch (e) {
            pictures[name] = null;
        }
        URL.revokeObjectURL(url);
    }));
    Module.chuchuPictures = pictures;
});

// 0: no such file, 1: not a picture, 2: found (its size in width and height).
EM_JS(int, pictureSize, (const char* nameText, float* width, float* height), {
    const name = UTF8ToString(nameText);
    const pictures = Module.chuchuPictures || {};
    if (!(name in pictures)) return 0;
    const image = pictures[name];
    if (!image) return 1;
    HEAPF32[width >> 2] = image.naturalWidth;
    HEAPF32[height >> 2] = image.naturalHeight;
    return 2;
});

// Draws the picture stretched over width x height into `out` as premultiplied RGBA.
EM_JS(int, drawPicture, (const char* nameText, int width, int height, unsigned char* out), {
    const image = (Module.chuchuPictures || {})[UTF8ToString(nameText)];
    if (!image) return 0;
    const canvas = Module.chuchuPictureCanvas || (Module.chuchuPictureCanvas = document.createElement('canvas'));
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.clearRect(0, 0, width, height);
    context.drawImage(image, 0, 0, width, height);
    const pixels = context.getImageData(0, 0, width, height).data;
    for (let i = 0; i < pixels.length; i += 4) {
        const a = pixels[i + 3];
        if (a === 255) continue;
        pixels[i] = Math.round(pixels[i] * a / 255);
        pixels[i + 1] = Math.round(pixels[i + 1] * a / 255);
        pixels[i + 2] = Math.round(pixels[i + 2] * a / 255);
    }
    HEAPU8.set(pixels, out);
    return 1;
});

// Decoding waits for the browser, which must not happen halfway through drawing a
// frame: it is done while the engine is put together, before the first scene.
const bool registered = ModuleRegistry::addModule("pictures", 0, [](const EngineSettings&) {
    SvgPictures::shared();
    return std::unique_ptr<EngineModule>();
});

}  // namespace

struct SvgPictures::Entry {
    bool ok = false;
    Vec2 size{0, 0};
};

SvgPictures& SvgPictures::shared() {
    static SvgPictures pictures;
    static const bool decoded = [] {
        decodePictures((dataRoot() / "ui").c_str());
        return true;
    }();
    (void)decoded;
    return pictures;
}

SvgPictures::~SvgPictures() = default;

void SvgPictures::clear() { entries_.clear(); }

SvgPictures::Entry* SvgPictures::entryOrNull(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second.get();
    auto entry = std::make_unique<Entry>();
    if (!isSafeDataName(name, true)) {
        Log::dataError("picture \"" + name + "\": not a picture name");
    } else {
        const std::string file = (dataRoot() / "ui" / (name + ".svg")).string();
        float w = 0, h = 0;
        const int found = pictureSize(name.c_str(), &w, &h);
        if (found == 0) Log::dataError(file + ": cannot read the picture: no such file");
        else if (found == 1) Log::dataError(file + ": cannot read the picture: the browser cannot decode it");
        entry->ok = found == 2;
        entry->size = Vec2(w, h);
    }
    Entry* raw = entry.get();
    entries_[name] = std::move(entry);  // a bad name is remembered too: one log line, not one a frame
    return raw;
}

bool SvgPictures::intrinsicSize(const std::string& name, Vec2& size) {
    Entry* e = entryOrNull(name);
    if (!e || !e->ok || e->size.x <= 0 || e->size.y <= 0) return false;
    size = e->size;
    return true;
}

bool SvgPictures::draw(const std::string& name, int width, int height, Image& out) {
    Entry* e = entryOrNull(name);
    if (!e || !e->ok || width <= 0 || height <= 0) return false;
    Image image(width, height);
    if (!drawPicture(name.c_str(), width, height, image.rgba.data())) return false;
    out = std::move(image);
    return true;
}

}  // namespace chuchu
