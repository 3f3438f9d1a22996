// Whole-file writes for pictures and plans: the file is replaced only once the new
// one is complete, and a path that is not a plain file is never removed.
#include "platform/app/FileOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace chuchu;
namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(FileOutput, ReplacesWholeFilesAndNeverRemovesWhatItCannotReplace) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("chuchu-output-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::string why;

    // A new file, then a replacement, with nothing left beside them.
    EXPECT_TRUE(writeWholeFile(dir / "a.txt", "first", why)) << why;
    EXPECT_TRUE(writeWholeFile(dir / "a.txt", "second", why)) << why;
    EXPECT_EQ(contentOf(dir / "a.txt"), "second");
    // Through a link: the file it names changes, the link stays a link.
    fs::create_symlink("a.txt", dir / "link.txt");
    EXPECT_TRUE(writeWholeFile(dir / "link.txt", "third", why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(contentOf(dir / "a.txt"), "third");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

    // Failures: one line naming the path, and what was there stays.
    struct Case {
        fs::path target;
        const char* says;
    };
    for (const Case& c : {Case{dir / "folder", "folder: cannot write: it is a folder"},
                          Case{dir / "none" / "b.txt", "b.txt: cannot write: No such file"},
                          Case{"/dev/full", "/dev/full: cannot write: No space left on device"}}) {
        if (c.target == "/dev/full" && !fs::exists(c.target)) continue;
        EXPECT_FALSE(writeWholeFile(c.target, "data", why)) << c.target;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    if (fs::exists("/dev/full")) {
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    fs::remove_all(dir);
}
