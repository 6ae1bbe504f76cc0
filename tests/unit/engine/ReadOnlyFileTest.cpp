// Files opened for reading: the bytes are the file's, whether mapped or copied, and every refusal
// says which path and why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/io/ReadOnlyFile.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// The fixture gives each test a directory of its own, named by the process id, made anew before
// the test and removed after it. Write puts a file there and returns its path, the tests pass that
// path to Open, and Text copies the bytes of the result into a string that can be compared with
// what was written.
class ReadOnlyFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quorvia-readonly-" + std::to_string(::getpid()));
        // An earlier run with the same process id may have ended before TearDown, so whatever it
        // left is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const fs::path p = dir / name;
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string Text(const ReadOnlyFile& f) {
        // The length is passed along, so zero bytes in the file do not end the string early.
        return {reinterpret_cast<const char*>(f.Bytes().data()), f.Bytes().size()};
    }
    fs::path dir;
};

TEST_F(ReadOnlyFileTest, GivesTheFilesBytesMappedAndKeepsThemWhenMoved) {
    std::string bytes(70000, '\0');
    // The 7 * i term alone repeats every 256 bytes; i / 251 breaks that. Byte 0 is 0 and byte 256
    // is 1792 + 1, which is 1 modulo 256, so bytes read from the wrong offset show up.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    std::string why;
    ReadOnlyFile file = ReadOnlyFile::Open(Write("font.ttc", bytes), why);
    ASSERT_TRUE(file.IsOpen()) << why;
    EXPECT_TRUE(file.IsMapped());
    EXPECT_EQ(Text(file), bytes);

    ReadOnlyFile moved = std::move(file);
    // The source must end up closed and empty, so that the bytes have a single owner.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Bytes().empty());
    ASSERT_TRUE(moved.IsOpen());
    EXPECT_EQ(Text(moved), bytes);
    // Assigning over an object that already holds a file must replace the first file's bytes.
    moved = ReadOnlyFile::Open(Write("other", "second"), why);
    EXPECT_EQ(Text(moved), "second");
}

TEST_F(ReadOnlyFileTest, AnEmptyFileOpensWithNoBytes) {
    std::string why;
    const ReadOnlyFile file = ReadOnlyFile::Open(Write("empty", ""), why);
    // Being open cannot be judged by having bytes. IsMapped is not asked here, since mmap refuses
    // a length of zero.
    ASSERT_TRUE(file.IsOpen()) << why;
    EXPECT_TRUE(file.Bytes().empty());
}

TEST_F(ReadOnlyFileTest, WhatCannotBeReadIsRefusedWithThePathAndTheReason) {
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(dir / "absent.ttf").string(), "No such file"},
        {dir.string(), "not a regular file"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so that a message from the case before cannot satisfy the checks.
        std::string why;
        const ReadOnlyFile file = ReadOnlyFile::Open(c.path, why);
        EXPECT_FALSE(file.IsOpen()) << c.path;
        EXPECT_TRUE(file.Bytes().empty()) << c.path;
        EXPECT_NE(why.find(c.path), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace engine::test
