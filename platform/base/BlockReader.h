// Sequential reading of one regular file in large blocks, for searching file contents.
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

class CBlockReader {
public:
    // What the files of one open folder share, unless one is a mount point of its own: the device and
    // whether it is a pseudo file system. Looked up once for a folder instead of once for each file.
    struct FolderFileSystem {
        bool known = false;
        uint64_t device = 0;
        bool pseudo = false;
    };
    static FolderFileSystem FileSystemOf(int dirFd);

    CBlockReader() = default;
    ~CBlockReader() { Close(); }
    CBlockReader(const CBlockReader&) = delete;
    CBlockReader& operator=(const CBlockReader&) = delete;

    // Opens a regular file for reading, never blocking; others share it freely. Anything else (a
    // folder, a FIFO, a device) is refused. A path of any length. FALSE with the last error set on failure.
    BOOL Open(const char* path);
    // The same for a path relative to an open folder (AT_FDCWD for the current folder); with the
    // folder's file system, a file on the folder's device is taken to be on it.
    BOOL OpenAt(int dirFd, const char* path, const FolderFileSystem* folder = nullptr);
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
    ULONGLONG m_size = 0;
};
