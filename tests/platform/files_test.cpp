// The native file layer under hostile names, and files that appear only when complete.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system_error.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test its own folder under the system temp folder, named from the random seed
// and the test name, emptied before the test and removed after it.
class FilesTest : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("kestrova-files-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Removing first clears anything a previous run with the same seed and test name left
        // behind.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(root, ignored);
    }
    std::string At(const std::string& name) const { return (root / name).string(); }
    // Binary mode keeps the text byte for byte, so Get compares exactly what Put wrote.
    void Put(const std::string& name, const std::string& text) const { std::ofstream(root / name, std::ios::binary) << text; }
    std::string Get(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

#ifndef _WIN32
// Natively a path names exactly one file or folder: no pattern, no trimming.
TEST_F(FilesTest, PathExistsTakesTheExactName) {
    fs::create_directories(root / "v[2]");
    fs::create_directories(root / "tgt2 ");
    Put("a*b", "x");
    struct Case { const char* name; bool exists; };
    // Brackets, stars and a trailing space are part of real names here: only the exact name
    // exists, and neither a pattern nor a trimmed or untrimmed variant matches.
    const Case cases[] = {
        {"v[2]", true}, {"v2", false},  {"v[12]", false}, {"tgt2 ", true}, {"tgt2", false},
        {"a*b", true},  {"a*", false},  {"*", false},     {"?[2]", false}, {"missing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathExists(At(c.name)), c.exists);
    }
    // An empty path names nothing.
    EXPECT_FALSE(PathExists(""));
}
#endif

TEST_F(FilesTest, ReplacingFileAppearsOnlyWhenCommitted) {
    Put("t.txt", "old text, longer than the new");
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Create(At("t.txt")).ok());
        ASSERT_TRUE(file.Write({reinterpret_cast<const uint8_t*>("new"), 3}).ok());
        // Before Commit the target keeps its old content; the new bytes go to a temporary file.
        EXPECT_EQ(Get("t.txt"), "old text, longer than the new");
        // Dropped uncommitted: as if the write had failed half way.
    }
    EXPECT_EQ(Get("t.txt"), "old text, longer than the new");
    // Destroying the uncommitted file removes its temporary, named by appending .partial to the
    // target.
    EXPECT_FALSE(fs::exists(At("t.txt.partial")));

    Put("t.txt.partial", "someone else's file");
    ReplacingFile file;
    ASSERT_TRUE(file.Create(At("t.txt")).ok());
    EXPECT_EQ(file.TemporaryPath(), At("t.txt.partial2"));  // a taken name is left alone
    ASSERT_TRUE(file.Write({reinterpret_cast<const uint8_t*>("new"), 3}).ok());
    // Commit replaces the target with the temporary file's content and leaves no temporary name
    // behind.
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ(Get("t.txt"), "new");
    EXPECT_EQ(Get("t.txt.partial"), "someone else's file");
    EXPECT_FALSE(fs::exists(At("t.txt.partial2")));
}

TEST_F(FilesTest, FailuresCarryTheSystemsReason) {
    InputFile in;
    Status opened = in.Open(At("missing.txt"));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code(), ErrorCode::NotFound);
    EXPECT_NE(opened.error().systemCode(), 0u);
    // The message must begin with "cannot open ", the full path and ": ", followed by the system's
    // reason.
    EXPECT_EQ(opened.error().message().rfind("cannot open " + At("missing.txt") + ": ", 0), 0u)
        << opened.error().message();

    // The parent folders do not exist, and CreateFolder must fail rather than make them.
    Status created = CreateFolder(At("no/such/parent"));
    ASSERT_FALSE(created.ok());
    EXPECT_NE(created.error().message().find("cannot create the folder "), std::string::npos);
    Result<uint64_t> size = FileSize(root.string());
    EXPECT_FALSE(size.ok());  // a folder has no file size

    Put("short.bin", "abc");
    ASSERT_TRUE(in.Open(At("short.bin")).ok());
    uint8_t buffer[8];
    // ReadAt must fill the whole 8-byte buffer; a 3-byte file gives Truncated rather than a short
    // read.
    Status read = in.ReadAt(0, buffer);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code(), ErrorCode::Truncated);
}

TEST_F(FilesTest, SameFileByIdentity) {
    Put("a.txt", "a");
    Put("b.txt", "a");
    fs::create_directories(root / "sub");
    fs::create_hard_link(root / "a.txt", root / "link.txt");
    // Identity decides, not the text of the path: a .. detour and a hard link name the same file,
    // two files with equal contents do not, and a missing path matches nothing.
    EXPECT_TRUE(SameFile(At("a.txt"), At("sub/../a.txt")));
    EXPECT_TRUE(SameFile(At("a.txt"), At("link.txt")));
    EXPECT_FALSE(SameFile(At("a.txt"), At("b.txt")));
    EXPECT_FALSE(SameFile(At("a.txt"), At("missing.txt")));
}

}  // namespace
}  // namespace kestrova
