/*
 * Checks the registry commands against each store backend: an in-memory store everywhere and, on
 * Windows, the system registry under HKEY_CURRENT_USER. Each fixture test loops over the backends
 * from Backends, names the current one with SCOPED_TRACE, and works below one test key that SetUp
 * and TearDown remove through each backend's removeTree. writeRaw puts bytes of any type straight
 * into a backend, bypassing RegWriteValue, so the readers also meet data the commands never write.
 * The tests without the fixture use a MemoryRegistryStore of their own or the system registry
 * directly.
 */
#include "commands/registry.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/memory_registry_store.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrova {
namespace {

// Every fixture test works under the current user's root, which is also the root the system
// backend's writeRaw and removeTree open.
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr uint32_t kRegTypeExpandText = 2;   // REG_EXPAND_SZ
constexpr uint32_t kRegTypeBinary = 3;       // REG_BINARY

// One backend with what the tests need beyond the interface: storing bytes of any type, and
// removing the test's key afterwards.
struct Backend {
    // Shown by SCOPED_TRACE so a failure says which backend it came from.
    std::string name;
    // Not owned: it points at the fixture's m_memory or at the process-wide SystemRegistry().
    IRegistryStore* store;
    std::function<void(const std::string& key, const std::string& value, uint32_t type, const std::string& bytes)>
        writeRaw;
    std::function<void(const std::string& key)> removeTree;
};

#ifdef _WIN32
// Deletes a key with all its subkeys, depth first, since RegDeleteKeyA takes only a key without
// subkeys. The enumeration always asks for index 0 because each deleted child shifts the next one
// to the front; a child that cannot be deleted breaks the loop, which would otherwise return that
// same child forever. Returns whether the key itself went, which is false when it never existed.
bool RemoveTree(HKEY root, const std::string& key) {
    HKEY open;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &open) == ERROR_SUCCESS) {
        char name[512];
        while (RegEnumKeyA(open, 0, name, sizeof name) == ERROR_SUCCESS) {
            if (!RemoveTree(root, key + "\\" + name)) break;
        }
        RegCloseKey(open);
    }
    return RegDeleteKeyA(root, key.c_str()) == ERROR_SUCCESS;
}
#endif

// The registry in memory everywhere; on Windows also the system's own, for real.
std::vector<Backend> Backends(MemoryRegistryStore& memory) {
    std::vector<Backend> backends;
    // The memory backend's removeTree does nothing: gtest builds a new fixture, and so a new empty
    // m_memory, for every test.
    backends.push_back({"memory", &memory,
                        [&memory](const std::string& key, const std::string& value, uint32_t type,
                                  const std::string& bytes) { memory.WriteRaw(kUser, key, value, type, bytes); },
                        [](const std::string&) {}});
#ifdef _WIN32
    // The system backend's writeRaw calls the Win32 API directly, so the reader under test sees
    // bytes exactly as given, with the caller's type and no NUL added.
    backends.push_back({"system", &SystemRegistry(),
                        [](const std::string& key, const std::string& value, uint32_t type, const std::string& bytes) {
                            HKEY open;
                            // ASSERT_EQ only leaves this lambda, not the test; the test goes on
                            // and fails later at its own expectations.
                            ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                      nullptr, &open, nullptr),
                                      ERROR_SUCCESS);
                            RegSetValueExA(open, value.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                           static_cast<DWORD>(bytes.size()));
                            RegCloseKey(open);
                        },
                        [](const std::string& key) { (void)RemoveTree(HKEY_CURRENT_USER, key); }});
#endif
    return backends;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each memory backend's writeRaw captures m_memory by reference, so m_backends must not
        // outlive the fixture, which holds both.
        m_backends = Backends(m_memory);
        // Cleaning before the test as well keeps a key left behind by an interrupted run from
        // changing what the enumerations return.
        for (Backend& b : m_backends) b.removeTree(kTestKey);   // what an interrupted run left
    }
    void TearDown() override {
        for (Backend& b : m_backends) b.removeTree(kTestKey);
    }
    static constexpr const char* kTestKey = "Software\\KestrovaRegistryTest";
    MemoryRegistryStore m_memory;
    std::vector<Backend> m_backends;
};

TEST_F(RegistryTest, TextAndIntegerValuesRoundTrip) {
    for (Backend& b : m_backends) {
        SCOPED_TRACE(b.name);
        IRegistryStore& r = *b.store;
        // Six levels below the test key, none of them existing, so the first write must create
        // every key on the way.
        std::string key = std::string(kTestKey) + "\\Deep\\Path\\That\\Did\\Not\\Exist";
        EXPECT_EQ(RegWriteValue(r, kUser, key, "name", RegValue::FromText("Kestrova Player")), 0);
        EXPECT_EQ(RegWriteValue(r, kUser, key, "count", RegValue::FromInteger(42)), 0);
        EXPECT_EQ(RegWriteValue(r, kUser, key, "minus", RegValue::FromInteger(-1)), 0);
        EXPECT_EQ(RegWriteValue(r, kUser, key, "empty", RegValue::FromText("")), 0);
        EXPECT_EQ(RegReadValue(r, kUser, key, "name"), RegValue::FromText("Kestrova Player"));
        // Key paths and value names compare without regard to case: the upper-cased path and
        // "NAME" still find the value.
        EXPECT_EQ(RegReadValue(r, kUser, ToUpper(key), "NAME"), RegValue::FromText("Kestrova Player"));
        EXPECT_EQ(RegReadValue(r, kUser, key, "count"), RegValue::FromInteger(42));
        EXPECT_EQ(RegReadValue(r, kUser, key, "empty"), RegValue::FromText(""));
        // The application name and section resolve to the key written above, and an integer value
        // comes back as decimal text, so -1 reads as "-1" and the fallback "x" is not used.
        EXPECT_EQ(ReadAppSetting(r, "KestrovaRegistryTest", "Deep\\Path\\That\\Did\\Not\\Exist", "minus", "x"), "-1");
        EXPECT_EQ(ReadAppSetting(r, "KestrovaRegistryTest", "Deep\\Path\\That\\Did\\Not\\Exist", "count", "x"), "42");
        // The write also created the intermediate keys; Deep lists "Path" after the empty leading
        // entry that every enumeration here starts with.
        EXPECT_EQ(RegEnumSubKeys(r, kUser, std::string(kTestKey) + "\\Deep"), (std::vector<std::string>{"", "Path"}));
    }
}

TEST_F(RegistryTest, MissingAndUnsupportedValuesReadEmpty) {
    for (Backend& b : m_backends) {
        SCOPED_TRACE(b.name);
        IRegistryStore& r = *b.store;
        std::string key = std::string(kTestKey) + "\\Kinds";
        // Seven bytes: six characters and the terminating NUL that a writer stores with a text.
        b.writeRaw(key, "expand", kRegTypeExpandText, std::string("%TEMP%\0", 7));
        b.writeRaw(key, "binary", kRegTypeBinary, "\x01\x02");
        // An expandable text and a binary value are both kinds the reader does not convert, and
        // they read as empty just like a missing value or a missing key.
        EXPECT_TRUE(RegReadValue(r, kUser, key, "expand").IsEmpty());
        EXPECT_TRUE(RegReadValue(r, kUser, key, "binary").IsEmpty());
        EXPECT_TRUE(RegReadValue(r, kUser, key, "missing").IsEmpty());
        EXPECT_TRUE(RegReadValue(r, kUser, key + "\\Missing", "x").IsEmpty());
        // An unconverted type counts as no value for ReadAppSetting too, so the caller's fallback
        // comes back.
        EXPECT_EQ(ReadAppSetting(r, "KestrovaRegistryTest", "Kinds", "expand", "fallback"), "fallback");
        EXPECT_EQ(ReadAppSetting(r, "KestrovaRegistryTest", "Kinds", "missing", "fallback"), "fallback");
    }
}

// The reader takes the stored text without its last byte, which a writer sets to NUL. (Wine's
// A-functions hand back such a text with a NUL added, so there the whole text arrives.)
TEST(MemoryRegistryStore, ATextWithoutItsNulLosesItsLastCharacter) {
    // WriteRaw stores the bytes as given, so these values have exactly the lengths shown, with no
    // NUL appended.
    MemoryRegistryStore memory;
    memory.WriteRaw(kUser, "K", "unterminated", kRegTypeText, "abc");
    memory.WriteRaw(kUser, "K", "nothing", kRegTypeText, "");
    memory.WriteRaw(kUser, "K", "short", kRegTypeInteger, "\x07");
    memory.WriteRaw(kUser, "K", "long", kRegTypeInteger, "12345");
    // Three bytes lose the last one, so "abc" reads "ab".
    EXPECT_EQ(RegReadValue(memory, kUser, "K", "unterminated"), RegValue::FromText("ab"));
    // Zero bytes stay the empty text rather than dropping a byte that is not there.
    EXPECT_EQ(RegReadValue(memory, kUser, "K", "nothing"), RegValue::FromText(""));
    // A one-byte integer is accepted and reads as 7.
    EXPECT_EQ(RegReadValue(memory, kUser, "K", "short"), RegValue::FromInteger(7));
    // Five bytes is more than the integer reader takes, and the value reads as empty.
    EXPECT_TRUE(RegReadValue(memory, kUser, "K", "long").IsEmpty());
}

// Sorts everything after the first entry, which stays in place as the leading empty slot of the
// enumerations. The vector must hold at least that one entry.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin() + 1, names.end());
    return names;
}

TEST_F(RegistryTest, EnumerationsCountFromOne) {
    for (Backend& b : m_backends) {
        SCOPED_TRACE(b.name);
        IRegistryStore& r = *b.store;
        std::string key = std::string(kTestKey) + "\\Enum";
        // The expected result for the key before anything is written under it: two empty entries.
        EXPECT_EQ(RegEnumValueNames(r, kUser, key), (std::vector<std::string>{"", ""}));
        EXPECT_EQ(RegEnumSubKeys(r, kUser, key), (std::vector<std::string>{"", ""}));
        for (const char* name : {"zeta", "Alpha", "mid"}) {
            EXPECT_EQ(RegWriteValue(r, kUser, key, name, RegValue::FromText(name)), 0);
            // Each name is written both as a value of the Enum key and as a subkey of it, so the
            // two enumerations can be checked against the same list.
            EXPECT_EQ(RegWriteValue(r, kUser, key + "\\" + name, "v", RegValue::FromInteger(1)), 0);
        }
        // Value names compare without case, so this overwrites the value "Alpha"; the listing
        // keeps the spelling it was first written with, and only the stored text changes.
        EXPECT_EQ(RegWriteValue(r, kUser, key, "ALPHA", RegValue::FromText("again")), 0);   // the same value
        // Windows lists values in the order they were written, Wine by name: the order is the system's.
        EXPECT_EQ(Sorted(RegEnumValueNames(r, kUser, key)), (std::vector<std::string>{"", "Alpha", "mid", "zeta"}));
        EXPECT_EQ(Sorted(RegEnumSubKeys(r, kUser, key)), (std::vector<std::string>{"", "Alpha", "mid", "zeta"}));
        EXPECT_EQ(RegReadValue(r, kUser, key, "alpha"), RegValue::FromText("again"));
    }
}

TEST_F(RegistryTest, WritingNothingStillCreatesTheKey) {
    for (Backend& b : m_backends) {
        SCOPED_TRACE(b.name);
        IRegistryStore& r = *b.store;
        std::string key = std::string(kTestKey) + "\\Nothing";
        // A default RegValue holds nothing: the write still succeeds and creates the key, but no
        // value appears in it.
        EXPECT_EQ(RegWriteValue(r, kUser, key, "v", RegValue()), 0);
        EXPECT_EQ(RegEnumSubKeys(r, kUser, kTestKey), (std::vector<std::string>{"", "Nothing"}));
        EXPECT_EQ(RegEnumValueNames(r, kUser, key), (std::vector<std::string>{"", ""}));
        // The section holds a backslash, so it becomes two nested keys, created on the way like
        // any other path.
        WriteAppSetting(r, "KestrovaRegistryTest", "Forms\\FConsole", "Left", "120");
        EXPECT_EQ(ReadAppSetting(r, "KestrovaRegistryTest", "Forms\\FConsole", "Left", "0"), "120");
    }
}

TEST_F(RegistryTest, APathWithAnEmptyKeyNameIsRefused) {
    for (Backend& b : m_backends) {
        SCOPED_TRACE(b.name);
        IRegistryStore& r = *b.store;
        // The leading backslash gives an empty first key name, so the write returns a nonzero code
        // and the read finds nothing.
        EXPECT_NE(RegWriteValue(r, kUser, std::string("\\") + kTestKey, "v", RegValue::FromText("x")), 0);
        EXPECT_TRUE(RegReadValue(r, kUser, std::string("\\") + kTestKey, "v").IsEmpty());
    }
}

TEST(RootKeyName, EveryRoot) {
    EXPECT_STREQ(RootKeyName(RegistryRoot::ClassesRoot), "HKEY_CLASSES_ROOT");
    EXPECT_STREQ(RootKeyName(RegistryRoot::CurrentUser), "HKEY_CURRENT_USER");
    EXPECT_STREQ(RootKeyName(RegistryRoot::LocalMachine), "HKEY_LOCAL_MACHINE");
    EXPECT_STREQ(RootKeyName(RegistryRoot::Users), "HKEY_USERS");
    EXPECT_STREQ(RootKeyName(RegistryRoot::PerformanceData), "HKEY_PERFORMANCE_DATA");
    EXPECT_STREQ(RootKeyName(RegistryRoot::CurrentConfig), "HKEY_CURRENT_CONFIG");
    EXPECT_STREQ(RootKeyName(RegistryRoot::DynData), "HKEY_DYN_DATA");
    // A number outside the enumeration yields the error text instead of a root name.
    EXPECT_STREQ(RootKeyName(static_cast<RegistryRoot>(99)), "[HKEY_ERROR]");
}

#ifdef _WIN32
// Start-up's Common Files folder comes from the system's registry, where Wine keeps one.
TEST(CommonFilesDir, ReadFromTheSystemRegistry) {
    // Reads the real system registry with no test data written first, so this test only runs on
    // Windows.
    std::string dir = CommonFilesDir(SystemRegistry());
    EXPECT_FALSE(dir.empty());
    EXPECT_NE(dir.find("Common Files"), std::string::npos) << dir;
}
#endif

TEST(CommonFilesDir, TheValueAsTextOrEmpty) {
    MemoryRegistryStore memory;
    // With nothing stored the result is the empty text, not an error.
    EXPECT_EQ(CommonFilesDir(memory), "");
    memory.Write(RegistryRoot::LocalMachine, kCurrentVersionKey, "CommonFilesDir", RegValue::FromText("D:\\Common"));
    EXPECT_EQ(CommonFilesDir(memory), "D:\\Common");
    memory.Write(RegistryRoot::LocalMachine, kCurrentVersionKey, "CommonFilesDir", RegValue::FromInteger(7));
    // An integer value comes back as its decimal text.
    EXPECT_EQ(CommonFilesDir(memory), "7");
    memory.WriteRaw(RegistryRoot::LocalMachine, kCurrentVersionKey, "CommonFilesDir", kRegTypeExpandText,
                    std::string("%X%\0", 4));
    // An expandable text is not converted and gives the empty result, as in the reading tests
    // above.
    EXPECT_EQ(CommonFilesDir(memory), "");
}

}  // namespace
}  // namespace kestrova
