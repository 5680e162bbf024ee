// The editor's command lines: whatever a log's folder, name or search text holds, the editor's split of
// the line gives back exactly the path and the one KEYWORD=value, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/EditorLaunch.h"
#include "platform/base/CommandLine.h"

TEST(EditorLaunch, EveryArgumentComesBackWholeFromTheEditorsSplit) {
    struct Case {
        const char* folder;
        const char* file;
        const char* keyword;
        const char* value;
        BOOL pathInQuotes;
        const char* line;  // the exact text where it is fixed; null: only the split is checked
    } cases[] = {
        {"/logs", "a.log", nullptr, nullptr, TRUE, "Scrivel \"/logs/a.log\""},
        {"/logs", "a.log", "GOTOLINE", "7", TRUE, "Scrivel \"/logs/a.log\" GOTOLINE=7"},
        {"/logs", "a.log", "GOTOLINE", "7", FALSE, "Scrivel /logs/a.log GOTOLINE=7"},
        {"/my logs", "b c.log", "GOTOLINE", "4", FALSE, "Scrivel \"/my logs/b c.log\" GOTOLINE=4"},
        // A name made to add options of its own.
        {"/logs", "a\" GOTOLINE=7 SEARCH_ETX=\".log", nullptr, nullptr, TRUE, nullptr},
        {"/logs", "a\" GOTOLINE=7 SEARCH_ETX=\".log", "GOTOLINE", "1", FALSE, nullptr},
        // Backslashes are ordinary in a name, also before a quote and at the end.
        {"/logs", "x\\\"y\\", "SEARCH", "t", TRUE, nullptr},
        {"/logs\\", "z\\", nullptr, nullptr, FALSE, nullptr},
        // A search text with blanks, quotes and a keyword of its own.
        {"/logs", "a.log", "SEARCH_ETX", "LOGIN \"x\" GOTOLINE=3", TRUE, nullptr},
        {"/logs", "a.log", "SEARCH_ETX", "", TRUE, "Scrivel \"/logs/a.log\" SEARCH_ETX="},
        {"/logs", "tab\there.log", "SEARCH", "a\tb", FALSE, nullptr},
    };
    for (const Case& c : cases) {
        std::string line = EditorCommandLine(c.folder, c.file, c.keyword, c.value, c.pathInQuotes).str();
        SCOPED_TRACE(line);
        if (c.line) {
            EXPECT_EQ(line, c.line);
        }
        std::vector<std::string> expected{"Scrivel", std::string(c.folder) + "/" + c.file};
        if (c.keyword)
            expected.push_back(std::string(c.keyword) + "=" + c.value);
        EXPECT_EQ(SplitCommandLine(line), expected);
    }
}
