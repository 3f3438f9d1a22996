/*
 * Checks the preferences store against real files: what a save writes, what the next open reads
 * back, and what is kept when the file is damaged, unreadable, cut short or changed by another
 * process. Preferences is one store for the whole process, so the fixture gives a test its own
 * folder and afterwards returns the store to memory. reopen plays the part of the next start of
 * the game, and the captured log shows what was reported. Fault interrupts a save at a chosen
 * point, and fork supplies a second copy working on the same folder.
 */
#include "platform/app/Log.h"
#include "platform/app/Preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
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
        // The fault is cleared and the store leaves the folder before that is deleted, so a later
        // test inherits neither a failing save nor a path to a folder that is gone.
        Preferences::setFaultForTests({});
        Preferences::openInMemory();
        Log::setQuiet(quiet);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Opening again drops values set but not saved, so the result is what could be read from the
    // disk.
    std::map<std::string, int, std::less<>> reopen() {
        Preferences::open(dir);
        return Preferences::all();
    }
    fs::path dir, file;
    bool quiet = false;
};

using Values = std::map<std::string, int, std::less<>>;

TEST_F(PreferencesFixture, ValuesSurviveARestartAndAbsentKeysReadZero) {
    ASSERT_TRUE(Preferences::open(dir));
    EXPECT_EQ(Preferences::getInt("nivelMax"), 0);
    EXPECT_FALSE(Preferences::hasKey("nivelMax"));
    Preferences::setInt("nivelMax", 5);
    Preferences::setInt("rateit", 1);
    // The lowest int, written as a subtraction because 2147483648 does not fit an int before the
    // minus is applied.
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
    // The last one has 41 characters, one more than the longest key allowed. A line end or an
    // equals sign inside a key would break the KEY=VALUE lines of the file.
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

// The line the game writes for one key, with its checksum.
std::string lineOf(const std::string& key, int value) {
    const std::string text = Preferences::encode({{key, value}});
    const std::size_t at = text.find('\n') + 1;
    return text.substr(at, text.find('\n', at) + 1 - at);
}

// The file a sound earlier version wrote: one checksum for the whole file.
std::string version1File(const Values& values) {
    std::string body = "chuchu-preferences 1\n";
    for (const auto& [k, v] : values) body += k + "=" + std::to_string(v) + "\n";
    // The same CRC-32 the game uses, computed here the long way.
    std::uint32_t c = 0xFFFFFFFFu;
    // The sum covers the header and the value lines but not the trailer that carries it. Computing
    // it bit by bit here keeps the test independent of the game's own routine.
    for (unsigned char b : body) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %08x\n", values.size(), unsigned(c ^ 0xFFFFFFFFu));
    return body + trailer;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    // Just the first match is replaced. A missing one fails the test, because the case would
    // otherwise run on undamaged text and prove nothing.
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

std::string crlf(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

}  // namespace

TEST_F(PreferencesFixture, EveryLineThatReadsWellIsKeptAndOnlyTheRestIsSetAside) {
    const Values both{{"nivelMax", 4}, {"rateit", 1}};
    const std::string good = Preferences::encode(both);
    const std::string v1 = version1File(both);
    struct Case {
        std::string what;
        std::string text;
        Values kept;
        const char* said;  // nullptr: read without a word and nothing set aside
    };
    std::vector<Case> cases = {
        {"byte-order mark", "\xEF\xBB\xBF" + good, both, nullptr},
        {"CRLF line ends", crlf(good), both, nullptr},
        {"blank lines and spaces", replaced(good, "\n", "\n\n  \n") + "\n\n", both, nullptr},
        {"an earlier version's file", v1, both, nullptr},
        {"an earlier version's file, CRLF", crlf(v1), both, nullptr},
        {"one bad unrelated line", replaced(good, "rateit", "oops, not a line\nrateit"), both, "line 3 \"oops, not a line\""},
        {"a flipped digit", replaced(good, "nivelMax=4", "nivelMax=7"), {{"rateit", 1}}, "line 2 \"nivelMax=7"},
        {"a line without its checksum", replaced(good, "rateit=1 ", "rateit=1\n"), {{"nivelMax", 4}}, "no checksum"},
        {"a key twice", replaced(good, "rateit", lineOf("nivelMax", 6) + "rateit"), both, "line 3 \"nivelMax=6"},
        {"a lost line", replaced(good, "end 2", "end 3"), both, "1 of its lines are missing"},
        {"an earlier version's file, a flipped digit", replaced(v1, "nivelMax=4", "nivelMax=7"), {}, "checksum"},
        {"an earlier version's file, cut short", "chuchu-preferences 1\nnivelMax=5\n", {{"nivelMax", 5}}, "cut short"},
        {"no header, written by hand", "nivelMax=5\n", {{"nivelMax", 5}}, "no header line"},
        {"an unknown version", "chuchu-preferences 9\nnivelMax=5 x\nend 1\n", {}, "version"},
        {"empty", "", {}, "empty"},
        {"garbage", "\x7f" "ELF\x01\x02 not ours at all\n", {}, "no header line"},
    };
    // Cut short at every byte, as a file system without atomic rename would leave it
    // after a crash: every complete line is kept.
    for (std::size_t n = 1; n < good.size(); ++n) {
        Values kept;
        for (const auto& [k, v] : both) {
            const std::string line = k + "=" + std::to_string(v) + " ";
            // A line counts as complete once its eight checksum characters are there, even without
            // its line end. nivelMax=4 and its space take 11 bytes, so it is kept from 19 bytes
            // after its start.
            if (good.find(line) + line.size() + 8 <= n) kept.emplace(k, v);
        }
        // With just the last line end missing the file still reads whole, so nothing is said.
        cases.push_back({"cut at " + std::to_string(n), good.substr(0, n), kept, n + 1 == good.size() ? nullptr : "cut short"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path(), ec);
        spit(file, c.text);
        Log::clearCaptured();
        EXPECT_EQ(reopen(), c.kept);
        const std::string log = Log::captured();
        if (!c.said) {
            EXPECT_EQ(log, "");
            EXPECT_FALSE(fs::exists(dir / "preferences.txt.bad"));
            continue;
        }
        // One line naming the file and what was set aside; the file as it was is kept.
        EXPECT_NE(log.find(file.string()), std::string::npos) << log;
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        if (c.what == "a key twice") {
            EXPECT_NE(log.find("repeats a key"), std::string::npos) << log;
        }
        EXPECT_NE(log.find("kept as preferences.txt.bad"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(slurp(dir / "preferences.txt.bad"), c.text);
        // The readable values are the file again at once: the next start reads them silently.
        Log::clearCaptured();
        EXPECT_EQ(reopen(), c.kept);
        EXPECT_EQ(Log::captured(), "");
        EXPECT_EQ(slurp(dir / "preferences.txt.bad"), c.text);
    }

    // A second damaged file does not replace the first one kept.
    spit(file, "broken once");
    // The plain .bad name is free because the last case of the loop, missing just its final line
    // end, sets nothing aside. A damaged case added after it would shift both names expected
    // below.
    reopen();
    spit(file, "broken again");
    reopen();
    EXPECT_EQ(slurp(dir / "preferences.txt.bad"), "broken once");
    EXPECT_EQ(slurp(dir / "preferences.txt.2.bad"), "broken again");
}

TEST_F(PreferencesFixture, AFileThatCannotBeReadIsLeftAloneAndNotReplaced) {
    // A folder where the file belongs, and (for a user other than root) a file without permission.
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> untouched;
    };
    const std::string text = Preferences::encode({{"nivelMax", 6}});
    std::vector<Case> cases = {
        {"a folder", [&] { fs::create_directory(file); }, [&] { return fs::is_directory(file); }},
    };
    // Root reads a file whatever its permissions, so the case cannot be made for that user.
    if (::geteuid() != 0)
        cases.push_back({"no permission",
                         [&] {
                             spit(file, text);
                             fs::permissions(file, fs::perms::none);
                         },
                         [&] {
                             fs::permissions(file, fs::perms::owner_read);
                             return slurp(file) == text;
                         }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(file, ec);
        c.make();
        Log::clearCaptured();
        EXPECT_TRUE(reopen().empty());
        EXPECT_NE(Log::captured().find(file.string() + ": cannot be read"), std::string::npos) << Log::captured();
        // Not readable is not the same as damaged: the content is unknown, so nothing may be
        // called corrupt or moved aside.
        EXPECT_EQ(Log::captured().find("corrupt"), std::string::npos);
        EXPECT_EQ(Log::captured().find(".bad"), std::string::npos);
        Preferences::raiseInt("nivelMax", 2);
        // The save is refused although a value changed. In the permission case the file holds
        // nivelMax=6 and this run 2, so writing would lose progress the run never saw.
        EXPECT_FALSE(Preferences::save());
        EXPECT_FALSE(fs::exists(dir / "preferences.txt.bad"));
        EXPECT_TRUE(c.untouched());
    }
}

TEST_F(PreferencesFixture, ADamagedFileThatCannotBeSetAsideIsNotSaidToBeKept) {
    spit(dir / "preferences.txt.bad", "older");
    // Occupies .2.bad up to .99.bad, 99 names together with the plain .bad, which leaves the store
    // none to use.
    for (int i = 2; i < 100; ++i) spit(dir / ("preferences.txt." + std::to_string(i) + ".bad"), "older");
    const std::string text = "chuchu-preferences 1\nnivelMax=5\n";
    spit(file, text);
    Log::clearCaptured();
    EXPECT_EQ(reopen(), (Values{{"nivelMax", 5}}));
    const std::string log = Log::captured();
    EXPECT_NE(log.find("could not be set aside"), std::string::npos) << log;
    EXPECT_EQ(log.find("kept as"), std::string::npos) << log;
    EXPECT_EQ(slurp(file), text);
    EXPECT_EQ(slurp(dir / "preferences.txt.bad"), "older");
}

TEST_F(PreferencesFixture, ACrashAtAnyPointOfASaveLeavesTheOldOrTheNewValues) {
    const Values old{{"nivelMax", 2}};
    const Values fresh{{"nivelMax", 3}, {"rateit", 1}};
    const std::size_t size = Preferences::encode(fresh).size();

    auto saveWith = [&](const Preferences::Fault& fault) {
        // Opening first takes the run back to the values on disk. The fault is set after that and
        // cleared before returning, so it touches this one save.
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

    // Stops the write after 0 bytes, then 1, up to the full size. The merged result equals fresh,
    // which overrides the one old key, so its encoded size is the right upper end.
    for (std::size_t cut = 0; cut <= size; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        Preferences::Fault fault;
        fault.cutAfterBytes = std::int64_t(cut);
        // At full size nothing is cut, so leaving out the rename is what makes this save fail.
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
    // A plain file in place of the folder makes the write fail for root too, which removed
    // permissions would not.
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

namespace {

// Runs `body` in a second process, another copy of the game on the same folder;
// true when it ran to the end and returned true.
bool inAnotherCopy(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    // The child gets a copy of the store, so what body changes in memory stays there and just the
    // files are shared. _exit leaves without running inherited exit handlers or flushing copied
    // buffers. A failed EXPECT in the child would not fail the parent's test, so body has to
    // report through its result.
    if (pid == 0) _exit(body() ? 0 : 1);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_F(PreferencesFixture, ASaveMergesTheKeysItChangedWithWhatAnotherCopySaved) {
    struct Case {
        const char* what;
        bool explicitSet;  // setInt, an explicit choice such as "start again"; else raiseInt
        int ours;
        int onDisk;  // "nivelMax" after the save
    };
    // The other copy saves 6 in each case. Raising to 3 gives way to it, raising to 7 beats it,
    // and setting 1 stands although it is lower, because an explicit choice is not compared.
    const Case cases[] = {
        {"progress made by the other copy is not taken back", false, 3, 6},
        {"our own higher progress wins", false, 7, 7},
        {"an explicit reset is kept", true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        Preferences::open(dir);
        Preferences::setInt("nivelMax", 2);
        ASSERT_TRUE(Preferences::save());

        // This copy started at 2; another one wins up to level 6 and says yes to rating.
        Preferences::open(dir);
        ASSERT_TRUE(inAnotherCopy([&] {
            Preferences::open(dir);
            Preferences::raiseInt("nivelMax", 6);
            Preferences::setInt("rateit", 1);
            return Preferences::getInt("nivelMax") == 6 && Preferences::save();
        }));
        // The other copy's 6 is on disk by now, but this run does not see it until its own save
        // merges the file in.
        EXPECT_EQ(Preferences::getInt("nivelMax"), 2);
        if (c.explicitSet) Preferences::setInt("nivelMax", c.ours);
        else Preferences::raiseInt("nivelMax", c.ours);
        Preferences::setInt("otra", 5);
        ASSERT_TRUE(Preferences::save());
        const Values merged{{"nivelMax", c.onDisk}, {"otra", 5}, {"rateit", 1}};
        EXPECT_EQ(Preferences::all(), merged);  // the run now sees the other copy's values too
        EXPECT_EQ(reopen(), merged);
    }

    // A raise never lowers, in memory either.
    Preferences::raiseInt("nivelMax", 0);
    EXPECT_EQ(Preferences::getInt("nivelMax"), 1);
    Preferences::raiseInt("nivelMax", 3);
    EXPECT_EQ(Preferences::getInt("nivelMax"), 3);
    ASSERT_TRUE(Preferences::save());
    EXPECT_EQ(reopen(), (Values{{"nivelMax", 3}, {"otra", 5}, {"rateit", 1}}));
}

TEST_F(PreferencesFixture, ACopyStartingDuringASaveLeavesItsTemporaryFileAlone) {
    Preferences::open(dir);
    Preferences::raiseInt("nivelMax", 4);
    Preferences::Fault fault;
    bool started = false;
    fault.beforeRename = [&] {
        // Runs while the temporary file waits for its rename. Opening normally clears the
        // leftovers of a crashed save, and if it did so here the rename would have nothing to
        // move. The save waits for the child, so an open that in turn waited for the save would
        // hang.
        started = inAnotherCopy([&] { return Preferences::open(dir); });
    };
    Preferences::setFaultForTests(fault);
    Log::clearCaptured();
    EXPECT_TRUE(Preferences::save()) << Log::captured();
    Preferences::setFaultForTests({});
    EXPECT_TRUE(started);
    EXPECT_EQ(reopen(), (Values{{"nivelMax", 4}}));
}

TEST_F(PreferencesFixture, TwoCopiesSavingAtOnceLoseNothing) {
    constexpr int kSaves = 40;
    // Each copy saves its own key and raises the level, many times over, at the same time.
    const auto play = [&](const std::string& key, int step) {
        Preferences::open(dir);
        bool ok = true;
        for (int i = 1; i <= kSaves; ++i) {
            Preferences::setInt(key, i);
            Preferences::raiseInt("nivelMax", i * step);
            // save stands first so that one failure does not stop the later rounds from saving.
            ok = Preferences::save() && ok;
        }
        return ok;
    };
    const pid_t pid = ::fork();
    if (pid == 0) _exit(play("hijo", 1) ? 0 : 1);
    const bool mine = play("padre", 2);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(mine);
    // The child raises the level to 40 and the parent to 80, so 80 must remain whichever saves
    // last, next to both copies' own keys at 40.
    EXPECT_EQ(reopen(), (Values{{"hijo", kSaves}, {"nivelMax", 2 * kSaves}, {"padre", kSaves}}));
}
