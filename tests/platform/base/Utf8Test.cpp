#include <gtest/gtest.h>

#include <string>

#include "platform/base/Utf8.h"

// What the fonts are given for a text of bytes: each valid UTF-8 character as it is, each other byte as
// the Windows-1252 character it stands for, so a log written in Latin-1, in UTF-8 or in both reads right.
TEST(TextAsUtf8, ValidCharactersStayAndEveryOtherByteIsWindows1252) {
    struct Case {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"Latin-1", "caf\xE9", "caf\xC3\xA9"},
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"both in one line", "caf\xC3\xA9 caf\xE9", "caf\xC3\xA9 caf\xC3\xA9"},
        {"0x80-0x9F by the table", "\x80\x85\x92\x9F", "\xE2\x82\xAC\xE2\x80\xA6\xE2\x80\x99\xC5\xB8"},
        {"undefined ones as their code point", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"a lead byte cut off at the end", "ab\xC3", "ab\xC3\x83"},
        {"a lead byte before a plain one", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"a stray continuation byte", "\xA9x", "\xC2\xA9x"},
        {"overlong and surrogate forms are bytes", "\xC0\xAF\xED\xA0\x80",
         "\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextAsUtf8(c.in), c.out) << c.what;
}
