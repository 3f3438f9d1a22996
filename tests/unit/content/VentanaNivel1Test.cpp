// Level 1 played in a real window (Xvfb) by mouse clicks, and the screenshots taken on
// the way looked at: the menu with level 1 open, the level's task panel, the train
// running with the HUD, the won panel, and the menu again with level 2 open.
// Skipped where there is no Xvfb or xdotool (scripts/test.sh fails a run with a skip).

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Captura {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool read(const std::string& file) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&img, file.c_str())) return false;
        img.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(img));
        if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return false;
        width = int(img.width);
        height = int(img.height);
        return true;
    }
    // A control at canvas (x, y) of the 1280 x 720 layout, in this picture.
    Rgb at(float cx, float cy) const {
        const int x = int((640 + cx) * float(width) / 1280.0f), y = int((360 - cy) * float(height) / 720.0f);
        const unsigned char* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

bool azul(Rgb c) { return c.b > 170 && c.b > c.r + 60; }
bool gris(Rgb c) { return std::abs(c.r - c.b) < 30 && std::abs(c.g - c.b) < 30 && c.r > 100 && c.r < 230; }
bool crema(Rgb c) { return c.r > 235 && c.g > 225 && c.b > 190 && c.b < 250; }
bool verde(Rgb c) { return c.g > 150 && c.g > c.r + 60 && c.g > c.b + 30; }

}  // namespace

TEST(VentanaNivel1, WonByClicksInARealWindowWithTheScreensAChildSees) {
    // A folder of its own for the screenshots, so that two runs at once never mix
    // them up; kept for a look when the test fails.
    std::string plantilla = (std::filesystem::temp_directory_path() / "chuchu-ventana.XXXXXX").string();
    ASSERT_NE(mkdtemp(plantilla.data()), nullptr);
    const std::filesystem::path out = plantilla;
    struct Limpia {
        std::filesystem::path dir;
        ~Limpia() {
            if (::testing::Test::HasFailure()) std::cerr << "screenshots kept in " << dir << "\n";
            else std::filesystem::remove_all(dir);
        }
    } limpia{out};
    // The game is built beside the tests folder of the build.
    const std::filesystem::path juego = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "chuchu";
    const std::string cmd = std::string(CHUCHU_TEST_DIR) + "/play/window-level1.sh " + juego.string() + " " + out.string();
    const int status = std::system(cmd.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 77) GTEST_SKIP() << "no Xvfb or xdotool here";
    ASSERT_EQ(code, 0) << cmd;

    Captura menu, nivel, conduciendo, ganado, menu2;
    ASSERT_TRUE(menu.read((out / "menu.png").string()));
    ASSERT_TRUE(nivel.read((out / "nivel.png").string()));
    ASSERT_TRUE(conduciendo.read((out / "conduciendo.png").string()));
    ASSERT_TRUE(ganado.read((out / "ganado.png").string()));
    ASSERT_TRUE(menu2.read((out / "menu2.png").string()));
    // The menu opens on level 1, open (blue), with level 2 beside it still locked (grey).
    EXPECT_TRUE(azul(menu.at(-80, -110)));
    EXPECT_TRUE(gris(menu.at(190, -110)));
    // The level waits with its task on the cream panel.
    EXPECT_TRUE(crema(nivel.at(-330, 60)));
    // Running: the panel has gone and the green power arrow is on screen.
    EXPECT_FALSE(crema(conduciendo.at(-330, 60)));
    EXPECT_TRUE(verde(conduciendo.at(535, -145)));
    // Won: the panel is back.
    EXPECT_TRUE(crema(ganado.at(-330, 60)));
    // Back in the menu, now on the page of level 2, which is open.
    EXPECT_TRUE(azul(menu2.at(-80, -110)));
    EXPECT_TRUE(gris(menu2.at(190, -110)));
}
