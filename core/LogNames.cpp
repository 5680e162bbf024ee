/*
 * Answers the name questions the header declares: a case-insensitive scan for the QBroker word,
 * and a plain substring test and append for the missing-server mark.
 */
#include "core/LogNames.h"

bool NamesQBroker(std::string_view name) {
    static constexpr char kWord[] = "QBROKER";
    constexpr size_t n = sizeof kWord - 1;
    // Tries every start where the word still fits, so a name shorter than the word never enters
    // the loop and gives false.
    for (size_t i = 0; i + n <= name.size(); ++i) {
        bool same = true;
        for (size_t j = 0; j < n && same; ++j) {
            char c = name[i + j];
            // Only the name's bytes are upper-cased, since the word already is: "qBroker" matches.
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
            same = c == kWord[j];
        }
        if (same)
            return true;
    }
    return false;
}

bool NamesQBroker(const CString& name) {
    return NamesQBroker(std::string_view(name.GetString(), (size_t)name.GetLength()));
}

bool NamesQBroker(const char* name) {
    // A null pointer counts as an empty name and never matches.
    return NamesQBroker(std::string_view(name ? name : ""));
}

bool MarksMissingServer(const CString& name) {
    return name.Find(kMissingServerMark) >= 0;
}

bool MarksMissingServer(const char* name) {
    return MarksMissingServer(CString(name ? name : ""));
}

CString MissingServerName(const CString& name) {
    return name + kMissingServerMark;
}
