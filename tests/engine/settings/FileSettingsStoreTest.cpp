/*
 * Drives the file-backed integer store against real temporary directories and checks three
 * results: the values held in memory, the contents of settings.json and the lines logged. A store
 * reads its file while it is being constructed, so each test puts the file or directory in place
 * first, builds a store, changes it, and then builds another store on the same directory to see
 * what was persisted. All stores in a test share one log capture, so the error counts cover
 * reopened stores too. Two parameterized suites send bad contents and non-regular files through
 * that same start-up path.
 */
#include "engine/settings/FileSettingsStore.h"
#include "helpers/SettingsTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sb {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int>>;

// gtest builds a new fixture for each test, so each one starts with an empty directory and empty
// log lists. Stores are locals of the test bodies and are gone before either member is destroyed.
class FileSettingsStoreTest : public testing::Test {
protected:
    // What a brand-new store on the same directory sees.
    Entries Reopened(const std::string& directory) { return FileSettingsStore(directory).Entries(); }

    test::TempDirectory dir;
    // Installed before the test body runs, so lines logged by a store's constructor are caught as
    // well.
    test::LogCapture log;
};

TEST_F(FileSettingsStoreTest, EveryChangeIsOnDiskForTheNextStore) {
    const std::string nested = dir / "a/b/c"; // Created with its parents.
    FileSettingsStore store(nested);

    store.SetInt("Max", INT_MAX);
    store.SetInt("Min", INT_MIN);
    // Quote, backslash and newline must be escaped in JSON; a key written raw would make the file
    // unparsable for the next store.
    store.SetInt("Quote\"Back\\slash\nNewline", -7);
    store.SetInt("ключ", 12);
    store.SetInt("", 1);
    // Overwrites the first value, so one "Max" entry with 2147483646 must remain, not two entries.
    store.SetInt("Max", INT_MAX - 1);
    // Listed in byte order, because vectors compare position by position: the empty key first,
    // then ASCII, then the Cyrillic key, whose first UTF-8 byte is 0xD0.
    const Entries expected{{"", 1}, {"Max", INT_MAX - 1}, {"Min", INT_MIN}, {"Quote\"Back\\slash\nNewline", -7},
                           {"ключ", 12}};
    EXPECT_EQ(store.Entries(), expected);
    EXPECT_EQ(Reopened(nested), expected);

    // The file is a flat JSON object of the same entries.
    auto document = nlohmann::json::parse(test::ReadFile(nested + "/settings.json"));
    // ASSERT, because the conversion to a map below throws on anything but an object.
    ASSERT_TRUE(document.is_object());
    using Map = std::map<std::string, int>;
    EXPECT_EQ(document.get<Map>(), Map(expected.begin(), expected.end()));

    // Checked through a new store, which shows that the delete itself was written and not just
    // applied in memory.
    store.DeleteKey("Min");
    EXPECT_FALSE(FileSettingsStore(nested).HasKey("Min"));

    store.DeleteAll();
    EXPECT_TRUE(Reopened(nested).empty());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

struct CorruptCase {
    const char* name;
    // A std::string rather than a C string, since some cases hold NUL bytes that must reach the
    // file.
    std::string contents;
    std::string problem; // A word the error line must contain.
    // gtest prints the name instead of the contents, which can be binary or over a megabyte long.
    friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds GetParam() to the existing fixture; TestWithParam would bring in a
// second testing::Test base.
class FileSettingsStoreCorrupt : public FileSettingsStoreTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(FileSettingsStoreCorrupt, IsMovedAsideLoggedAndTheStoreStartsEmpty) {
    const auto& c = GetParam();
    test::WriteFile(dir / "settings.json", c.contents);

    FileSettingsStore store(dir.Path());
    EXPECT_TRUE(store.Entries().empty());
    // ASSERT stops the test here if nothing was logged, since the next lines index errors[0].
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("settings.json"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(c.problem), std::string::npos) << log.errors[0];

    EXPECT_FALSE(fs::exists(dir / "settings.json"));
    // The rest of the name is chosen by the store, so the copy is looked up by prefix.
    auto aside = test::FilesStartingWith(dir.Path(), "settings.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The copy must match byte for byte, so that whatever was in the bad file can still be
    // recovered.
    EXPECT_EQ(test::ReadFile(dir / aside[0]), c.contents);

    // The store carries on normally and a fresh file replaces the bad one.
    store.SetInt("Fresh", 1);
    EXPECT_EQ(Reopened(dir.Path()), (Entries{{"Fresh", 1}}));
    // Still the one line from start-up: neither the save nor the reopened store found anything to
    // complain about.
    EXPECT_EQ(log.errors.size(), 1u);
}

// Explicit lengths keep the bytes behind a NUL: {"LevelNumber": 3} is 18 characters, so the NUL
// sits at offset 18, and 7 more bytes make 26. The range cases lie one step outside int.
// 18446744073709551616 is 2^64, which the JSON parser can hold only as a floating-point number,
// hence "not an integer". The last case is 18 + 1048576 = 1048594 bytes, valid JSON that is
// refused for its size alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSettingsStoreCorrupt,
    testing::Values(CorruptCase{"Truncated", R"({"a": 1, "b")", "malformed"},
                    CorruptCase{"Empty", "", "malformed"},
                    CorruptCase{"BinaryGarbage", std::string("\xff\xfe\0\x01", 4), "malformed"},
                    CorruptCase{"TrailingGarbage", R"({"a": 1} x)", "malformed"},
                    CorruptCase{"GarbageAfterANul", std::string("{\"LevelNumber\": 3}\0garbage", 26), "NUL byte at offset 18"},
                    CorruptCase{"Array", "[1, 2]", "not a JSON object"},
                    CorruptCase{"BareNumber", "5", "not a JSON object"},
                    CorruptCase{"StringValue", R"({"a": 1, "b": "2"})", "not an integer"},
                    CorruptCase{"FloatValue", R"({"a": 1.5})", "not an integer"},
                    CorruptCase{"BoolValue", R"({"a": true})", "not an integer"},
                    CorruptCase{"NullValue", R"({"a": null})", "not an integer"},
                    CorruptCase{"NestedObject", R"({"a": {"b": 1}})", "not an integer"},
                    CorruptCase{"AboveIntMax", R"({"a": 2147483648})", "out of 32-bit range"},
                    CorruptCase{"BelowIntMin", R"({"a": -2147483649})", "out of 32-bit range"},
                    CorruptCase{"Beyond64Bits", R"({"a": 18446744073709551616})", "not an integer"},
                    // Valid, but past the size cap: the level reached is still in it.
                    CorruptCase{"LargerThanTheLimit", "{\"LevelNumber\": 7}" + std::string(1u << 20, ' '),
                                "is larger than the limit of 1048576 bytes"}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST_F(FileSettingsStoreTest, AcceptsTheFullIntRangeWrittenByHand) {
    // Both limits are inclusive; the corrupt cases above cover the values one step beyond them.
    // The spacing also differs from case to case, as an editor might leave it.
    test::WriteFile(dir / "settings.json", R"({ "hi": 2147483647, "lo": -2147483648, "zero": 0 })");
    EXPECT_EQ(Reopened(dir.Path()), (Entries{{"hi", INT_MAX}, {"lo", INT_MIN}, {"zero", 0}}));
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(FileSettingsStoreTest, RepeatedCorruptionKeepsEveryCopy) {
    test::WriteFile(dir / "settings.json", "first");
    // Construction alone moves the bad file away, which frees the name for the second write.
    FileSettingsStore first(dir.Path());
    test::WriteFile(dir / "settings.json", "second");
    FileSettingsStore second(dir.Path());

    auto aside = test::FilesStartingWith(dir.Path(), "settings.json.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{test::ReadFile(dir / aside[0]), test::ReadFile(dir / aside[1])};
    // The copies come back sorted by name, which need not follow the order of writing, so the
    // contents are sorted before the comparison.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(FileSettingsStoreTest, AThousandCorruptCopiesInOneSecondOverwriteNone) {
    constexpr int kCopies = 1001;
    for (int i = 0; i < kCopies; ++i) {
        // Each round writes different text, so a copy that overwrote another would leave fewer
        // than 1001 distinct contents in the set below.
        test::WriteFile(dir / "settings.json", "bad " + std::to_string(i));
        FileSettingsStore store(dir.Path());
    }
    auto aside = test::FilesStartingWith(dir.Path(), "settings.json.corrupt-");
    std::set<std::string> contents;
    for (const std::string& name : aside) contents.insert(test::ReadFile(dir / name));
    // The braces compile without a narrowing error because kCopies is a constant expression.
    EXPECT_EQ(contents.size(), size_t{kCopies});
}

TEST_F(FileSettingsStoreTest, ABatchCommitsAllItsKeysOrNone) {
    FileSettingsStore store(dir.Path());
    store.SetInts({{"HasData", 1}, {"MaxObjectives", 3}});
    EXPECT_EQ(Reopened(dir.Path()), (Entries{{"HasData", 1}, {"MaxObjectives", 3}}));

    // The good key comes first on purpose: a store that applied entries one by one would already
    // have changed HasData to 0 before meeting the byte 0xFF, which never occurs in UTF-8.
    store.SetInts({{"HasData", 0}, {"Bad\xff", 2}});
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(store.GetInt("HasData"), 1) << "a batch with a bad key changes nothing";
    // The file must be untouched as well, not only the values in memory.
    EXPECT_EQ(Reopened(dir.Path()), (Entries{{"HasData", 1}, {"MaxObjectives", 3}}));
}

struct SpecialFileCase {
    const char* name;
    // Creates the special file at the path where the store expects settings.json.
    std::function<void(const std::string& path)> make;
    const char* rule; // what the error line says
    bool replaced = true; // a save may take its place (a directory is never removed)
    friend void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }
};

class FileSettingsStoreSpecialFile : public FileSettingsStoreTest, public testing::WithParamInterface<SpecialFileCase> {};

// Neither blocks start-up nor exhausts memory: one error line, an empty store that still saves.
TEST_P(FileSettingsStoreSpecialFile, IsRefusedWithTheRuleItBroke) {
    GetParam().make(dir / "settings.json");
    FileSettingsStore store(dir.Path());
    EXPECT_TRUE(store.Entries().empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(GetParam().rule), std::string::npos) << log.errors[0];
    store.SetInt("Fresh", 1);
    // The value must be readable from memory whether or not the save could go through.
    EXPECT_EQ(store.GetInt("Fresh"), 1);
    if (GetParam().replaced) {
        EXPECT_EQ(Reopened(dir.Path()), (Entries{{"Fresh", 1}}));
    }
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a plain
// read of either would hang or grow without bound. The link is reported as a character device,
// which means the type is that of its target. After a save the FIFO and the link have given way to
// a regular file; the directory stays, so that case checks memory only.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSettingsStoreSpecialFile,
    testing::Values(SpecialFileCase{"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "a FIFO, not a regular file"},
                    SpecialFileCase{"LinkToDevZero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
                                    "a character device, not a regular file"},
                    SpecialFileCase{"Directory", [](const std::string& p) { fs::create_directory(p); }, "a directory, not a regular file",
                                    false}),
    [](const testing::TestParamInfo<SpecialFileCase>& info) { return std::string(info.param.name); });

TEST_F(FileSettingsStoreTest, FailedWriteIsLoggedKeepsTheValueAndIsRetried) {
    // A subdirectory, so it can be removed and recreated while the fixture's own directory stays.
    const std::string data = dir / "data";
    FileSettingsStore store(data);
    fs::remove_all(data); // Running as root defeats permission bits; a missing directory does not.

    store.SetInt("Volume", 8);
    EXPECT_EQ(store.GetInt("Volume"), 8);
    // One line for the failed save; the value set above is kept all the same.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("settings.json"), std::string::npos) << log.errors[0];

    // Setting the same value again must still reach the disk once it can.
    fs::create_directories(data);
    store.SetInt("Volume", 8);
    EXPECT_EQ(Reopened(data), (Entries{{"Volume", 8}}));
    EXPECT_EQ(log.errors.size(), 1u);
    // No temporary file may remain beside settings.json once the save is through.
    EXPECT_TRUE(test::FilesStartingWith(data, "settings.json.tmp-").empty());
}

TEST_F(FileSettingsStoreTest, TheAfterSaveHookRunsOnlyForSavesThatReachedTheFile) {
    // The browser copies the folder to its storage from this hook: a failed save must not.
    static int saves;
    // Static, so the lambda needs no capture; reset here because the value would survive a
    // repeated run in the same process.
    saves = 0;
    FileSettingsStore::afterSave = [] { ++saves; };
    const std::string data = dir / "data";
    {
        FileSettingsStore store(data);
        store.SetInt("Level", 2);
        store.SetInt("Level", 2); // unchanged: nothing to write
        EXPECT_EQ(saves, 1);
        fs::remove_all(data);
        store.SetInt("Level", 3);
        // The directory is gone, so the save of 3 failed and the count stays at 1.
        EXPECT_EQ(saves, 1);
        fs::create_directories(data);
        // The directory is back, so this write succeeds and is the second one counted.
        store.DeleteKey("Level");
        EXPECT_EQ(saves, 2);
    }
    // The hook is shared by all stores in the process; left set, it would keep counting for later
    // tests.
    FileSettingsStore::afterSave = nullptr;
}

TEST_F(FileSettingsStoreTest, UncreatableDirectoryIsLoggedAndTheStoreStillWorksInMemory) {
    // A regular file stands where a parent directory is needed, so creation fails even for root.
    test::WriteFile(dir / "blocker", "a file, not a directory");
    FileSettingsStore store(dir / "blocker/data");
    EXPECT_EQ(log.errors.size(), 1u);

    store.SetInt("Volume", 3);
    store.DeleteKey("Other");
    EXPECT_EQ(store.Entries(), (Entries{{"Volume", 3}}));
    // One line each from construction, SetInt and DeleteKey. Deleting a key that was never set
    // still tries to write, because the earlier change has not reached the disk.
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[1].find("settings.json"), std::string::npos) << log.errors[1];
}

TEST_F(FileSettingsStoreTest, StaleTemporaryFilesAreIgnoredAndThoseOfDeadWritersRemoved) {
    pid_t dead = fork();
    // _exit ends the child without running the exit handlers or flushing the buffers it inherited
    // from the test process.
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is reaped, the child is a zombie whose process id still counts as existing.
    waitpid(dead, nullptr, 0);

    const std::string deadTemp = "settings.json.tmp-" + std::to_string(dead) + "-0";
    // The parent of the test process is running, so its id stands for a writer that may still be
    // busy.
    const std::string liveTemp = "settings.json.tmp-" + std::to_string(getppid()) + "-0";
    test::WriteFile(dir / "settings.json", R"({"Kept": 1})");
    // Half a JSON object, as a writer that died midway would leave. Had the store read it, Kept
    // would not be 1 below.
    test::WriteFile(dir / deadTemp, R"({"Kept": 2, "Half)");
    test::WriteFile(dir / liveTemp, R"({"Kept": 3})");
    test::WriteFile(dir / "settings.json.tmp-junk", "?");

    EXPECT_EQ(Reopened(dir.Path()), (Entries{{"Kept", 1}}));
    EXPECT_TRUE(log.errors.empty());
    // The name without a process id cannot be tied to a dead writer and stays. Digits sort before
    // "j", which puts the live one first.
    EXPECT_EQ(test::FilesStartingWith(dir.Path(), "settings.json.tmp-"),
              (std::vector<std::string>{liveTemp, "settings.json.tmp-junk"}));
}

TEST_F(FileSettingsStoreTest, KeyThatIsNotUtf8IsRejectedWithoutBreakingTheFile) {
    FileSettingsStore store(dir.Path());
    store.SetInt("Good", 1);
    store.SetInt("Bad\xff", 2);

    EXPECT_FALSE(store.HasKey("Bad\xff"));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(Reopened(dir.Path()), (Entries{{"Good", 1}}));
    // Counted again after reopening: the new store read the file without a complaint.
    EXPECT_EQ(log.errors.size(), 1u);
}

} // namespace
} // namespace sb
