#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/base/BlockReader.h"
#include "platform/base/DirWalk.h"
#include "tests/support/TempFolder.h"

TEST(ReadFolder, ListsFilesAndFoldersInCaseBlindOrderAndNothingElse) {
    TempFolder folder("veltrin_dirwalk");
    const std::string root = folder.Path();
    auto at = [&](const char* name) { return root + "/" + name; };
    for (const char* name : {"b.log", "B.log", "a.txt", "C.txt"})
        std::ofstream(at(name)) << name;
    ::mkdir(at("Sub").c_str(), 0755);
    ::mkdir(at("locked").c_str(), 0);
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(".", at("loop").c_str()), 0);      // a linked folder
    ASSERT_EQ(::symlink("a.txt", at("link").c_str()), 0);  // a linked file
    ASSERT_EQ(::symlink("missing", at("dangling").c_str()), 0);

    std::vector<DirEntry> entries;
    ASSERT_TRUE(ReadFolder(root.c_str(), entries));
    std::vector<std::string> names;
    for (const DirEntry& e : entries)
        names.push_back(e.name.str() + (e.isFolder ? "/" : ""));
    EXPECT_EQ(names,
              (std::vector<std::string>{"a.txt", "B.log", "b.log", "C.txt", "link", "locked/", "Sub/"}));
    EXPECT_EQ(entries[0].size, 5u);
    EXPECT_EQ(entries[4].size, 5u);  // the link gives its file's size
    EXPECT_GT(entries[0].modified, 0);
    EXPECT_GE(entries[0].created, entries[0].modified - 1);

    // chmod does not keep the superuser out, so the refusal is checked only where it holds.
    DIR* probe = ::opendir(at("locked").c_str());
    if (probe) {
        ::closedir(probe);
    } else {
        entries.push_back(DirEntry());
        EXPECT_FALSE(ReadFolder(at("locked").c_str(), entries));
        EXPECT_TRUE(entries.empty());
    }
    EXPECT_FALSE(ReadFolder(at("missing").c_str(), entries));
    EXPECT_FALSE(ReadFolder(at("a.txt").c_str(), entries));

    ::chmod(at("locked").c_str(), 0755);
    EXPECT_TRUE(TempFolder::RemoveTree(root));
}

// The links of the kernel's own file systems name what processes hold open: a walk from "/" that followed
// them would list a file held open once more for every descriptor on it.
TEST(ReadFolder, FollowsNoLinkOfTheProcessFileSystem) {
    TempFolder folder("veltrin_dirwalk_proc");
    const std::string file = folder.Path() + "/held.log";
    std::ofstream(file) << "held open";
    std::ifstream held(file);  // a descriptor of this process on the file
    ASSERT_TRUE(held.is_open());
    std::vector<DirEntry> entries;
    ASSERT_TRUE(ReadFolder("/proc/self/fd", entries));
    EXPECT_TRUE(entries.empty()) << entries.front().name.str();
    ASSERT_TRUE(ReadFolder("/proc/self", entries));
    for (const DirEntry& e : entries)
        EXPECT_NE(e.name.str(), "exe");  // the program's link
}

// A folder's own entries say which files are regular without a call for each (a link is not taken on its
// word), and the mount table tells the folders on whose entries something is mounted: "/" holds the
// process file system, a new folder holds nothing.
TEST(ReadFolder, PlainFilesAndTheFoldersThatHoldMounts) {
    TempFolder folder("veltrin_dirwalk_plain");
    const std::string root = folder.Path();
    std::ofstream(root + "/a.txt") << "a";
    ASSERT_EQ(::symlink("a.txt", (root + "/link").c_str()), 0);
    const int fd = OpenFolder(root.c_str());
    ASSERT_GE(fd, 0);
    std::vector<DirEntry> entries;
    ASSERT_TRUE(ReadFolderAt(fd, entries, EntryDetail::KindOnly));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].isPlainFile);   // a.txt
    EXPECT_FALSE(entries[1].isPlainFile);  // link

    const CBlockReader::MountedFolders mounts = CBlockReader::ReadMountedFolders();
    const CBlockReader::FolderFileSystem fs = CBlockReader::FileSystemOf(fd, &mounts);
    EXPECT_TRUE(fs.known);
    EXPECT_FALSE(fs.pseudo);
    EXPECT_EQ(fs.holdsMounts, !mounts.known);
    ::close(fd);
    if (::access("/proc/self/status", R_OK) == 0) {
        const int top = OpenFolder("/"), proc = OpenFolder("/proc");
        EXPECT_TRUE(CBlockReader::FileSystemOf(top, &mounts).holdsMounts);
        EXPECT_TRUE(CBlockReader::FileSystemOf(proc, &mounts).pseudo);
        ::close(top);
        ::close(proc);
    }
    EXPECT_TRUE(TempFolder::RemoveTree(root));
}
