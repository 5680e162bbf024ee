// Sequential reading of one regular file in large blocks, for searching file contents.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "platform/base/Types.h"

class CBlockReader {
public:
    // What the files of one open folder share, unless one is a mount point of its own: the device and
    // whether it is a pseudo file system. Looked up once for a folder instead of once for each file.
    struct FolderFileSystem {
        bool known = false;
        uint64_t device = 0;
        bool pseudo = false;
        bool readsWhole = false;  // a read of one of its files is short only at the file's end
        bool holdsMounts = true;  // something may be mounted on one of its entries
    };
    // The folders (device and inode) on one of whose entries something is mounted, from the process's
    // mount table. Without the table every folder may hold one.
    struct MountedFolders {
        bool known = false;
        std::set<std::pair<uint64_t, uint64_t>> folders;
        bool Holds(uint64_t device, uint64_t inode) const {
            return !known || folders.count({device, inode}) != 0;
        }
    };
    static MountedFolders ReadMountedFolders();
    static FolderFileSystem FileSystemOf(int dirFd, const MountedFolders* mounts = nullptr);

    CBlockReader() = default;
    ~CBlockReader() { Close(); }
    CBlockReader(const CBlockReader&) = delete;
    CBlockReader& operator=(const CBlockReader&) = delete;

    // Opens a regular file for reading, never blocking; others share it freely. Anything else (a
    // folder, a FIFO, a device) is refused. A path of any length. FALSE with the last error set on failure.
    BOOL Open(const char* path);
    // The same for a path relative to an open folder (AT_FDCWD for the current folder); with the
    // folder's file system, a file on the folder's device is taken to be on it. A file the folder lists
    // as a regular file of its own (`plainFile`), in a folder of an ordinary file system where nothing is
    // mounted, is that file of that file system: it is opened without asking again, and its size is not
    // known (0).
    BOOL OpenAt(int dirFd, const char* path, const FolderFileSystem* folder = nullptr,
                bool plainFile = false);
    // Fills the buffer as far as the file allows; less than asked only at the end of the file or on a
    // read error, which ends the file early and is remembered (a read that would block is one).
    size_t Read(void* buffer, size_t count);
    BOOL ReadFailed() const { return m_failed; }
    // The file's size when it was opened (0 for a file that gives none, such as many kernel files).
    ULONGLONG SizeAtOpen() const { return m_size; }
    // Whether the file lies on one of the kernel's pseudo file systems (processes, devices, system
    // settings): its "contents" are made as they are read, can be endless, and are not data.
    BOOL OnPseudoFileSystem() const { return m_pseudo; }
    void Close();
    BOOL IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    bool m_failed = false;
    bool m_pseudo = false;
    bool m_shortReadEnds = false;  // a short read is the end of the file
    ULONGLONG m_size = 0;
};
