/*
 * Looks up the registered "map" tool, runs it on the rail fixtures and checks its exit code and
 * the SVG text it writes to a temporary file.
 */
#include "RailTestScene.h"

#include "platform/rail/MapTool.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace chuchu;

TEST(MapTool, DrawsTheFixtureLayoutWithItsNamesAndCars) {
    chuchu::test::useRailFixtures();
    const ModuleRegistry::Tool* tool = ModuleRegistry::toolOrNull("map");
    ASSERT_NE(tool, nullptr);
    const std::string file = ::testing::TempDir() + "railmap.svg";
    ToolArgs args;
    args.args = {"railmap", file};
    ASSERT_EQ((*tool)(args), 0);
    std::ifstream in(file);
    std::stringstream svg;
    svg << in.rdbuf();
    const std::string text = svg.str();
    // A plain text search: the labels may stand in whatever order, and the loop names the one that
    // is missing.
    for (const char* expect : {"<svg", "tC1", "Metafinal", "agujas1Recta (open)", "agujas1Curva", "tope101", "tope201",
                               ">w00<", ">w01<", "w02 (off the rails)", "norte", "</svg>"})
        EXPECT_NE(text.find(expect), std::string::npos) << expect;
    std::remove(file.c_str());

    args.args = {"no-such-scene", file};
    EXPECT_EQ((*tool)(args), 2);
}
