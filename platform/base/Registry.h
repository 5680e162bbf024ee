// The registry: Windows' registry functions over one text file per user in the ".reg" export format.
//
// The file is $VELTRIN_REGISTRY when set, else $XDG_CONFIG_HOME/veltrin/registry.reg (default
// ~/.config/veltrin/registry.reg); the environment is read at every call. Every call works on the file
// as it is on disk: a read takes a shared lock and reads it, a change takes an exclusive lock, re-reads,
// applies, writes a temporary file beside it and renames it over, so processes never lose each other's
// values and a crash leaves the old or the new file. A damaged file is moved to "<file>.bad" with one
// line on standard error, and the registry starts empty (when it cannot be moved, it is left alone:
// the registry reads as empty and changes fail with ERROR_BADDB).
//
// Semantics kept from Windows: key and value names are ASCII case-blind but keep the case of creation;
// sub-keys enumerate in sorted (upper-cased) order, values in the order they were first set; deleting a
// key that has sub-keys is refused; results are Windows error numbers. Handles name keys by path: a
// handle to a key deleted meanwhile answers ERROR_KEY_DELETED. Keys have no class and no write time
// (zero). There is no remote registry.
#pragma once

#include <string>

#include "platform/base/String.h"
#include "platform/base/Time.h"
#include "platform/base/Types.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;
// Accepted and ignored: the store has no security descriptors.
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define HKEY_PERFORMANCE_DATA ((HKEY)(ULONG_PTR)((LONG)0x80000004))
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)((LONG)0x80000005))
#define HKEY_DYN_DATA ((HKEY)(ULONG_PTR)((LONG)0x80000006))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_MULTI_SZ 7

#ifndef DELETE
#define DELETE 0x00010000L
#endif
#ifndef READ_CONTROL
#define READ_CONTROL 0x00020000L
#endif
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000L
#endif
#ifndef STANDARD_RIGHTS_READ
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000L
#endif

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ \
    ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & (~SYNCHRONIZE))
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & (~SYNCHRONIZE))
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS                                                                                      \
    ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | \
      KEY_NOTIFY | KEY_CREATE_LINK) &                                                                       \
     (~SYNCHRONIZE))

#define REG_OPTION_RESERVED 0x00000000L
#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#ifndef ERROR_BAD_PATHNAME
#define ERROR_BAD_PATHNAME 161L
#endif

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// Creates every missing key of the path. Options and security attributes are ignored.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                    REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                    LPDWORD lpdwDisposition);
LONG RegCloseKey(HKEY hKey);
LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData);
LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                   DWORD cbData);
LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// Single-level: a key that has sub-keys is refused with ERROR_ACCESS_DENIED.
LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                  LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                     PFILETIME lpftLastWriteTime);
// Every change is already on disk when its call returns (in a batch: when the batch ends): nothing to do.
LONG RegFlushKey(HKEY hKey);
// The local machine (null or empty name) answers the predefined key itself; any other machine fails
// with ERROR_BAD_NETPATH.
LONG RegConnectRegistry(LPCSTR lpMachineName, HKEY hKey, PHKEY phkResult);

// Gathers the changes this thread makes while it lives and writes them as one change of the file when it
// ends (a scope opened inside another joins it): a close or a dialog's OK that sets hundreds of values
// rewrites the file once. Meanwhile this thread reads its own changes; other threads and programs see the
// file as it was. The end takes the lock, re-reads the file and applies this scope's changes over what
// other programs changed meanwhile, then writes a temporary file and renames it over: a kill at any moment
// leaves the old or the new file. The changes count as done when the scope ends.
class RegistryBatch {
public:
    RegistryBatch();
    // Ends the scope; a write that fails is said on standard error.
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;
    // Ends the scope now: the result of the write (ERROR_SUCCESS for a scope inside another).
    LONG End();

private:
    bool m_open = true;
};

// The file the registry calls use now (empty when no home folder can be found).
CString RegistryFilePath();
// What the user is to be told about the registry file since the last call (a damaged file set aside, or
// one that could not be), each note once; empty when there is nothing.
std::string RegistryTakeNotice();
// Test hook: called at each step of writing the file: 'c' after each 64 KB chunk of the temporary file,
// 's' when it is synced, 'r' when it has replaced the registry file. Null removes it.
void RegistrySetWriteObserverForTesting(void (*observer)(char step));
