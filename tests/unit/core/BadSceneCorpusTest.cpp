// Every file of the corpus of bad scenes (also the fuzzer's seed corpus) must give
// one DataError line naming the file, and nothing worse.
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace chuchu;
namespace fs = std::filesystem;

TEST(SceneFiles, EveryBadSceneOfTheCorpusGivesOneLine) {
    const fs::path corpus = fs::path(CHUCHU_TEST_DIR) / "fixtures/core/bad_scenes";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        ++files;
        const std::string name = entry.path().filename().string();
        try {
            SceneLoader::loadFile(entry.path(), "bad");
            ADD_FAILURE() << name << " loaded";
        } catch (const DataError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(name), std::string::npos) << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        }
    }
    EXPECT_GT(files, 20);
}
