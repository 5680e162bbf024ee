/*
 * Checks PrintEngine's script file. Each AddFont, Text, TextRect and Line call becomes one line
 * between <START>, <PageN> and <END> lines, and LoadPage and LoadFonts parse that file back into
 * PrintObject and CFont lists. The helpers read the raw file, copy the loaded page's objects out
 * of m_Script, and test whether a path still exists. Cases cover quoting, page markers inside
 * texts, font styles and bounded sizes, one temp file per engine removed with it, a file that
 * cannot be made, and numbers under a comma locale.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/print/PrintEngine.h"
#include "platform/base/MessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {
// Reads the whole script file at the engine's current path, byte for byte.
std::string Script(const PrintEngine& engine) {
    return ReadFileBytes(engine.GetPathName().GetString());
}

// Copies each object of the loaded page in script order, so a later LoadPage cannot change what
// the test holds.
std::vector<PrintObject> Page(PrintEngine& engine) {
    std::vector<PrintObject> objects;
    for (POSITION pos = engine.m_Script.GetHeadPosition(); pos;)
        objects.push_back(*static_cast<PrintObject*>(engine.m_Script.GetNext(pos)));
    return objects;
}

bool Exists(const CString& path) {
    return std::ifstream(path.GetString()).good();
}
}  // namespace

TEST(PrintEngineTest, TextIsQuotedOnOneLineAndReadsBack) {
    PrintEngine engine;
    ASSERT_TRUE(engine.IsOpen());
    engine.Start();
    engine.AddFont("normal", "Arial", 8, 0);
    engine.SetCurrentFont("normal");
    // The quotes are doubled inside the quoted field, and CR and LF each become one blank, so "c",
    // CR LF, "d" is written on one line as "c  d".
    engine.Text(1, 2, "a \"q\", c\r\nd", "normal");
    // Alignment 3 applies only to later texts; the first text keeps 1.
    engine.SetTextAlignment(3);
    // The font name DEFAULT is written as the current font set above, normal.
    engine.Text(0.5, 0.25, "x", "DEFAULT");
    engine.TextRect(0.1, 0.2, 1.5, 0.35, "in, rect", "normal10");
    engine.Line(0.1, 0.2, 7.9, 0.2);
    engine.End();
    // Numbers carry six decimals; blank lines follow the font block and precede <END>.
    EXPECT_EQ(Script(engine),
              "<START>\n<FONT><normal,Arial,8,0>\n\n<Page1>\n"
              "<Text,1.000000,2.000000,0,0,\"a \"\"q\"\", c  d\",normal,1>\n"
              "<Text,0.500000,0.250000,0,0,\"x\",normal,3>\n"
              "<TextRect,0.100000,0.200000,1.500000,0.350000,\"in, rect\",normal10>\n"
              "<Line,0.100000,0.200000,7.900000,0.200000>\n\n<END>");

    // After End and LoadPage, the current font reads DEFAULT again.
    engine.LoadPage(1);
    auto objects = Page(engine);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].m_nType, PrintObject::kText);
    EXPECT_EQ(objects[0].m_csText, "a \"q\", c  d");
    EXPECT_EQ(objects[0].m_csFont, "normal");
    EXPECT_EQ(objects[0].m_nValue, 1);
    EXPECT_DOUBLE_EQ(objects[0].m_dX1, 1.0);
    EXPECT_DOUBLE_EQ(objects[0].m_dY1, 2.0);
    EXPECT_EQ(objects[1].m_nValue, 3);
    EXPECT_EQ(objects[2].m_nType, PrintObject::kTextRect);
    EXPECT_EQ(objects[2].m_csText, "in, rect");
    EXPECT_DOUBLE_EQ(objects[2].m_dX2, 1.5);
    EXPECT_EQ(objects[3].m_nType, PrintObject::kLine);
    EXPECT_DOUBLE_EQ(objects[3].m_dX2, 7.9);
    EXPECT_EQ(engine.GetCurrentFont(), "DEFAULT");
}

TEST(PrintEngineTest, PagesLoadOneAtATimeAndAMissingPageLeavesTheLoadedOne) {
    PrintEngine engine;
    engine.Start();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            engine.NewPage();
        // Page n gets n lines whose x1 is n, so an object count and the first x tell the pages
        // apart.
        for (int i = 0; i < page; ++i)
            engine.Line(page, i, page, i);
    }
    engine.End();
    std::string script = Script(engine);
    // The file ends with a blank line and <END>, with no newline after it.
    EXPECT_EQ(script.substr(script.size() - 7), "\n\n<END>");
    EXPECT_EQ(engine.GetPageCount(), 3);

    // Pages load out of order, each load replacing the one before.
    for (int page : {2, 3, 1}) {
        engine.LoadPage(page);
        auto objects = Page(engine);
        ASSERT_EQ((int)objects.size(), page);
        EXPECT_DOUBLE_EQ(objects[0].m_dX1, page);
    }
    // There is no page 4, so page 1 with its single line stays loaded.
    engine.LoadPage(4);
    EXPECT_EQ(Page(engine).size(), 1u);
}

// Markers and the end are whole lines only; a text holding one, or a long text of quotes, stays one object.
TEST(PrintEngineTest, TextsHoldingMarkersOrManyQuotesStayOneObject) {
    // 1023 quotes are written doubled, 2046 characters between the field's own quotes.
    const std::string quotes(1023, '"');
    const struct {
        std::string text;
        std::string readBack;
    } cases[] = {{"see <Page3> here", "see <Page3> here"},
                 {"<Page2>", "<Page2>"},
                 {"\n<END>", " <END>"},
                 {quotes, quotes},
                 {quotes + "cut", quotes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        PrintEngine engine;
        engine.Start();
        // A line follows the text on page 1 and page 2 holds one line, so a marker misread as a
        // boundary would change both counts.
        engine.Text(0, 0, c.text.c_str(), "DEFAULT");
        engine.Line(1, 1, 2, 2);
        engine.NewPage();
        engine.Line(3, 3, 4, 4);
        engine.End();
        engine.LoadPage(1);
        auto objects = Page(engine);
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(std::string(objects[0].m_csText.GetString()), c.readBack);
        EXPECT_EQ(objects[1].m_nType, PrintObject::kLine);
        engine.LoadPage(2);
        ASSERT_EQ(Page(engine).size(), 1u);
        EXPECT_DOUBLE_EQ(Page(engine)[0].m_dX1, 3.0);
    }
}

TEST(PrintEngineTest, FontsComeBackWithTheirStyles) {
    PrintEngine engine;
    engine.Start();
    // By the table below, 201 gives weight 700, 202 italic, 204 underline and 203 none of these.
    engine.AddFont("b", "Arial", 72, 201);
    engine.AddFont("i", "Arial", 36, 202);
    engine.AddFont("u", "Arial", 10, 204);
    engine.AddFont("p", "Arial", 10, 203);
    engine.End();
    engine.LoadFonts();
    // Heights are size * 1000 / 72, rounded down: 72 points give 1000, 36 give 500, 10 give 138
    // (from 138.9).
    const struct {
        const char* name;
        int height, weight;
        bool italic, underline;
    } cases[] = {{"b", 1000, 700, false, false},
                 {"i", 500, 400, true, false},
                 {"u", 138, 400, false, true},
                 {"p", 138, 400, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFont* font = engine.FindFont(c.name);
        ASSERT_NE(font, nullptr);
        LOGFONT lf{};
        ASSERT_TRUE(font->GetLogFont(&lf));
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic != 0, c.italic);
        EXPECT_EQ(lf.lfUnderline != 0, c.underline);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    }
    // Lookup is by exact name, so "B" does not find "b", and DEFAULT names no loaded font.
    EXPECT_EQ(engine.FindFont("B"), nullptr);
    EXPECT_EQ(engine.FindFont("DEFAULT"), nullptr);
}

// A printed cell is text whatever it holds: a log field or an imported cell that reads as a font line
// adds no font, and a font's size, however large in the script, keeps its height an int.
TEST(PrintEngineTest, CellTextNeverBecomesAFontAndSizesAreBounded) {
    PrintEngine engine;
    engine.Start();
    engine.AddFont("normal", "Arial", 8, 0);
    // A size of 99999999 points; the height it gets is checked below.
    engine.AddFont("huge", "Arial", 99999999, 0);
    const char* const hostile[] = {"<FONT><evil,Arial,99999999,0>", "x <FONT><evil2,Arial,12,201> y",
                                   "<FONT><evil3,Arial,12,0>\n<FONT><evil4,Arial,12,0>"};
    for (const char* text : hostile) {
        // Each string is written as both a Text and a TextRect on its own page.
        engine.Text(1, 1, text, "normal");
        engine.TextRect(1, 2, 3, 3, text, "normal");
        engine.NewPage();
    }
    engine.End();
    engine.LoadFonts();
    // Only normal and huge are fonts; no text line adds one.
    EXPECT_EQ(engine.m_FontList.GetCount(), 2);
    for (const char* name : {"evil", "evil2", "evil3", "evil4"})
        EXPECT_EQ(engine.FindFont(name), nullptr) << name;
    engine.LoadPage(1);
    ASSERT_EQ(Page(engine).size(), 2u);
    // The TextRect on page 1 keeps the whole string, font line and all.
    EXPECT_EQ(Page(engine)[1].m_csText, hostile[0]);

    CFont* huge = engine.FindFont("huge");
    ASSERT_NE(huge, nullptr);
    LOGFONT lf{};
    ASSERT_TRUE(huge->GetLogFont(&lf));
    constexpr int kTallest = 1000 * 1000 / 72;  // 1,000 points
    EXPECT_EQ(lf.lfHeight, kTallest);
    PrintFont font;
    // INT_MAX and 2147484 both pass 1000 points, and 2147484 * 1000 = 2,147,484,000 would exceed
    // INT_MAX, yet each gives 13888; INT_MIN gives 1000 / 72 = 13, one point's height.
    for (int size : {INT_MAX, INT_MIN, 2147484}) {
        font.m_nSize = size;
        EXPECT_EQ(font.Height(), size > 0 ? kTallest : 1000 / 72) << size;
    }
}

TEST(PrintEngineTest, EachEngineHasItsOwnFileGoneWithIt) {
    TempFolder folder;
    // TMPDIR points into a fresh folder, so both script files must be made there.
    ScopedEnv tmp("TMPDIR", folder.Path().c_str());
    CString first, second;
    {
        PrintEngine a, b;
        first = a.GetPathName();
        second = b.GetPathName();
        EXPECT_NE(first, second);
        EXPECT_EQ(std::string(first.GetString()).rfind(folder.Path() + "/", 0), 0u);
        a.Start();
        a.Text(0, 0, "a", "DEFAULT");
        a.End();
        b.Start();
        b.End();
        // Only a's script has a Text line, so the two files differ.
        EXPECT_NE(Script(a), Script(b));
    }
    // With both engines destroyed at the end of the block, neither file remains.
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
}

TEST(PrintEngineTest, AScriptFileThatCannotBeMadeIsReportedAndNothingIsWritten) {
    // TMPDIR names a folder that does not exist, so the script file cannot be created.
    ScopedEnv tmp("TMPDIR", "/nonexistent-folder/for/scripts");
    MessageBoxRecorder recorder;
    PrintEngine engine;
    EXPECT_FALSE(engine.IsOpen());
    // Construction reports the failure once, naming the folder.
    ASSERT_EQ(recorder.Calls().size(), 1u);
    EXPECT_NE(recorder.Calls()[0].text.Find("/nonexistent-folder/for/scripts"), -1);
    // Later calls run on the closed engine without a second box, and the path stays empty.
    engine.Start();
    engine.Text(0, 0, "a", "DEFAULT");
    engine.End();
    engine.LoadFonts();
    engine.LoadPage(1);
    EXPECT_EQ(engine.GetPathName(), "");
    EXPECT_EQ(recorder.Calls().size(), 1u);
}

// Numbers are written and read in the C locale whatever the process's locale says.
TEST(PrintEngineTest, NumbersRoundTripUnderACommaLocale) {
    // A de_DE.UTF-8 locale is built with localedef only if it is not already there, and LOCPATH
    // points the C library at it.
    std::string locales = std::string(VELTRIN_BIN_DIR) + "/../locales";
    std::string command = "mkdir -p " + locales + " && { [ -d " + locales + "/de_DE.UTF-8 ] || localedef -i de_DE -f UTF-8 " +
                          locales + "/de_DE.UTF-8 >/dev/null 2>&1; }";
    ScopedEnv path("LOCPATH", locales.c_str());
    if (std::system(command.c_str()) != 0 || !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE locale can be made here";
    // Confirms the locale really uses a comma; otherwise the test would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    PrintEngine engine;
    engine.Start();
    engine.AddFont("normal", "Arial", 8, 0);
    engine.Line(1.5, 0.25, 7.875, 9.75);
    engine.End();
    // Page and fonts are read back while the comma locale is still set.
    engine.LoadPage(1);
    engine.LoadFonts();
    // The C locale is restored before checking, so the rest of the process is unaffected.
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(Script(engine).find("<Line,1.500000,0.250000,7.875000,9.750000>"), std::string::npos);
    auto objects = Page(engine);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_DOUBLE_EQ(objects[0].m_dX1, 1.5);
    EXPECT_DOUBLE_EQ(objects[0].m_dY2, 9.75);
    EXPECT_NE(engine.FindFont("normal"), nullptr);
}
