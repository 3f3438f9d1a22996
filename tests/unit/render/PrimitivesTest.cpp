// The primitives' lighter copies: which one a size gets, and that each stays the same
// shape in the same 1 m cube, closed and facing out, with fewer triangles.
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <string>

using namespace chuchu;

namespace {

struct Bounds {
    Vec3 min{1e9f}, max{-1e9f};
};

Bounds boundsOf(const MeshData& m) {
    Bounds b;
    for (const Vec3& p : m.positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

std::size_t triangles(const MeshData& m) { return m.indices.size() / 3; }

}  // namespace

TEST(Primitives, RoundOnesGetLighterCopiesBySizeTheOthersNone) {
    struct Case {
        const char* name;
        float pixels;
        int level;  // 0 the primitive itself, 1 coarse, 2 tiny, 3 speck
    };
    const Case cases[] = {
        {"sphere", 200, 0},  {"sphere", 48, 0},   {"sphere", 47.9f, 1}, {"sphere", 12, 1},  {"sphere", 11.9f, 2},
        {"sphere", 4, 2},    {"sphere", 3.9f, 3}, {"sphere", 0, 3},     {"capsule", 30, 1}, {"capsule", 5, 2},
        {"capsule", 3, 3},   {"cylinder", 60, 0}, {"cylinder", 30, 1},  {"cylinder", 5, 2}, {"cylinder", 3, 3},
        {"cone", 30, 1},     {"cone", 5, 2},      {"cone", 3, 3},       {"box", 1, 0},      {"plane", 1, 0},
        {"nothing", 1, 0},
    };
    for (const Case& c : cases) {
        const auto copy = Primitives::lighterOrNull(c.name, c.pixels);
        EXPECT_EQ(copy != nullptr, c.level > 0) << c.name << " at " << c.pixels << " px";
        if (!copy) continue;
        const auto full = Primitives::meshOrNull(c.name);
        const std::shared_ptr<const MeshData> levels[] = {full, Primitives::lighterOrNull(c.name, 20),
                                                          Primitives::lighterOrNull(c.name, 6),
                                                          Primitives::lighterOrNull(c.name, 1)};
        ASSERT_TRUE(full && levels[1]) << c.name;
        EXPECT_EQ(copy, levels[c.level]) << c.name << " at " << c.pixels;
        EXPECT_LT(triangles(*copy), triangles(*full)) << c.name;
    }
}

TEST(Primitives, LighterCopiesKeepTheShapeClosedAndFacingOut) {
    for (const std::string name : {"sphere", "capsule", "cylinder", "cone"}) {
        const auto full = Primitives::meshOrNull(name);
        const auto coarse = Primitives::lighterOrNull(name, 20);
        const auto tiny = Primitives::lighterOrNull(name, 6);
        const auto speck = Primitives::lighterOrNull(name, 1);
        ASSERT_TRUE(full && coarse && tiny && speck) << name;
        EXPECT_LT(triangles(*tiny), triangles(*coarse)) << name;
        EXPECT_LT(triangles(*speck), triangles(*tiny)) << name;
        const Bounds b = boundsOf(*full);
        for (const auto& copy : {coarse, tiny, speck}) {
            // In the same cube: an outline with fewer sides touches the circle at its corners.
            const Bounds c = boundsOf(*copy);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(c.max[axis], b.max[axis], 0.08f) << name << " axis " << axis;
                EXPECT_NEAR(c.min[axis], b.min[axis], 0.08f) << name << " axis " << axis;
                EXPECT_LE(c.max[axis], b.max[axis] + 1e-5f) << name << " axis " << axis;
            }
        }
        for (const auto& copy : {full, coarse, tiny, speck}) {
            // Every face turned away from the middle (height 0 on the axis): back faces are
            // culled. And each has an area: one without (at a pole) costs as much to send.
            for (std::size_t t = 0; t + 2 < copy->indices.size(); t += 3) {
                const Vec3 p0 = copy->positions[copy->indices[t]], p1 = copy->positions[copy->indices[t + 1]],
                           p2 = copy->positions[copy->indices[t + 2]];
                const Vec3 n = glm::cross(p1 - p0, p2 - p0);
                EXPECT_GT(glm::length(n), 1e-4f) << name << " triangle " << t / 3;
                EXPECT_GT(glm::dot(n, (p0 + p1 + p2) / 3.0f), 0.0f) << name << " triangle " << t / 3;
            }
        }
    }
}
