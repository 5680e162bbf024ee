#include "platform/base/BlockReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/base/LongPath.h"

namespace {
// The magic numbers statfs gives for the kernel's pseudo file systems.
bool IsPseudoFileSystem(int fd) {
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0)
        return false;
    switch ((unsigned long)fs.f_type) {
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
}  // namespace

BOOL CBlockReader::Open(const char* path) {
    return OpenAt(AT_FDCWD, path);
}

CBlockReader::FolderFileSystem CBlockReader::FileSystemOf(int dirFd) {
    FolderFileSystem fs;
    struct stat st {};
    if (dirFd < 0 || fstat(dirFd, &st) != 0)
        return fs;
    fs.known = true;
    fs.device = (uint64_t)st.st_dev;
    fs.pseudo = IsPseudoFileSystem(dirFd);
    return fs;
}

BOOL CBlockReader::OpenAt(int dirFd, const char* path, const FolderFileSystem* folder) {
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
    }
    return done;
}

void CBlockReader::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pseudo = false;
}
