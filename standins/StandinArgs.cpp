#include "standins/StandinArgs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/MessageBox.h"
#include "platform/display/DisplayFactory.h"
#include "platform/user/MessageBoxDialog.h"

extern char** environ;

namespace {
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    // strncasecmp ignores ASCII case, so sEaRcH= matches too.
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// Only ASCII letters are lowered; other bytes are kept as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return s;
}

// Blanks are trimmed before one pair of surrounding double quotes is removed, e.g. a quoted "a b"
// with spaces around it gives a b.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    std::string t = s.substr(b, e - b + 1);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
        t = t.substr(1, t.size() - 2);
    return t;
}

// Starts the program found on PATH with the current environment and waits for it. -1 means it
// could not start; death by a signal counts as exit code 1.
int Run(const std::vector<std::string>& argv) {
    std::vector<char*> raw;
    for (const std::string& a : argv)
        raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0)
        return -1;
    int status = 0;
    // waitpid is retried until it succeeds, e.g. after an interrupted wait.
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
}  // namespace

// Arguments are read left to right: the first word not starting with - is the file, and GOTOLINE=
// (when allowed) gives a line. SEARCH= takes all that follows and ends the parse.
StandinArgs ParseStandinArgs(const std::vector<std::string>& args, bool allowGoto, bool allowSearchEtx) {
    StandinArgs result;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const char* key = nullptr;
        if (StartsWithNoCase(a, "SEARCH="))
            key = "SEARCH=";
        else if (allowSearchEtx && StartsWithNoCase(a, "SEARCH_ETX="))
            key = "SEARCH_ETX=";
        if (key) {
            // The text is handed over unquoted: the words after it are part of it.
            result.search = a.substr(std::strlen(key));
            // E.g. the words SEARCH=foo and bar give the text "foo bar".
            for (++i; i < args.size(); ++i)
                result.search += " " + args[i];
            result.hasSearch = true;
            break;
        }
        if (allowGoto && StartsWithNoCase(a, "GOTOLINE=")) {
            char* end = nullptr;
            std::string value = a.substr(9);
            long line = std::strtol(value.c_str(), &end, 10);
            // strtol must consume the whole value, so an empty value or one like 12x is an error.
            if (value.empty() || *end != '\0' || line < 0) {
                result.error = "bad line number: " + value;
                return result;
            }
            result.gotoLine = line;
        } else if (result.file.empty() && !a.empty() && a[0] != '-') {
            result.file = a;
        } else {
            result.error = "unexpected argument: " + a;
            return result;
        }
    }
    if (result.file.empty() && result.error.empty())
        result.error = "no file named";
    return result;
}

// Splits at the first && and then at the first || in what remains. Returns the 1-based number of
// the first line that holds any term, ignoring ASCII case, or 0 when the file cannot be read or no
// term occurs. E.g. "Foo && bar" finds the first line with foo or with bar.
long FindLineOf(const std::string& file, const std::string& text) {
    std::vector<std::string> terms;
    std::string rest = text;
    for (const char* op : {"&&", "||"}) {
        size_t at = rest.find(op);
        if (at != std::string::npos) {
            terms.push_back(Lower(Trim(rest.substr(0, at))));
            rest = rest.substr(at + 2);
        }
    }
    terms.push_back(Lower(Trim(rest)));
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return 0;
    std::string line;
    for (long number = 1; std::getline(in, line); ++number) {
        std::string lower = Lower(line);
        for (const std::string& term : terms)
            if (!term.empty() && lower.find(term) != std::string::npos)
                return number;
    }
    return 0;
}

int OpenInEditor(const std::string& program, const std::string& file, long line, bool* byOpener,
                 const std::string& shownAs) {
    // *byOpener tells the caller that xdg-open handled the file, since the program it starts may
    // read the file after xdg-open returns.
    if (byOpener)
        *byOpener = false;
    std::vector<std::string> tried;
    for (const char* var : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) {
            tried.push_back(std::string("$") + var + " is not set");
            continue;
        }
        // The variable may hold options ("code -w"): split at blanks, never through a shell.
        std::vector<std::string> argv;
        std::istringstream words(value);
        for (std::string w; words >> w;)
            argv.push_back(w);
        if (argv.empty()) {
            tried.push_back(std::string("$") + var + " is blank");
            continue;
        }
        // +N, the usual editor option for opening at a line, goes before the file.
        if (line > 0)
            argv.push_back("+" + std::to_string(line));
        argv.push_back(file);
        int rc = Run(argv);
        // Once the editor has started, its own exit code is returned; only a failure to start
        // moves on to the next choice.
        if (rc >= 0)
            return rc;
        tried.push_back(std::string("$") + var + " (" + argv[0] + ") could not be started");
    }
    int rc = Run({"xdg-open", file});
    if (rc == 0) {
        if (byOpener)
            *byOpener = true;
        return 0;
    }
    tried.push_back(rc < 0 ? "xdg-open is not on PATH"
                           : "xdg-open found no program to open it (exit code " + std::to_string(rc) + ")");
    // The text lists each reason in the order tried, on standard error and in the box.
    std::string text = "No editor could open\n" + (shownAs.empty() ? file : shownAs) + "\n\nTried:";
    for (const std::string& t : tried)
        text += "\n- " + t;
    // xdg-open that ran and failed is there already: what it lacks is a program for this kind of file.
    text += rc < 0 ? "\n\nSet VISUAL or EDITOR to an editor, or install xdg-utils."
                   : "\n\nSet VISUAL or EDITOR to an editor, or give xdg-open a program for this kind of file.";
    std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
    // The box belongs to no window of the program that started this one: it comes to the front and stays
    // above, or it could wait unseen behind that program's frame.
    PlatformMessageBox(nullptr, text.c_str(), program.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST);
    return 1;
}

// The dialog presenter is installed only when the environment names the sdl display and that
// display comes up.
void ShowMessagesOnTheDesktop() {
    // Without a desktop the message stays on standard error.
    if (DisplayNameFromEnvironment() == "sdl" && InitDisplayFromEnvironment() == "sdl")
        InstallMessageBoxDialogPresenter();
}
