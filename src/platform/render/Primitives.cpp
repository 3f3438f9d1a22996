#include "platform/render/Primitives.h"

#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace chuchu {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData m;
    std::uint32_t vertex(Vec3 p, Vec3 n) {
        m.positions.push_back(p);
        m.normals.push_back(glm::normalize(n));
        m.colors.push_back(Color{1, 1, 1, 1});
        return std::uint32_t(m.positions.size() - 1);
    }
    // Counter-clockwise seen from the side the normal points to.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        const auto i = vertex(a, n), j = vertex(b, n), k = vertex(c, n), l = vertex(d, n);
        tri(i, j, k);
        tri(i, k, l);
    }
    // Keeps every triangle's winding agreeing with its normals, whichever way it was listed.
    void orient() {
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
            const Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
        }
    }
};

MeshData box() {
    Builder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = s;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const Vec3 c = n * h;
            b.quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    b.orient();
    return b.m;
}

// A grid of 16 x 16 squares (or `cells` x `cells`), each its own chunk: a ground plane is drawn in pieces, so
// that only what is in view is drawn, and its near pieces apart from its far ones. Its
// light is the same all over (one normal), so two triangles a square do.
MeshData plane(int cells = 16) {
    Builder b;
    const float step = 1.0f / float(cells);
    std::vector<std::uint32_t> row;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) row.push_back(b.vertex({-0.5f + float(x) * step, 0, -0.5f + float(z) * step}, {0, 1, 0}));
    auto at = [&](int x, int z) { return row[std::size_t(z * (cells + 1) + x)]; };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            b.tri(at(x, z), at(x + 1, z), at(x + 1, z + 1));
            b.tri(at(x, z), at(x + 1, z + 1), at(x, z + 1));
        }
    b.orient();
    b.m.chunkSize = step;
    return b.m;
}

// Sphere and capsule: rings of latitude; the capsule repeats its equator ring,
// one copy raised and one lowered, and the band between them is its straight part.
MeshData roundBody(float halfCylinder, float radius, int seg = 24, int rings = 16) {
    Builder b;
    std::vector<std::pair<float, float>> rows;  // latitude, height offset
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * float(r) / float(rings);  // 0 top .. pi bottom
        if (r < rings / 2) rows.push_back({phi, halfCylinder});
        else if (r > rings / 2) rows.push_back({phi, -halfCylinder});
        else {
            rows.push_back({phi, halfCylinder});
            if (halfCylinder > 0) rows.push_back({phi, -halfCylinder});
        }
    }
    std::vector<std::uint32_t> idx;
    for (const auto& [phi, dy] : rows)
        for (int s = 0; s <= seg; ++s) {
            const float th = 2 * kPi * float(s) / float(seg);
            const Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            idx.push_back(b.vertex(n * radius + Vec3(0, dy, 0), n));
        }
    auto at = [&](std::size_t r, int s) { return idx[r * std::size_t(seg + 1) + std::size_t(s)]; };
    // Next to a pole a band's squares are triangles: the other half of each would have two
    // corners at the pole, no area, and cost as much to send as one that shows.
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        for (int s = 0; s < seg; ++s) {
            if (r + 2 < rows.size()) b.tri(at(r, s), at(r + 1, s), at(r + 1, s + 1));
            if (r > 0) b.tri(at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
    b.orient();
    return b.m;
}

MeshData cylinderOrCone(bool cone, int seg = 28) {
    Builder b;
    const float r = 0.5f, h = 0.5f;
    const float topR = cone ? 0.0f : r;
    for (int s = 0; s < seg; ++s) {
        const float t0 = 2 * kPi * float(s) / float(seg), t1 = 2 * kPi * float(s + 1) / float(seg);
        const Vec3 d0(std::cos(t0), 0, std::sin(t0)), d1(std::cos(t1), 0, std::sin(t1));
        // Side, with normals tilted up for the cone.
        const float slope = cone ? r / (2 * h) : 0.0f;
        const Vec3 n0 = d0 + Vec3(0, slope, 0), n1 = d1 + Vec3(0, slope, 0);
        const auto a = b.vertex(d0 * r - Vec3(0, h, 0), n0), c = b.vertex(d1 * r - Vec3(0, h, 0), n1);
        const auto e = b.vertex(d1 * topR + Vec3(0, h, 0), n1), f = b.vertex(d0 * topR + Vec3(0, h, 0), n0);
        b.tri(a, c, e);
        if (!cone) b.tri(a, e, f);
    }
    // Caps, each a fan from one corner of its outline: its light is the same all over, and a
    // fan from the middle would take two triangles more.
    for (int cap = 0; cap < (cone ? 1 : 2); ++cap) {
        const float y = cap == 0 ? -h : h;
        std::vector<std::uint32_t> rim;
        for (int s = 0; s < seg; ++s) {
            const float t = 2 * kPi * float(s) / float(seg);
            rim.push_back(b.vertex(Vec3(std::cos(t) * r, y, std::sin(t) * r), Vec3(0, y > 0 ? 1 : -1, 0)));
        }
        for (std::size_t s = 1; s + 1 < rim.size(); ++s) b.tri(rim[0], rim[s], rim[s + 1]);
    }
    b.orient();
    return b.m;
}

}  // namespace

std::shared_ptr<const MeshData> Primitives::meshOrNull(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const MeshData>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    MeshData m;
    if (name == "box") m = box();
    else if (name == "plane") m = plane();
    else if (name == "sphere") m = roundBody(0, 0.5f);
    else if (name == "capsule") m = roundBody(0.25f, 0.25f);
    else if (name == "cylinder") m = cylinderOrCone(false);
    else if (name == "cone") m = cylinderOrCone(true);
    else return nullptr;
    auto shared = std::make_shared<const MeshData>(std::move(m));
    cache[name] = shared;
    return shared;
}

namespace {
std::shared_ptr<MeshData> makeFinerPlane() {
    auto finer = std::make_shared<MeshData>(plane(16 * Primitives::kFinerSquares));
    finer->onlyDrawn = true;
    return finer;
}

// The plane's finer copy made ahead (on a worker at start), taken by the first renderer.
std::mutex madeAheadMutex;
std::shared_ptr<MeshData> madeAhead;
}  // namespace

void Primitives::makeFinerAhead() {
    auto finer = makeFinerPlane();
    const std::lock_guard lock(madeAheadMutex);
    if (!madeAhead) madeAhead = std::move(finer);
}

std::shared_ptr<MeshData> Primitives::finerOrNull(const std::string& name) {
    if (name != "plane") return nullptr;
    {
        const std::lock_guard lock(madeAheadMutex);
        if (madeAhead) return std::exchange(madeAhead, nullptr);
    }
    return makeFinerPlane();
}

std::shared_ptr<const MeshData> Primitives::lighterOrNull(const std::string& name, float radiusPixels) {
    // Under 48 px of radius a 12- or 16-sided outline strays from the circle by a pixel or
    // two at most, under 12 px an 8-sided one by under a pixel, under 4 px a 6-sided one
    // by about half a pixel.
    struct Copies {
        std::shared_ptr<const MeshData> coarse, tiny, speck;
    };
    static const std::map<std::string, Copies> copies = [] {
        auto make = [](MeshData m) { return std::make_shared<const MeshData>(std::move(m)); };
        std::map<std::string, Copies> c;
        c["sphere"] = {make(roundBody(0, 0.5f, 12, 8)), make(roundBody(0, 0.5f, 8, 6)), make(roundBody(0, 0.5f, 6, 4))};
        c["capsule"] = {make(roundBody(0.25f, 0.25f, 12, 8)), make(roundBody(0.25f, 0.25f, 8, 6)),
                        make(roundBody(0.25f, 0.25f, 6, 4))};
        c["cylinder"] = {make(cylinderOrCone(false, 16)), make(cylinderOrCone(false, 8)), make(cylinderOrCone(false, 6))};
        c["cone"] = {make(cylinderOrCone(true, 16)), make(cylinderOrCone(true, 8)), make(cylinderOrCone(true, 6))};
        return c;
    }();
    if (radiusPixels >= kCoarseRadiusPixels) return nullptr;
    const auto it = copies.find(name);
    if (it == copies.end()) return nullptr;
    if (radiusPixels < kSpeckRadiusPixels) return it->second.speck;
    return radiusPixels < kTinyRadiusPixels ? it->second.tiny : it->second.coarse;
}

}  // namespace chuchu
