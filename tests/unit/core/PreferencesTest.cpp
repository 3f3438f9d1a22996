#include "platform/app/Log.h"
#include "platform/app/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace chuchu;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh folder per test, removed afterwards; the store goes back to memory.
class PreferencesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/chuchu-prefs-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / Preferences::kFileName;
        quiet = Log::setQuiet(true);
        Log::clearCaptured();
    }
    void TearDown() override {
        Preferences::setFaultForTests({});
        Preferences::openInMemory();
        Log::setQuiet(quiet);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::map<std::string, int, std::less<>> reopen() {
        Preferences::open(dir);
        return Preferences::all();
    }
    fs::path dir, file;
    bool quiet = false;
};

using Values = std::map<std::string, int, std::less<>>;

}  // namespace

TEST_F(PreferencesFixture, ValuesSurviveARestartAndAbsentKeysReadZero) {
    ASSERT_TRUE(Preferences::open(dir));
    EXPECT_EQ(Preferences::getInt("nivelMax"), 0);
    EXPECT_FALSE(Preferences::hasKey("nivelMax"));
    Preferences::setInt("nivelMax", 5);
    Preferences::setInt("rateit", 1);
    Preferences::setInt("negative", -2147483647 - 1);
    // Nothing reaches the disk before save().
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(Preferences::save());
    EXPECT_EQ(Preferences::saveCount(), 1);

    EXPECT_EQ(reopen(), (Values{{"nivelMax", 5}, {"negative", -2147483647 - 1}, {"rateit", 1}}));
    EXPECT_EQ(Log::captured(), "");  // a good file is read without a word
}

TEST_F(PreferencesFixture, BadKeysAreRefusedWithALogLine) {
    Preferences::openInMemory();
    for (const char* bad : {"", "a-b", "x y", "nivel/Max", "ni\xc3\xb1o", "key=1", "a\n",
                            "abcdefghijabcdefghijabcdefghijabcdefghijX"}) {
        Log::clearCaptured();
        EXPECT_FALSE(Preferences::setInt(bad, 1)) << bad;
        EXPECT_NE(Log::captured().find("not a key"), std::string::npos) << bad;
    }
    EXPECT_TRUE(Preferences::all().empty());
    EXPECT_TRUE(Preferences::setInt("abcdefghijabcdefghijabcdefghijabcdefghij", 1));  // 40: the longest
    EXPECT_TRUE(Preferences::setInt("nivel_Max2", 1));
}

TEST_F(PreferencesFixture, DamagedFileReadsAsNoKeysIsKeptAsBadAndNeverOverwritten) {
    const std::string good = Preferences::encode({{"nivelMax", 4}, {"rateit", 1}});
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"garbage", "\x7f" "ELF\x01\x02 not ours at all\n"},
        {"checksum", [&] {
             std::string s = good;
             s[s.find("nivelMax=4") + 9] = '7';  // a flipped digit
             return s;
         }()},
        {"count", [&] {
             std::string s = good;
             s.replace(s.find("end 2"), 5, "end 3");
             return s;
         }()},
    };
    // Cut short at every byte: a crash of a file system without atomic rename.
    for (std::size_t n = 1; n < good.size(); ++n) cases.push_back({"cut at " + std::to_string(n), good.substr(0, n)});

    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path(), ec);
        spit(file, text);
        Log::clearCaptured();
        EXPECT_TRUE(reopen().empty());
        const std::string log = Log::captured();
        EXPECT_NE(log.find(file.string()), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        ASSERT_TRUE(fs::exists(dir / "preferences.txt.bad"));
        EXPECT_EQ(slurp(dir / "preferences.txt.bad"), text);

        // Playing on writes a new good file beside the kept one.
        Preferences::setInt("nivelMax", 1);
        ASSERT_TRUE(Preferences::save());
        EXPECT_EQ(slurp(dir / "preferences.txt.bad"), text);
        EXPECT_EQ(reopen(), (Values{{"nivelMax", 1}}));
    }

    // A second damaged file does not replace the first one kept.
    spit(file, "broken again");
    reopen();
    EXPECT_TRUE(fs::exists(dir / "preferences.txt.bad"));
    EXPECT_EQ(slurp(dir / "preferences.txt.2.bad"), "broken again");
}

TEST_F(PreferencesFixture, ACrashAtAnyPointOfASaveLeavesTheOldOrTheNewValues) {
    const Values old{{"nivelMax", 2}};
    const Values fresh{{"nivelMax", 3}, {"rateit", 1}};
    const std::size_t size = Preferences::encode(fresh).size();

    auto saveWith = [&](const Preferences::Fault& fault) {
        Preferences::open(dir);
        for (const auto& [k, v] : fresh) Preferences::setInt(k, v);
        Preferences::setFaultForTests(fault);
        const bool ok = Preferences::save();
        Preferences::setFaultForTests({});
        return ok;
    };

    Preferences::open(dir);
    Preferences::setInt("nivelMax", 2);
    ASSERT_TRUE(Preferences::save());

    for (std::size_t cut = 0; cut <= size; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        Preferences::Fault fault;
        fault.cutAfterBytes = std::int64_t(cut);
        fault.skipRename = cut == size;  // a whole temporary file, never renamed
        EXPECT_FALSE(saveWith(fault));
        Log::clearCaptured();
        EXPECT_EQ(reopen(), old);  // the next start
        EXPECT_EQ(Log::captured(), "");
        for (const auto& e : fs::directory_iterator(dir))  // the leftover is cleared
            EXPECT_EQ(e.path().filename(), "preferences.txt");
        EXPECT_FALSE(fs::exists(dir / "preferences.txt.bad"));
    }
    EXPECT_TRUE(saveWith({}));
    EXPECT_EQ(reopen(), fresh);
}

TEST_F(PreferencesFixture, ASaveTheDiskRefusesReportsFailure) {
    Preferences::open(dir);
    Preferences::setInt("nivelMax", 3);
    fs::remove_all(dir);
    spit(dir, "a file where the folder was");
    Log::clearCaptured();
    EXPECT_FALSE(Preferences::save());
    EXPECT_NE(Log::captured().find("cannot save the preferences"), std::string::npos);
    EXPECT_EQ(Preferences::getInt("nivelMax"), 3);  // the run keeps its values
    fs::remove(dir);
    fs::create_directory(dir);
}

TEST(Preferences, MemoryStoreCountsSavesAndWritesNothing) {
    Preferences::openInMemory();
    Preferences::setInt("rateit", 1);
    EXPECT_TRUE(Preferences::save());
    EXPECT_TRUE(Preferences::save());
    EXPECT_EQ(Preferences::saveCount(), 2);
    EXPECT_TRUE(Preferences::fileOrEmpty().empty());
    Preferences::openInMemory();
    EXPECT_EQ(Preferences::getInt("rateit"), 0);
}
