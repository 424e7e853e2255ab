// Writing the operator's files: never half a file, never a protected one, links kept.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/files.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

// A rewrite must replace the whole content and keep the permission bits set between writes (0600
// here). It must leave no "SysSetup.txt.tmp" behind. Through a symbolic link, it must update the
// target while the link itself survives.
TEST(WriteFileAtomically, ReplacesKeepsModeAndLinks)
{
    test::TempFolder folder;
    const std::string path = folder.file("SysSetup.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "one\n", error)) << error;
    EXPECT_EQ(folder.read("SysSetup.txt"), "one\n");

    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(WriteFileAtomically(path, "two\n", error)) << error;
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file keeps its permissions";
    EXPECT_FALSE(folder.exists("SysSetup.txt.tmp"));

    // Through a link: the link stays, its target gets the new content.
    const std::string link = folder.file("comms.txt");
    // lstat afterwards shows whether the write left the link in place or put a plain file where it
    // was.
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(link, "three\n", error)) << error;
    struct stat lst {};
    ::lstat(link.c_str(), &lst);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
    EXPECT_EQ(folder.read("SysSetup.txt"), "three\n");
}

// A file with mode 0444 is refused before anything is written: the call returns false, the error
// says "read-only", and the old content stays.
TEST(WriteFileAtomically, RefusesAReadOnlyFileAndLeavesItAlone)
{
    test::TempFolder folder;
    folder.write("SysSetup.txt", "kept\n");
    ::chmod(folder.file("SysSetup.txt").c_str(), 0444);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(folder.file("SysSetup.txt"), "new\n", error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(folder.read("SysSetup.txt"), "kept\n");
}

// A stale "SysSetup.txt.tmp" that links to another file must not be written through. The write
// still succeeds, and victim.txt keeps its content.
TEST(WriteFileAtomically, ALeftoverTemporaryLinkIsNotFollowed)
{
    test::TempFolder folder;
    folder.write("victim.txt", "do not touch\n");
    ASSERT_EQ(::symlink(folder.file("victim.txt").c_str(), folder.file("SysSetup.txt.tmp").c_str()), 0);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(folder.file("SysSetup.txt"), "setup\n", error)) << error;
    EXPECT_EQ(folder.read("victim.txt"), "do not touch\n");
    EXPECT_EQ(folder.read("SysSetup.txt"), "setup\n");
}

} // namespace
} // namespace kestro
