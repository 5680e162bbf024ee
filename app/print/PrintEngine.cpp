/*
 * Writes a report's pages as a line-based text script into a temporary file and reads them back
 * one page at a time for drawing. On the writer side, Start, AddFont, the drawing calls, NewPage
 * and End collect one page's objects in memory, and WritePage turns them into lines under a
 * <PageN> marker, recording where each page's objects begin. On the reader side, LoadFonts and
 * LoadPage reread the same stream, so a flag tracks whether the stream was last read and WriteLine
 * seeks back to the end before writing again. HasPage lets a reader ask for a page not yet written
 * and has the page source lay it out. LoadPage moves the writer's unfinished objects aside so that
 * reading a page does not discard them.
 */
#include "app/print/PrintEngine.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/MessageBox.h"
#include "platform/user/User.h"

namespace {
// Longest text QuoteText keeps; characters past it are dropped, not wrapped.
constexpr int kMaxQuotedText = 1023;

// "%f" in the C locale whatever the process's locale: six decimals.
std::string Number(double value) {
    char buffer[64];
    // For example, 1.5 becomes "1.500000"; to_chars never consults the locale, so the decimal
    // point is always a dot, which ParseNumber's from_chars expects.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// Reads a field written by Number. Leading blanks and tabs are skipped, and one leading '+' is
// skipped because from_chars refuses it. A blank field, or one that does not start with a number,
// gives 0. Text after the number is ignored, so " 2.5x" yields 2.5.
double ParseNumber(const std::string& field) {
    size_t start = field.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    const char* first = field.data() + start;
    const char* last = field.data() + field.size();
    if (*first == '+')
        ++first;
    double value = 0;
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0;
    return value;
}

// A blank field gives 0, and so does a field that strtoll cannot read; out-of-range digits
// saturate at LLONG_MIN or LLONG_MAX.
long long ParseLong(const std::string& field) {
    size_t start = field.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    return std::strtoll(field.c_str() + start, nullptr, 10);
}

// Narrowed by clamping, so "9999999999" gives INT_MAX rather than a wrapped value.
int ParseInt(const std::string& field) {
    return (int)std::clamp<long long>(ParseLong(field), INT_MIN, INT_MAX);
}

// Fields separated by commas outside double quotes.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : text) {
        // The quote stays in the field for UnquoteText to strip; a doubled quote toggles twice, so
        // commas inside quoted text stay protected. For example, Text,1,2,"a, b",F gives five
        // fields, the fourth being "a, b" with its quotes.
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is pushed after the loop, so an empty text gives one empty field and LoadPage
    // can always read fields[0].
    fields.push_back(field);
    return fields;
}

// One whole line without its end (CR LF or LF); false at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    // Returns true whenever any character was read: an empty line between two newlines counts as a
    // line, and so does a last line with no newline.
    while ((c = getc_unlocked(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line += (char)c;
    }
    // Only one trailing CR is removed, so a file with CR LF endings reads the same as one with LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// The same text WritePage writes on a line of its own, e.g. page 3 gives "<Page3>", so LoadPage
// can compare whole lines.
std::string PageMarker(int page) {
    return "<Page" + std::to_string(page) + ">";
}

// Maps the first field of an object line to its PrintObject type; an unknown word gives 0, which
// DrawPage does not draw.
int TypeOf(const std::string& word) {
    static const struct {
        const char* word;
        int type;
    } types[] = {{"Text", PrintObject::kText},         {"FillRect", PrintObject::kFillRect},
                 {"Rect", PrintObject::kRect},         {"Line", PrintObject::kLine},
                 {"TextRect", PrintObject::kTextRect}, {"Bitmap", PrintObject::kBitmap}};
    for (const auto& t : types)
        if (word == t.word)
            return t.type;
    return 0;
}
}  // namespace

// Any earlier platform font is deleted first, so a second call replaces it. Height is in
// thousandths of an inch, e.g. 12 points gives 12 × 1000 / 72 = 166. The style is compared for
// equality, so only one of bold, italic and underline applies.
BOOL PrintFont::CreatePlatformFont() {
    m_Font.DeleteObject();
    return m_Font.CreateFont(Height(), 0, 0, 0, m_nStyle == kBold ? FW_BOLD : FW_NORMAL, m_nStyle == kItalic,
                             m_nStyle == kUnderline, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, m_csFace);
}

void CScript::DeleteAll() {
    // The list holds untyped pointers, so each is cast back before delete; RemoveAll then drops
    // the freed entries.
    for (POSITION pos = GetHeadPosition(); pos;)
        delete static_cast<PrintObject*>(GetNext(pos));
    RemoveAll();
}

void FontList::DeleteAll() {
    // Same as CScript::DeleteAll, for fonts.
    for (POSITION pos = GetHeadPosition(); pos;)
        delete static_cast<PrintFont*>(GetNext(pos));
    RemoveAll();
}

PrintEngine::PrintEngine() {
    // A file of its own for every engine: two requests at once never share a script.
    const char* folder = std::getenv("TMPDIR");
    // TMPDIR is used when set and non-empty, otherwise /tmp.
    std::string pattern = (folder && *folder) ? folder : "/tmp";
    // Trailing slashes are trimmed, except a lone '/', so "/tmp/" gives
    // "/tmp/veltrin-print-XXXXXX" without a double slash.
    while (pattern.size() > 1 && pattern.back() == '/')
        pattern.pop_back();
    pattern += "/veltrin-print-XXXXXX";
    // mkstemp creates the file exclusively and replaces XXXXXX in the string itself, so pattern
    // then holds the real path.
    int fd = ::mkstemp(pattern.data());
    // On failure the engine keeps no file: m_pFile stays null and m_csPath is emptied, so IsOpen
    // is FALSE and the writer and reader calls that touch the file return early.
    if (fd < 0) {
        int error = errno;
        m_csPath = pattern.c_str();
        // EACCES is reported as access denied; any other error is reported as a bad path.
        CFileException exception(error == EACCES ? CFileException::accessDenied : CFileException::badPath, error,
                                 m_csPath);
        exception.ReportError();
        m_csPath.Empty();
        return;
    }
    // A "w+" stream on the descriptor both writes and reads the same file.
    m_pFile = ::fdopen(fd, "w+");
    // Without a stream, the descriptor is closed and the file removed, so nothing is left behind.
    if (!m_pFile) {
        ::close(fd);
        ::unlink(pattern.c_str());
        CFileException(CFileException::genericException, errno, pattern.c_str()).ReportError();
        return;
    }
    m_csPath = pattern.c_str();
}

// Object lists and fonts are freed first; the file is removed only when it was opened, because
// only then does m_csPath name it.
PrintEngine::~PrintEngine() {
    m_Script.DeleteAll();
    m_WriterAside.DeleteAll();
    m_FontList.DeleteAll();
    if (m_pFile) {
        std::fclose(m_pFile);
        ::unlink(m_csPath);
    }
}

void PrintEngine::WriteLine(const CString& line) {
    if (!m_pFile)
        return;
    if (m_bReadLast) {  // a stream read from is positioned before it is written to
        std::fseek(m_pFile, 0, SEEK_END);
        m_bReadLast = false;
    }
    // Exactly GetLength bytes are written, so callers supply their own newlines.
    std::fwrite(line.GetString(), 1, line.GetLength(), m_pFile);
}

// A page past those written is laid out only when the script has not ended, a source exists and no
// layout is already running. That last guard stops a nested HasPage call made while the source
// writes pages. For example, with 2 pages written, HasPage(4) calls the source once and then
// answers whether the count reached 4.
BOOL PrintEngine::HasPage(int page) {
    if (page < 1)
        return FALSE;
    if (page > m_nPageCount && !m_bEnded && m_fnPageSource && !m_bLayingOut) {
        m_bLayingOut = TRUE;
        // The source's answer is not used here; the page count it leaves decides.
        m_fnPageSource(page);
        m_bLayingOut = FALSE;
    }
    return page <= m_nPageCount;
}

void PrintEngine::Start() {
    // All writer and page state is reset before the file is touched, so even an engine without a
    // file starts a fresh script.
    m_Script.DeleteAll();
    m_WriterAside.DeleteAll();
    m_bWriterAside = FALSE;
    m_bEnded = FALSE;
    m_nPage = 1;
    m_nPageCount = 0;
    m_pageOffsets.clear();
    if (!m_pFile)
        return;
    // Flushed before truncating, so buffered bytes are not written later at the old position.
    std::fflush(m_pFile);
    m_bReadLast = false;
    // If truncation fails, no start mark is written.
    if (::ftruncate(::fileno(m_pFile), 0) != 0)
        return;
    std::rewind(m_pFile);
    WriteLine("<START>\n");
}

void PrintEngine::AddFont(LPCTSTR name, LPCTSTR face, int size, UINT style) {
    // The writer's list keeps the font without a platform font; LoadFonts builds those from the
    // <FONT> line. Only font lines before the first page marker are read back. The size is clamped
    // first, e.g. 0 becomes 1 and 5000 becomes 1000.
    auto* font = new PrintFont;
    font->m_csName = name;
    font->m_csFace = face;
    font->m_nSize = PrintFont::BoundSize(size);
    font->m_nStyle = style;
    m_FontList.AddTail(font);
    CString line;
    line.Format("<FONT><%s,%s,%d,%u>\n", name, face, font->m_nSize, style);
    WriteLine(line);
}

void PrintEngine::AddObject(int type, double x1, double y1, double x2, double y2, LPCTSTR text, LPCTSTR font,
                            int value) {
    auto* object = new PrintObject;
    object->m_nType = type;
    object->m_dX1 = x1;
    object->m_dY1 = y1;
    object->m_dX2 = x2;
    object->m_dY2 = y2;
    // Null text or font is stored as an empty string.
    object->m_csText = text ? text : "";
    object->m_csFont = font ? font : "";
    object->m_nValue = value;
    // Writing() sends the object to the aside list once a page has been read back, so the page
    // shown is not changed.
    Writing().AddTail(object);
}

void PrintEngine::Text(double x, double y, LPCTSTR text, LPCTSTR font) {
    CString name = font ? font : "";
    // "DEFAULT" resolves to the current font now, and the alignment is captured now, so later
    // SetCurrentFont or SetTextAlignment calls do not change earlier texts.
    if (name == "DEFAULT")
        name = m_csCurrentFont;
    AddObject(PrintObject::kText, x, y, 0, 0, text, name, m_nTextAlign);
}

void PrintEngine::TextRect(double left, double top, double right, double bottom, LPCTSTR text, LPCTSTR font) {
    AddObject(PrintObject::kTextRect, left, top, right, bottom, text, font, 0);
}

void PrintEngine::Line(double x1, double y1, double x2, double y2) {
    AddObject(PrintObject::kLine, x1, y1, x2, y2, nullptr, nullptr, 0);
}

void PrintEngine::NewPage() {
    // The page is written, its objects are freed and the number advances, so the next page starts
    // empty.
    WritePage();
    Writing().DeleteAll();
    ++m_nPage;
}

void PrintEngine::End() {
    // The last page is written even when it has no objects. After m_bEnded is set, HasPage never
    // asks the source for more pages.
    WritePage();
    WriteLine("\n<END>");
    if (m_pFile)
        std::fflush(m_pFile);
    m_bEnded = TRUE;
}

CString PrintEngine::QuoteText(const CString& text) {
    std::string quoted = "\"";
    // Truncation to 1,023 characters happens before quoting, so doubled quotes can make the field
    // longer.
    int length = std::min(text.GetLength(), kMaxQuotedText);
    // For example, say "hi" followed by a newline becomes "say ""hi"" " with its outer quotes.
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n')
            c = ' ';
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return CString(quoted.c_str());
}

CString PrintEngine::UnquoteText(const CString& field) {
    std::string text(field.GetString(), field.GetLength());
    // Outer quotes are removed only when both are present, e.g. "a ""b""" becomes a "b".
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        // The second quote of a pair is skipped.
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"')
            ++i;
    }
    return CString(result.c_str());
}

void PrintEngine::WritePage() {
    CString marker;
    // The newline before the marker leaves an empty line that LoadPage treats as the end of the
    // previous page.
    marker.Format("\n<Page%d>\n", m_nPage);
    WriteLine(marker);
    // m_nPage ≥ 1 keeps the index m_nPage - 1 valid. Pages skipped are filled with -1, so LoadPage
    // scans for their markers instead.
    if (m_pFile && m_nPage >= 1) {
        if ((int)m_pageOffsets.size() < m_nPage)
            m_pageOffsets.resize(m_nPage, -1);
        // WriteLine has just written at the end, so this is where the page's first object line
        // will start.
        m_pageOffsets[m_nPage - 1] = std::ftell(m_pFile);
    }
    CScript& objects = Writing();
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        const auto* o = static_cast<const PrintObject*>(objects.GetNext(pos));
        std::string line;
        // Appends ",value" for the first count coordinates.
        auto corners = [&](int count) {
            double values[4] = {o->m_dX1, o->m_dY1, o->m_dX2, o->m_dY2};
            for (int i = 0; i < count; ++i)
                line += "," + Number(values[i]);
        };
        switch (o->m_nType) {
        case PrintObject::kText:
            line = "<Text";
            corners(2);
            // The zeros fill the second corner, so LoadPage finds text, font and alignment in the
            // same field positions as for a TextRect.
            line += ",0,0,";
            line += QuoteText(o->m_csText).GetString();
            line += ",";
            line += o->m_csFont.GetString();
            line += "," + std::to_string(o->m_nValue) + ">\n";
            break;
        case PrintObject::kTextRect:
            line = "<TextRect";
            corners(4);
            line += ",";
            line += QuoteText(o->m_csText).GetString();
            line += ",";
            line += o->m_csFont.GetString();
            line += ">\n";
            break;
        case PrintObject::kRect:
        case PrintObject::kFillRect:
        case PrintObject::kLine:
            line = o->m_nType == PrintObject::kRect ? "<Rect" : o->m_nType == PrintObject::kFillRect ? "<FillRect" : "<Line";
            corners(4);
            line += ">\n";
            break;
        case PrintObject::kBitmap:
            line = "<Bitmap";
            corners(2);
            // Empty text and font fields put the resource id in the value position that LoadPage
            // reads.
            line += ",0,0,,," + std::to_string(o->m_nValue) + ">\n";
            break;
        default:
            continue;  // not a drawing object
        }
        WriteLine(line.c_str());
    }
    // Counted once its objects are in the file: a reader never sees a page in part.
    m_nPageCount = std::max(m_nPageCount, m_nPage);
}

// A beep, then a message box.
void PrintEngine::ReportFileException() {
    ::MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox("File exception");
}

void PrintEngine::LoadFonts() {
    if (!m_pFile)
        return;
    // Flushed so the written lines are in the file before the same stream is read.
    std::fflush(m_pFile);
    std::rewind(m_pFile);
    // The next WriteLine will seek back to the end before writing.
    m_bReadLast = true;
    // The fonts are made again from the file: the writer's list has no platform fonts. Font lines are
    // whole lines of the script's head, before its first page: a drawing object's line starts with its
    // type, so no text of a page can be taken for a font.
    m_FontList.DeleteAll();
    static const std::string kFont = "<FONT><";
    std::string line;
    while (ReadLine(m_pFile, line)) {
        if (line.rfind("<Page", 0) == 0 || line == "<END>")
            break;
        if (line.rfind(kFont, 0) != 0)
            continue;
        // The body runs from after "<FONT><" to the last '>', e.g. "<FONT><Title,Arial,14,201>"
        // gives "Title,Arial,14,201". A line with no later '>' gives an empty body.
        size_t end = line.rfind('>');
        std::string body = line.substr(kFont.size(), end > kFont.size() ? end - kFont.size() : 0);
        std::vector<std::string> fields;
        size_t from = 0;
        // A plain comma split with no quote handling, unlike object lines.
        for (size_t comma; (comma = body.find(',', from)) != std::string::npos; from = comma + 1)
            fields.push_back(body.substr(from, comma - from));
        fields.push_back(body.substr(from));
        // Lines with fewer than four fields are skipped.
        if (fields.size() < 4)
            continue;
        auto* font = new PrintFont;
        font->m_csName = fields[0].c_str();
        font->m_csFace = fields[1].c_str();
        font->m_nSize = PrintFont::BoundSize(ParseLong(fields[2]));
        font->m_nStyle = (UINT)ParseLong(fields[3]);
        // FindFont answers null for a font whose platform font was not made.
        font->CreatePlatformFont();
        m_FontList.AddTail(font);
    }
    // A read error is reported once, after the loop, and the error flag is cleared so later reads
    // start clean.
    if (std::ferror(m_pFile)) {
        std::clearerr(m_pFile);
        ReportFileException();
    }
}

void PrintEngine::LoadPage(int page) {
    if (!m_pFile)
        return;
    // Lays the page out when it is not written yet; the search below decides whether it exists.
    HasPage(page);
    std::fflush(m_pFile);
    m_bReadLast = true;
    // Markers count only as whole lines: a text that holds one is inside an object line.
    const std::string marker = PageMarker(page), next = PageMarker(page + 1);
    std::string line;
    bool found = false;
    // With a recorded offset, the reader seeks straight to the first object line; otherwise it
    // scans from the start for a marker line.
    if (page >= 1 && page <= (int)m_pageOffsets.size() && m_pageOffsets[page - 1] >= 0) {
        found = std::fseek(m_pFile, m_pageOffsets[page - 1], SEEK_SET) == 0;
    } else {
        std::rewind(m_pFile);
        while (ReadLine(m_pFile, line))
            if (line == marker) {
                found = true;
                break;
            }
    }
    // If the page is not found, m_Script keeps the page loaded before.
    if (!found) {
        if (std::ferror(m_pFile)) {
            std::clearerr(m_pFile);
            ReportFileException();
        }
        return;
    }
    if (!m_bEnded && !m_bWriterAside) {
        // The writer's page in the making goes aside; the page read takes the page list.
        for (POSITION pos = m_Script.GetHeadPosition(); pos;)
            m_WriterAside.AddTail(m_Script.GetNext(pos));
        m_Script.RemoveAll();
        m_bWriterAside = TRUE;
    }
    if (m_bEnded)  // the writer's current font stays while it writes
        m_csCurrentFont = "DEFAULT";
    // Frees the page loaded before; when the writer's objects were just moved aside, the list is
    // already empty.
    m_Script.DeleteAll();
    while (ReadLine(m_pFile, line)) {
        size_t last = line.rfind('>');
        // The empty line WritePage puts before each marker has no '>', so it ends the page as
        // well; for the last page, the empty line before <END> does.
        if (line == next || last == std::string::npos)
            break;
        // The text between the leading '<' and the last '>' is split. For example,
        // <Line,0.000000,1.000000,2.000000,1.000000> gives the type and four corners, and text,
        // font and value keep their defaults.
        std::vector<std::string> fields = SplitFields(last > 1 ? line.substr(1, last - 1) : std::string());
        auto* object = new PrintObject;
        object->m_nType = TypeOf(fields[0]);
        double* corners[4] = {&object->m_dX1, &object->m_dY1, &object->m_dX2, &object->m_dY2};
        size_t i = 1;
        for (double* corner : corners)
            *corner = i < fields.size() ? ParseNumber(fields[i++]) : 0;
        if (i < fields.size())
            object->m_csText = UnquoteText(fields[i++].c_str());
        if (i < fields.size())
            object->m_csFont = fields[i++].c_str();
        if (i < fields.size())
            object->m_nValue = ParseInt(fields[i++]);
        m_Script.AddTail(object);
    }
    if (std::ferror(m_pFile)) {
        std::clearerr(m_pFile);
        ReportFileException();
    }
}

// The first font with the name wins. The answer is null when no font has the name or its platform
// font was not made, and DrawPage then uses the view's own font.
CFont* PrintEngine::FindFont(LPCTSTR name) {
    for (POSITION pos = m_FontList.GetHeadPosition(); pos;) {
        auto* font = static_cast<PrintFont*>(m_FontList.GetNext(pos));
        if (font->m_csName == name)
            return font->m_Font.GetSafeHandle() ? &font->m_Font : nullptr;
    }
    return nullptr;
}
