/*
 * Holds the in-memory and the file-backed store to the same behaviour by running one set of tests
 * on both through their common interface. Each test gets a new store from a factory, then sets,
 * deletes and lists integer entries. The later tests cover the process-wide current store, which
 * takes ownership of what it is given and falls back to a file store when it has none, and the
 * choice of the default directory from environment variables. Because both are process-wide state,
 * these tests put it back when they end.
 */
#include "engine/settings/FileSettingsStore.h"
#include "engine/settings/MemorySettingsStore.h"
#include "engine/settings/SettingsStore.h"
#include "helpers/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>

namespace sb {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

struct StoreKind {
    const char* name;
    // A factory rather than a store, since the parameter is shared by all tests of its kind and
    // each test needs its own empty store.
    std::function<std::unique_ptr<SettingsStore>(const std::string& dir)> make;
    friend void PrintTo(const StoreKind& c, std::ostream* os) { *os << c.name; }
};

// The same semantics hold for every store kind.
class SettingsStoreSemantics : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { store = GetParam().make(dir.Path()); }

    test::TempDirectory dir;
    test::LogCapture log;
    // Declared last, so it is destroyed first, while its directory and the log capture still
    // exist.
    std::unique_ptr<SettingsStore> store;
};

TEST_P(SettingsStoreSemantics, MissingKeysGiveTheDefaultAndStoredZeroIsNotMissing) {
    EXPECT_EQ(store->GetInt("Volume"), 0);
    EXPECT_EQ(store->GetInt("Volume", 42), 42);
    EXPECT_FALSE(store->HasKey("Volume"));

    // Zero is also what GetInt returns for a missing key, so a store that took this call for "no
    // change" would fail the HasKey check.
    store->SetInt("Volume", 0);
    EXPECT_TRUE(store->HasKey("Volume"));
    EXPECT_EQ(store->GetInt("Volume", 42), 0);
    EXPECT_TRUE(log.errors.empty());
}

TEST_P(SettingsStoreSemantics, SetOverwritesAndDeletesRemove) {
    store->SetInt("A", 1);
    store->SetInt("A", 2);
    store->SetInt("B", 3);
    EXPECT_EQ(store->GetInt("A"), 2);

    store->DeleteKey("A");
    // Deleting a key that was never set is allowed and logs nothing, as the check at the end
    // confirms.
    store->DeleteKey("NeverSet");
    EXPECT_FALSE(store->HasKey("A"));
    EXPECT_EQ(store->GetInt("A", -1), -1);
    EXPECT_EQ(store->Entries(), (Entries{{"B", 3}}));

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("B"));
    EXPECT_TRUE(store->Entries().empty());

    store->SetInt("A", 5);
    EXPECT_EQ(store->Entries(), (Entries{{"A", 5}}));
    EXPECT_TRUE(log.errors.empty());
}

TEST_P(SettingsStoreSemantics, KeysAreExactByteStrings) {
    // A view that is not NUL-terminated must be used by its length only.
    std::string_view counter = std::string_view("CounterX").substr(0, 7);
    // The view is "Counter", but the byte after its 7 characters is X. A store that read on to the
    // NUL would save "CounterX" instead.
    store->SetInt(counter, 7);
    store->SetInt("", -3);

    EXPECT_TRUE(store->HasKey("Counter"));
    EXPECT_FALSE(store->HasKey("CounterX"));
    // Case, a shorter prefix and a trailing space each make a different key.
    EXPECT_FALSE(store->HasKey("counter"));
    EXPECT_FALSE(store->HasKey("Count"));
    EXPECT_EQ(store->GetInt(""), -3);
    EXPECT_EQ(store->GetInt("Counter "), 0);
}

TEST_P(SettingsStoreSemantics, EntriesAreSortedByKeyAndKeepExtremeValues) {
    store->SetInt("b", INT_MAX);
    store->SetInt("a", INT_MIN);
    store->SetInt("ab", -1);
    store->SetInt("A", 1);
    store->SetInt("", 0);
    // Order is by byte value: the empty key first, capitals before small letters ("A" is 0x41, "a"
    // is 0x61), and a prefix before the longer key, so "a" comes before "ab".
    EXPECT_EQ(store->Entries(), (Entries{{"", 0}, {"A", 1}, {"a", INT_MIN}, {"ab", -1}, {"b", INT_MAX}}));
}

// More keys than a store keeps room for, some longer than that room, set after others went:
// each key holds its own value only, and nothing gone comes back.
TEST_P(SettingsStoreSemantics, KeysSetAfterDeletesHoldOnlyTheirOwnValues) {
    const std::string longKey(40, 'k');
    Entries expected;
    for (int i = 0; i < 24; ++i) store->SetInt("Key" + std::to_string(i), i);
    // Removes the 12 even keys in between the odd ones, so the keys set next arrive after gaps
    // have opened.
    for (int i = 0; i < 24; i += 2) store->DeleteKey("Key" + std::to_string(i));
    for (int i = 1; i < 24; i += 2) expected.emplace_back("Key" + std::to_string(i), i);
    store->SetInt(longKey, -7);
    store->SetInt("New", 99);
    expected.emplace_back("New", 99);
    expected.emplace_back(longKey, -7);
    // The list was built in numeric order, but the store sorts as text, where "Key11" comes before
    // "Key3".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store->Entries(), expected);
    EXPECT_FALSE(store->HasKey("Key0"));
    EXPECT_EQ(store->GetInt("Key2", -1), -1);

    store->DeleteAll();
    // Twenty new keys after the wipe; the last holds 100 + 19 = 119, and no key from the first
    // half of the test may resurface.
    for (int i = 0; i < 20; ++i) store->SetInt("Again" + std::to_string(i), 100 + i);
    EXPECT_EQ(store->Entries().size(), 20u);
    EXPECT_EQ(store->GetInt("Again19"), 119);
    EXPECT_FALSE(store->HasKey(longKey));
    EXPECT_FALSE(store->HasKey("Key1"));
}

// The memory store ignores the directory. Both lambdas return a pointer to the concrete type,
// which std::function converts to the interface pointer.
INSTANTIATE_TEST_SUITE_P(
    AllStores, SettingsStoreSemantics,
    testing::Values(StoreKind{"Memory", [](const std::string&) { return std::make_unique<MemorySettingsStore>(); }},
                    StoreKind{"File",
                              [](const std::string& dir) { return std::make_unique<FileSettingsStore>(dir); }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

class SettingsStoreCurrent : public testing::Test {
protected:
    // Drops the store so that the next test does not inherit it. This runs before dir is
    // destroyed, so a file store goes before its directory does.
    void TearDown() override { SettingsStore::SetCurrent(nullptr); }
    test::TempDirectory dir;
};

TEST_F(SettingsStoreCurrent, SetCurrentReplacesTheProcessWideStore) {
    auto first = std::make_unique<MemorySettingsStore>();
    // Kept for the identity check, as ownership moves away in the next line. It is not used after
    // the second SetCurrent, when the first store may be gone.
    SettingsStore* firstPtr = first.get();
    SettingsStore::SetCurrent(std::move(first));
    EXPECT_EQ(&SettingsStore::Current(), firstPtr);
    SettingsStore::Current().SetInt("Level", 3);
    EXPECT_EQ(firstPtr->GetInt("Level"), 3);

    auto second = std::make_unique<MemorySettingsStore>();
    SettingsStore* secondPtr = second.get();
    SettingsStore::SetCurrent(std::move(second));
    EXPECT_EQ(&SettingsStore::Current(), secondPtr);
    // Values are not carried over from the store that was replaced.
    EXPECT_FALSE(SettingsStore::Current().HasKey("Level"));
}

TEST_F(SettingsStoreCurrent, WithoutOneSetCurrentIsAFileStoreInTheDefaultDirectory) {
    // Set before the current store is first asked for, so the default directory lands in the
    // temporary one and not in the user's own data.
    test::EnvOverride dataDir("SPINBLADE_DATA_DIR", dir / "data");
    SettingsStore::SetCurrent(nullptr);

    SettingsStore& current = SettingsStore::Current();
    // Repeated calls give the same object instead of building a store each time.
    EXPECT_EQ(&SettingsStore::Current(), &current);
    ASSERT_NE(dynamic_cast<FileSettingsStore*>(&current), nullptr);
    current.SetInt("Level", 4);
    // An independent store on the expected directory finds the value, which proves where the
    // current one writes.
    EXPECT_EQ(FileSettingsStore(dir / "data").GetInt("Level"), 4);
}

struct DefaultDirectoryCase {
    const char* name;
    // nullopt means the variable is unset, an empty string that it is set but empty; the cases
    // treat these as separate inputs.
    std::optional<std::string> dataDir, xdgDataHome, home;
    std::string expected;
    friend void PrintTo(const DefaultDirectoryCase& c, std::ostream* os) { *os << c.name; }
};

class FileSettingsStoreDefaultDirectory : public testing::TestWithParam<DefaultDirectoryCase> {};

TEST_P(FileSettingsStoreDefaultDirectory, FollowsTheEnvironment) {
    const auto& c = GetParam();
    // All three variables are overridden in each case, so values from the machine running the test
    // cannot leak in.
    test::EnvOverride dataDir("SPINBLADE_DATA_DIR", c.dataDir);
    test::EnvOverride xdg("XDG_DATA_HOME", c.xdgDataHome);
    test::EnvOverride home("HOME", c.home);
    // Compared as paths, element by element, so a doubled separator does not count: "/h//.local"
    // equals "/h/.local".
    EXPECT_EQ(std::filesystem::path(FileSettingsStore::DefaultDirectory()), std::filesystem::path(c.expected));
}

// The first variable is used as it stands, while the other two get a folder appended. An empty
// value falls through like an unset one, and so does a relative XDG_DATA_HOME: "rel" is skipped
// and "/h" decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSettingsStoreDefaultDirectory,
    testing::Values(
        DefaultDirectoryCase{"DataDirWins", "/d/sb", "/x", "/h", "/d/sb"},
        DefaultDirectoryCase{"EmptyDataDirFallsBackToXdg", "", "/x", "/h", "/x/spinblade"},
        DefaultDirectoryCase{"NoXdgFallsBackToHome", std::nullopt, std::nullopt, "/h", "/h/.local/share/spinblade"},
        DefaultDirectoryCase{"EmptyXdgFallsBackToHome", std::nullopt, "", "/h/", "/h/.local/share/spinblade"},
        DefaultDirectoryCase{"RelativeXdgIsIgnored", std::nullopt, "rel", "/h", "/h/.local/share/spinblade"}),
    [](const testing::TestParamInfo<DefaultDirectoryCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sb
