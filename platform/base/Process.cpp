/*
 * Emulates Windows process creation and queries on a POSIX system. SpawnProcess checks or searches
 * for the program and builds argv. It passes the exact command line, title and show state to the
 * child in environment variables, then starts the child with posix_spawn. Each child gets a
 * ProcessObject, an entry in the child table and a detached reaper thread; the reaper waits
 * without collecting, removes the entry, then collects the status and wakes handle waiters. On the
 * child side, Start reads those variables once and trusts them only when they split back into the
 * process's own arguments.
 */
#include "platform/base/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/CommandLine.h"
#include "platform/base/ToolHelp.h"

// The parent's environment, copied into each child minus any inherited hand-over variables.
extern char** environ;

namespace {

// How a starter hands a child what a Windows child finds in its process parameters.
const char kCommandLineVar[] = "VELTRIN_COMMAND_LINE";
const char kTitleVar[] = "VELTRIN_STARTUP_TITLE";
const char kShowVar[] = "VELTRIN_STARTUP_SHOW";

class ProcessObject;
std::shared_ptr<ProcessObject> LookupProcess(HANDLE handle);

class ProcessObject : public KernelObject {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid) {}
    pid_t Pid() const { return m_pid; }

    // Becomes true only after Collect has stored the exit code, so a waiter that sees the handle
    // signalled reads the final code.
    bool IsSignalled() const override { return m_reaped; }

    // STILL_ACTIVE until the reaper's Collect replaces it.
    DWORD ExitCode() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_exitCode;
    }

    // Holding m_lock here and in Collect orders the two: either kill reaches the live child or its
    // zombie, or m_exited is already set and nothing is signalled.
    BOOL Terminate(UINT exitCode) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Until the reaper has seen the end the pid still belongs to our child (at worst a zombie),
        // so the signal cannot reach another process that was given the same id.
        if (m_exited || ::kill(m_pid, SIGKILL) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        m_terminated = true;
        m_terminateCode = exitCode;
        return TRUE;
    }

    // Blocks until the child ends, leaving it a zombie so that its id is not given away yet.
    // Returns false when there is nothing to collect (the system reaped it: SIGCHLD is ignored).
    bool WaitForEnd() {
        siginfo_t info{};
        int rc;
        do {
            // WNOWAIT leaves the status in place for Collect's waitpid; m_lock is not held, so
            // Terminate can run while the reaper sleeps here.
            rc = ::waitid(P_PID, (id_t)m_pid, &info, WEXITED | WNOWAIT);
        } while (rc == -1 && errno == EINTR);
        return rc == 0;
    }

    // Collects the ended child's status, so that it never lingers as a zombie, and signals waiters.
    void Collect(bool ended) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set first, under the lock, so any later Terminate refuses instead of signalling a pid
        // that waitpid is about to release.
        m_exited = true;
        DWORD code = 0;  // unknown when the system collected the child itself
        if (ended) {
            int status = 0;
            pid_t done;
            do {
                done = ::waitpid(m_pid, &status, 0);
            } while (done == -1 && errno == EINTR);
            // When the system already reaped the child, waitpid fails and the code stays 0.
            if (done == m_pid && WIFEXITED(status)) {
                code = (DWORD)WEXITSTATUS(status);
            } else if (done == m_pid && WIFSIGNALED(status)) {
                // SIGTERM from elsewhere gives 128 + 15 = 143; after Terminate(7) the resulting
                // SIGKILL maps back to 7.
                code = (m_terminated && WTERMSIG(status) == SIGKILL) ? m_terminateCode
                                                                     : (DWORD)(128 + WTERMSIG(status));
            }
        }
        m_exitCode = code;
        {
            // m_reaped changes under HandleWaitMutex, as its field comment requires, before
            // waiters are notified.
            std::lock_guard<std::mutex> wait(HandleWaitMutex());
            m_reaped = true;
        }
        NotifyHandleWaiters();
    }

private:
    const pid_t m_pid;
    std::mutex m_lock;
    bool m_exited = false;
    std::atomic<bool> m_reaped{false};  // the signalled state, changed under HandleWaitMutex
    // Set by a successful Terminate; Collect uses it to report m_terminateCode instead of 128 + 9.
    bool m_terminated = false;
    DWORD m_terminateCode = 0;
    DWORD m_exitCode = STILL_ACTIVE;
};

// Children not yet reaped, for OpenProcess. Never destroyed: reapers may finish after main returns.
struct ChildTable {
    std::mutex lock;
    // Weak pointers, so the table never keeps a process object alive; an entry whose object is
    // gone locks to null.
    std::unordered_map<pid_t, std::weak_ptr<ProcessObject>> children;
};
ChildTable& Children() {
    static ChildTable* table = new ChildTable;
    return *table;
}

// The reaper calls this before Collect, so once the exit code is stored OpenProcess can no longer
// find the child.
void ForgetChild(const std::shared_ptr<ProcessObject>& child) {
    ChildTable& table = Children();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.children.find(child->Pid());
    // The id may already name a newer child of ours.
    if (it != table.children.end() && it->second.lock() == child)
        table.children.erase(it);
}

// The folder of the running program, searched before PATH; empty when the path has no slash.
std::string OwnFolder() {
    std::string exe = GetProcessProgramPath(0);
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Checks a program named by path: 0, or the Windows error for why it cannot be started.
DWORD CheckProgramPath(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        int err = errno;
        if (err == ENOENT) {
            size_t slash = path.rfind('/');
            std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
            return IsFolder(folder) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        }
        if (err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP)
            return ERROR_PATH_NOT_FOUND;
        return WinErrorFromErrno(err);
    }
    // Folders, devices and files without execute permission are all reported as access denied.
    if (!S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// Finds the program a command line's first word names; 0 or a Windows error.
DWORD FindProgram(const std::string& word, std::string& path) {
    if (word.empty())
        return ERROR_FILE_NOT_FOUND;
    // A word with a slash is used as given, relative to the working folder, and never searched
    // for.
    if (word.find('/') != std::string::npos) {
        path = word;
        return CheckProgramPath(word);
    }
    std::vector<std::string> folders{OwnFolder()};
    const char* searchPath = std::getenv("PATH");
    // Used only when PATH is unset; a set but empty PATH leaves only the program's own folder.
    std::string pathList = searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon yield a last empty entry, which is then skipped: "/bin:" gives
    // "/bin" and "".
    while (start <= pathList.size()) {
        size_t end = pathList.find(':', start);
        if (end == std::string::npos)
            end = pathList.size();
        std::string folder = pathList.substr(start, end - start);
        // Empty, "." and other relative entries would name the working folder: never searched.
        if (!folder.empty() && folder[0] == '/')
            folders.push_back(folder);
        start = end + 1;
    }
    bool sawDenied = false;
    // A regular file that is not executable is noted and passed over, so a later folder may still
    // supply a runnable one.
    auto take = [&](const std::string& candidate) {
        struct stat st;
        if (::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        if (::access(candidate.c_str(), X_OK) == 0) {
            path = candidate;
            return true;
        }
        sawDenied = true;
        return false;
    };
    for (const std::string& folder : folders)
        if (take(folder + "/" + word))
            return ERROR_SUCCESS;
    // Program names are given as on a desktop whose file names ignore case ("Sifter" for the program
    // built as "sifter"): when no folder holds the exact name, one that differs only in case is taken,
    // in the same order of folders.
    for (const std::string& folder : folders) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            continue;
        std::string found;
        // readdir order is unspecified: if one folder holds several case variants, the first one
        // listed that passes take is used.
        while (const dirent* entry = ::readdir(dir))
            if (::strcasecmp(entry->d_name, word.c_str()) == 0 && take(folder + "/" + entry->d_name)) {
                found = path;
                break;
            }
        ::closedir(dir);
        if (!found.empty())
            return ERROR_SUCCESS;
    }
    // ERROR_ACCESS_DENIED only when some candidate existed as a regular file but could not be
    // executed.
    return sawDenied ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
}

// Requires the '=' right after the name, so a longer variable that merely starts with the same
// text is kept.
bool HasPrefix(const char* entry, const char* name) {
    size_t n = std::strlen(name);
    return std::strncmp(entry, name, n) == 0 && entry[n] == '=';
}

struct StartState {
    std::string commandLine;
    bool handedOver = false;  // the exact line came from the program that started us
    // The has flags tell an absent variable apart from an empty title or a show value of 0.
    bool hasTitle = false;
    std::string title;
    bool hasShow = false;
    WORD show = 0;
};

// /proc/self/cmdline ends each argument with a zero byte: "a\0\0b\0" gives {"a", "", "b"}. The
// final zero adds no empty argument, and an unreadable file gives no arguments.
std::vector<std::string> OwnArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

StartState ReadStartState() {
    StartState state;
    std::vector<std::string> args = OwnArguments();
    const char* given = std::getenv(kCommandLineVar);
    // The variable is trusted only when it still describes our own arguments: a program that did not
    // go through CreateProcess may have passed on an older one.
    if (!given || SplitCommandLine(given) != args) {
        // Without a usable hand-over the line is rebuilt from argv, and any title or show
        // variables are ignored.
        state.commandLine = BuildCommandLine(args);
        return state;
    }
    state.commandLine = given;
    state.handedOver = true;
    if (const char* title = std::getenv(kTitleVar)) {
        state.hasTitle = true;
        state.title = title;
    }
    if (const char* show = std::getenv(kShowVar)) {
        char* end = nullptr;
        unsigned long value = std::strtoul(show, &end, 10);
        // The first-character test rejects what strtoul would accept: "", " 5", "+5" and "-1" are
        // refused, as are "5x" and "70000"; "5" is taken.
        if (*show >= '0' && *show <= '9' && *end == '\0' && value <= 0xFFFF) {
            state.hasShow = true;
            state.show = (WORD)value;
        }
    }
    return state;
}

StartState& Start() {
    // Read once, on first use; later changes to the environment do not affect it. Pointers
    // returned from it stay valid for the life of the process.
    static StartState state = ReadStartState();
    return state;
}

std::shared_ptr<ProcessObject> LookupProcess(HANDLE handle) {
    std::shared_ptr<ProcessObject> process = LookupKernelObjectAs<ProcessObject>(handle);
    if (!process)
        SetLastError(ERROR_INVALID_HANDLE);
    return process;
}
}  // namespace

namespace {
// Starts a program; with `stdoutFd` at 0 or above the child's standard output goes there.
BOOL SpawnProcess(LPCTSTR applicationName, LPCTSTR commandLine, DWORD creationFlags, LPVOID environment,
                  LPCTSTR currentDirectory, LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION processInformation,
                  int stdoutFd) {
    // Priority, console and window flags are accepted but ignored; only CREATE_NEW_PROCESS_GROUP
    // changes how the child starts.
    const DWORD knownFlags = DETACHED_PROCESS | CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS |
                             IDLE_PRIORITY_CLASS | HIGH_PRIORITY_CLASS | REALTIME_PRIORITY_CLASS |
                             CREATE_NEW_PROCESS_GROUP | BELOW_NORMAL_PRIORITY_CLASS |
                             ABOVE_NORMAL_PRIORITY_CLASS | CREATE_NO_WINDOW;
    // A custom environment block or working folder is not supported and is refused, not silently
    // dropped.
    if (!processInformation || environment || currentDirectory || (creationFlags & ~knownFlags) ||
        (!applicationName && !commandLine)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Without a command line the program's own name is all there is.
    std::string line = commandLine ? std::string(commandLine) : BuildCommandLine({applicationName});
    std::vector<std::string> args = SplitCommandLine(line);

    std::string path = applicationName ? applicationName : "";
    // An applicationName is checked as given and not searched for. Otherwise the first word is
    // searched for, while argv[0] keeps the word as written.
    DWORD error =
        applicationName ? CheckProgramPath(path) : FindProgram(args.empty() ? std::string() : args[0], path);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }

    // argv and envp point into args and envText, which must outlive the posix_spawn call.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (HasPrefix(*entry, kCommandLineVar) || HasPrefix(*entry, kTitleVar) || HasPrefix(*entry, kShowVar))
            continue;
        envText.push_back(*entry);
    }
    // The exact line goes to the child, so its GetCommandLine returns this text rather than a
    // rebuild from argv that could quote differently.
    envText.push_back(std::string(kCommandLineVar) + "=" + line);
    if (startupInfo && startupInfo->lpTitle)
        envText.push_back(std::string(kTitleVar) + "=" + startupInfo->lpTitle);
    if (startupInfo && (startupInfo->dwFlags & STARTF_USESHOWWINDOW))
        envText.push_back(std::string(kShowVar) + "=" + std::to_string(startupInfo->wShowWindow));
    std::vector<char*> envp;
    for (std::string& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // Only the standard streams are passed on; signals start with their default actions, none blocked.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // Every signal is reset to its default, so a parent that ignores SIGPIPE or SIGCHLD does not
    // pass that on.
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    short spawnFlags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (creationFlags & CREATE_NEW_PROCESS_GROUP) {
        spawnFlags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 makes the child lead a new group whose id is its own pid.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, spawnFlags);

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn returns the error number instead of setting errno.
        SetLastError(rc == ENOEXEC ? ERROR_BAD_EXE_FORMAT : WinErrorFromErrno(rc));
        return FALSE;
    }

    // Entered before the reaper starts, so OpenProcess finds the child at once and ForgetChild
    // always has an entry to match.
    auto child = std::make_shared<ProcessObject>(pid);
    {
        ChildTable& table = Children();
        std::lock_guard<std::mutex> guard(table.lock);
        table.children[pid] = child;
    }
    try {
        // The thread's copy of child keeps the object alive until Collect, even if every handle is
        // closed first.
        std::thread([child] {
            bool ended = child->WaitForEnd();
            ForgetChild(child);  // an ended process cannot be opened any more
            child->Collect(ended);
        }).detach();
    } catch (const std::system_error&) {
        // Without a reaper nobody would collect the child: stop it rather than leave a zombie.
        ::kill(pid, SIGKILL);
        bool ended = child->WaitForEnd();
        ForgetChild(child);
        child->Collect(ended);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Both handles refer to the same process object, and the thread id repeats the pid, because
    // there is no separate thread object.
    processInformation->hProcess = RegisterKernelObject(child);
    processInformation->hThread = RegisterKernelObject(child);
    processInformation->dwProcessId = (DWORD)pid;
    processInformation->dwThreadId = (DWORD)pid;
    return TRUE;
}
}  // namespace

BOOL CreateProcess(LPCTSTR applicationName, LPCTSTR commandLine, LPSECURITY_ATTRIBUTES /*processAttributes*/,
                   LPSECURITY_ATTRIBUTES /*threadAttributes*/, BOOL /*inheritHandles*/, DWORD creationFlags,
                   LPVOID environment, LPCTSTR currentDirectory, LPSTARTUPINFO startupInfo,
                   LPPROCESS_INFORMATION processInformation) {
    return SpawnProcess(applicationName, commandLine, creationFlags, environment, currentDirectory, startupInfo,
                        processInformation, -1);
}

BOOL RunProgramForOutput(LPCTSTR commandLine, std::string& output, DWORD& exitCode) {
    output.clear();
    exitCode = STILL_ACTIVE;
    int fds[2];
    // O_CLOEXEC keeps both ends out of programs that other threads start meanwhile.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        SetLastError(WinErrorFromErrno(errno));
        return FALSE;
    }
    PROCESS_INFORMATION pi{};
    BOOL started = SpawnProcess(nullptr, commandLine, 0, nullptr, nullptr, nullptr, &pi, fds[1]);
    ::close(fds[1]);
    if (!started) {
        // Saved so the caller sees the spawn error after the read end is closed.
        DWORD error = GetLastError();
        ::close(fds[0]);
        SetLastError(error);
        return FALSE;
    }
    char buffer[4096];
    for (;;) {
        // Reads until every holder of the write end has closed it: the child and anything it
        // handed its output to.
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, (size_t)n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    // Waiting only after the output is drained means a child that fills the pipe cannot block
    // forever.
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return TRUE;
}

// Finds only this process's own children that have not been reaped; any other pid fails.
HANDLE OpenProcess(DWORD /*desiredAccess*/, BOOL /*inheritHandle*/, DWORD processId) {
    std::shared_ptr<ProcessObject> child;
    {
        ChildTable& table = Children();
        std::lock_guard<std::mutex> guard(table.lock);
        auto it = table.children.find((pid_t)processId);
        if (it != table.children.end())
            child = it->second.lock();
    }
    if (!child) {
        // Signal 0 only probes: EPERM still means the pid exists. Pid 0 is excluded because kill
        // would address the caller's own group.
        bool exists = processId != 0 && (::kill((pid_t)processId, 0) == 0 || errno == EPERM);
        SetLastError(exists ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return RegisterKernelObject(child);
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    auto child = LookupProcess(process);
    if (!child)
        return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = child->ExitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    auto child = LookupProcess(process);
    // After the child has been reaped, Terminate fails with ERROR_ACCESS_DENIED.
    return child ? child->Terminate(exitCode) : FALSE;
}

DWORD GetCurrentProcessId() {
    return (DWORD)::getpid();
}

// Only the calling program (a null module) is supported.
DWORD GetModuleFileName(struct HINSTANCE__* module, LPTSTR buffer, DWORD size) {
    if (module || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char path[4096];
    // readlink writes no terminating zero, so one byte is kept free for it.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        buffer[0] = 0;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    DWORD length = (DWORD)n;
    // Example: a 10-character path with size 10 copies 9 characters and a zero, returns 9 and sets
    // ERROR_INSUFFICIENT_BUFFER; size 11 returns 10.
    if (length >= size) {
        memcpy(buffer, path, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size - 1;
    }
    memcpy(buffer, path, length);
    buffer[length] = 0;
    return length;
}

LPTSTR GetCommandLine() {
    // Points into the process-wide start state, so writes through it change what later calls
    // return.
    return Start().commandLine.data();
}

BOOL CommandLineWasHandedOver() {
    return Start().handedOver ? TRUE : FALSE;
}

// Only the program name is formatted by BuildCommandLine; the other arguments are joined as they
// are with single blanks, so an argument holding a blank is not quoted.
std::string ArgumentsJoinedWithBlanks() {
    std::vector<std::string> args = OwnArguments();
    std::string line = args.empty() ? std::string() : BuildCommandLine({args[0]});
    for (size_t i = 1; i < args.size(); ++i)
        line += " " + args[i];
    return line;
}

// Fields the starter did not hand over stay zero; lpTitle points into the start state.
void GetStartupInfo(LPSTARTUPINFO startupInfo) {
    if (!startupInfo)
        return;
    std::memset(startupInfo, 0, sizeof *startupInfo);
    startupInfo->cb = sizeof *startupInfo;
    StartState& state = Start();
    if (state.hasTitle)
        startupInfo->lpTitle = state.title.data();
    if (state.hasShow) {
        startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        startupInfo->wShowWindow = state.show;
    }
}
