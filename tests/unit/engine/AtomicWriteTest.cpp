// Whole-file writes: what stands at the target decides whether it may be replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/AtomicWrite.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Writes whole files over each kind of thing that can stand at a path: nothing, a regular file, a
// link, a folder and a device. The fixture gives each test an empty folder named after the process
// id; Read shows what a file holds and Names shows what else was left beside it. A refused or
// failed write returns false and puts its reason in the why argument.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AtomicWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quorvia-atomic-" + std::to_string(::getpid()));
        // An earlier run with the same process id may have left files here, and they would upset
        // the exact name lists compared below.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Every name in the folder, to see that no temporary file stayed.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // directory_iterator gives the entries in no fixed order, so they are sorted before being
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
};

TEST_F(AtomicWriteTest, ANewFileAndAReplacedRegularFileAppearWholeWithNoTemporaryLeft) {
    const fs::path target = dir / "out.json";
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(target.string(), "first", why)) << why;
    ASSERT_TRUE(WriteFileAtomically(target.string(), "second", why)) << why;
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.json"});
}

// dump and screenshot used to replace whatever stood at the path: a symbolic link became a file, and
// as root a device node could have been replaced.
TEST_F(AtomicWriteTest, ALinkAFolderOrADeviceAtTheTargetIsRefusedAndLeftAsItIs) {
    const fs::path real = dir / "real.txt";
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the next step uses it.
    std::ofstream(real) << "keep";
    fs::create_symlink(real, dir / "link.txt");
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path target;
        std::string reason;
    };
    // The existing /dev/null covers the device case, as creating a device node needs special
    // rights.
    const std::vector<Case> cases = {
        {dir / "link.txt", "symbolic link"},
        {dir / "folder", "folder"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        std::string why;
        EXPECT_FALSE(WriteFileAtomically(c.target.string(), "new", why));
        EXPECT_NE(why.find("cannot write " + c.target.string() + ": it is"), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // is_symlink looks at the link and not at its target, so this shows that the link was not
    // replaced; the next check shows that nothing was written through it.
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(Read(real), "keep");
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "link.txt", "real.txt"}));
}

TEST_F(AtomicWriteTest, TheFixedTemporaryNameIsReusedAndALinkPlantedThereIsNotFollowed) {
    const fs::path target = dir / "prefs.json";
    // The fixed name is the target name plus .tmp. A leftover there must not block the write, and
    // it must be gone afterwards.
    std::ofstream(dir / "prefs.json.tmp") << "half of a killed write";
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(target.string(), "{}", why, TempName::Fixed)) << why;
    EXPECT_EQ(Read(target), "{}");
    EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});

    const fs::path victim = dir / "victim";
    std::ofstream(victim) << "keep";
    // Opening the temporary name through this link would put the new text into victim. Victim
    // keeps its text, and the link itself is gone at the end.
    fs::create_symlink(victim, dir / "prefs.json.tmp");
    ASSERT_TRUE(WriteFileAtomically(target.string(), "{\"a\":1}", why, TempName::Fixed)) << why;
    EXPECT_EQ(Read(victim), "keep");
    EXPECT_EQ(Read(target), "{\"a\":1}");
    EXPECT_EQ(Names(), (std::vector<std::string>{"prefs.json", "victim"}));
}

TEST_F(AtomicWriteTest, AMissingFolderFailsWithTheReason) {
    std::string why;
    // The parent folder is missing and the write does not create it.
    EXPECT_FALSE(WriteFileAtomically((dir / "no" / "out").string(), "x", why));
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
}

}  // namespace
}  // namespace engine::test
