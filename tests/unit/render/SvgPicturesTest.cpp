// Pictures drawn from SVG at the size they are shown at.
#include "platform/app/Log.h"
#include "platform/render/SvgPictures.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

// Checks pictures drawn from SVG files under a fixture data root, both their pixels at two sizes
// and their failures. Each test holds one FixtureData, which switches the process-wide data root
// and empties the shared picture store on the way in and again on the way out. The root is
// switched before the store is cleared.
struct FixtureData {
    FixtureData() : old(dataRoot()) {
        setDataRoot(std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures" / "render");
        SvgPictures::shared().clear();
        Log::clearCaptured();
    }
    ~FixtureData() {
        setDataRoot(old);
        SvgPictures::shared().clear();
    }
    // Read in the initialiser list, before the constructor body replaces the root.
    std::filesystem::path old;
};

}  // namespace

TEST(SvgPictures, DrawnSharpAtTheSizeShown) {
    FixtureData data;
    Vec2 size;
    ASSERT_TRUE(SvgPictures::shared().intrinsicSize("halves", size));
    EXPECT_EQ(size, Vec2(40, 20));
    for (int scale : {1, 5}) {
        Image img;
        ASSERT_TRUE(SvgPictures::shared().draw("halves", 40 * scale, 20 * scale, img));
        ASSERT_EQ(img.width, 40 * scale);
        // Sample points scale with the picture: (5, 10) at scale 1 becomes (25, 50) in the 200 x
        // 100 drawing.
        const std::uint8_t* red = img.pixel(5 * scale, 10 * scale);
        const std::uint8_t* blue = img.pixel(30 * scale, 10 * scale);
        const std::uint8_t* clear = img.pixel(39 * scale, 0);
        EXPECT_EQ((std::vector<int>{red[0], red[1], red[2], red[3]}), (std::vector<int>{255, 0, 0, 255}));
        EXPECT_EQ((std::vector<int>{blue[0], blue[1], blue[2], blue[3]}), (std::vector<int>{0, 0, 255, 255}));
        // Only alpha is checked here.
        EXPECT_EQ(clear[3], 0);
    }
}

TEST(SvgPictures, BadNamesAndFilesDrawNothingAndSayOnce) {
    FixtureData data;
    Log::setQuiet(true);
    Image img;
    struct Case {
        const char* name;
        const char* logged;
    };
    for (const Case& c : {Case{"../../etc/passwd", "not a picture name"}, Case{"nowhere", "nowhere.svg: cannot read"},
                          Case{"broken", "broken.svg"}}) {
        Log::clearCaptured();
        EXPECT_FALSE(SvgPictures::shared().draw(c.name, 10, 10, img)) << c.name;
        // A second size must fail too, yet add no second log line.
        EXPECT_FALSE(SvgPictures::shared().draw(c.name, 20, 20, img)) << c.name;
        const std::string log = Log::captured();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // One newline means one message for both draws, as the log is cleared for each case.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    // Reached even after a failed check, since EXPECT macros do not leave the test.
    Log::setQuiet(false);
}
