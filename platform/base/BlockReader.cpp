#include "platform/base/BlockReader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/base/LongPath.h"

namespace {
// The magic numbers statfs gives for the kernel's pseudo file systems.
bool IsPseudoType(unsigned long type) {
    switch (type) {
        case 0x9fa0:      // proc
        case 0x62656572:  // sysfs
        case 0x1cd1:      // devpts
        case 0x64626720:  // debugfs
        case 0x74726163:  // tracefs
        case 0x73636673:  // securityfs
        case 0x27e0eb:    // cgroup
        case 0x63677270:  // cgroup2
        case 0xcafe4a11:  // bpf
        case 0x6165676c:  // pstore
        case 0x62656570:  // configfs
        case 0xde5e81e4:  // efivarfs
        case 0x42494e4d:  // binfmt_misc
        case 0x65735543:  // fusectl
        case 0xf97cff8c:  // selinuxfs
        case 0x19800202:  // mqueue
            return true;
        default:
            return false;
    }
}

// The magic number statfs gives for the file system of a descriptor; 0 when it gives none.
unsigned long FileSystemType(int fd) {
    struct statfs fs {};
    return fstatfs(fd, &fs) == 0 ? (unsigned long)fs.f_type : 0;
}

// File systems whose files are read through the page cache, where a read returns less than asked only
// at the end of the file.
bool ReadsWhole(unsigned long type) {
    switch (type) {
        case 0xef53:      // ext2, ext3, ext4
        case 0x58465342:  // xfs
        case 0x9123683e:  // btrfs
        case 0x01021994:  // tmpfs
        case 0x794c7630:  // overlay
        case 0x73717368:  // squashfs
        case 0xf2f52010:  // f2fs
            return true;
        default:
            return false;
    }
}

bool IsPseudoFileSystem(int fd) {
    return IsPseudoType(FileSystemType(fd));
}
}  // namespace

BOOL CBlockReader::Open(const char* path) {
    return OpenAt(AT_FDCWD, path);
}

CBlockReader::MountedFolders CBlockReader::ReadMountedFolders() {
    MountedFolders mounts;
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (!table)
        return mounts;
    char* line = nullptr;
    size_t capacity = 0;
    bool whole = true;
    while (getline(&line, &capacity, table) > 0) {
        // The fifth field is where the mount is, its blanks and backslashes written as "\ooo".
        const char* field = line;
        for (int i = 0; i < 4 && field; ++i) {
            field = std::strchr(field, ' ');
            if (field)
                ++field;
        }
        if (!field) {
            whole = false;
            continue;
        }
        std::string point;
        for (const char* c = field; *c && *c != ' ' && *c != '\n'; ++c) {
            if (c[0] == '\\' && c[1] >= '0' && c[1] <= '3' && c[2] >= '0' && c[2] <= '7' && c[3] >= '0' &&
                c[3] <= '7') {
                point += (char)((c[1] - '0') * 64 + (c[2] - '0') * 8 + (c[3] - '0'));
                c += 3;
            } else {
                point += *c;
            }
        }
        const size_t slash = point.find_last_of('/');
        if (point.empty() || point == "/" || slash == std::string::npos)
            continue;  // the root is mounted on no folder's entry
        struct stat st {};
        const std::string parent = slash == 0 ? "/" : point.substr(0, slash);
        if (::stat(parent.c_str(), &st) != 0) {
            if (errno != ENOENT)
                whole = false;  // a folder that may be there but cannot be looked at
            continue;
        }
        mounts.folders.insert({(uint64_t)st.st_dev, (uint64_t)st.st_ino});
    }
    std::free(line);
    mounts.known = whole && !std::ferror(table);
    std::fclose(table);
    return mounts;
}

CBlockReader::FolderFileSystem CBlockReader::FileSystemOf(int dirFd, const MountedFolders* mounts) {
    FolderFileSystem fs;
    struct stat st {};
    if (dirFd < 0 || fstat(dirFd, &st) != 0)
        return fs;
    fs.known = true;
    fs.device = (uint64_t)st.st_dev;
    const unsigned long type = FileSystemType(dirFd);
    fs.pseudo = IsPseudoType(type);
    fs.readsWhole = ReadsWhole(type);
    fs.holdsMounts = !mounts || mounts->Holds((uint64_t)st.st_dev, (uint64_t)st.st_ino);
    return fs;
}

BOOL CBlockReader::OpenAt(int dirFd, const char* path, const FolderFileSystem* folder, bool plainFile) {
    Close();
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Non-blocking open, so that a FIFO without a writer cannot hang the caller before it is refused.
    int fd = OpenLongPath(dirFd, path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        SetLastError(WinErrorFromErrno(errno));
        return FALSE;
    }
    if (plainFile && folder && folder->known && !folder->pseudo && !folder->holdsMounts) {
        m_fd = fd;
        m_size = 0;
        m_failed = false;
        m_pseudo = false;
        m_shortReadEnds = folder->readsWhole;
        return TRUE;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // O_NONBLOCK stays: a file that would block a read (a kernel message file, say) is not waited on.
    // The kernel reads 128 KiB ahead by itself; only a longer file gains from the hint.
    if (st.st_size > 128 * 1024)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = fd;
    m_size = st.st_size > 0 ? (ULONGLONG)st.st_size : 0;
    m_failed = false;
    m_pseudo = folder && folder->known && (uint64_t)st.st_dev == folder->device ? folder->pseudo
                                                                                : IsPseudoFileSystem(fd);
    return TRUE;
}

size_t CBlockReader::Read(void* buffer, size_t count) {
    if (m_fd < 0)
        return 0;
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, (char*)buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_failed = true;
        if (n <= 0)
            break;
        done += (size_t)n;
        if (m_shortReadEnds && done < count)
            break;  // the end of the file: no second call to meet it
    }
    return done;
}

void CBlockReader::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pseudo = false;
    m_shortReadEnds = false;
}
