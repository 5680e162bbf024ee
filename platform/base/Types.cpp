/*
 * Keeps a last-error number for each thread and turns errno values into Windows error numbers, so
 * code written for the Windows interface can report POSIX failures through SetLastError and
 * GetLastError.
 */
#include "platform/base/Types.h"

#include <cerrno>

namespace {
// Being thread_local, each thread starts at zero (ERROR_SUCCESS) and never reads another thread's
// value.
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD error) {
    t_lastError = error;
}

DWORD WinErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EBUSY:
        case ETXTBSY:
        case EWOULDBLOCK:
            return ERROR_SHARING_VIOLATION;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EISDIR:
            return ERROR_DIRECTORY;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EFBIG:
            return ERROR_FILE_TOO_LARGE;
        case EIO:
            return ERROR_WRITE_FAULT;
        default:
            // Any errno not listed above ends here: ERANGE, for example, yields
            // ERROR_INVALID_PARAMETER (87).
            return ERROR_INVALID_PARAMETER;
    }
}
