// Fixed-width report-log lines without printf: the formats of the report logs use only "%-Ns" (padded on
// the right to N, never cut), "%s" and literal characters, and a report line is built from them many
// million times on a large log.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/DecimalText.h"
#include "platform/base/String.h"

// The first byte c in [p, end), as memchr finds it, 16 bytes a step (the last step overlapping bytes
// seen already, so that nothing outside the range is read); inline, as a log's lines are mostly a few
// dozen bytes long and a call of memchr for each cost more than its search.
[[gnu::always_inline]] inline const char* FindByte(const char* p, const char* end, char c) {
#if defined(__SSE2__)
    if (end - p >= 16) {
        const __m128i needle = _mm_set1_epi8(c);
        for (; end - p > 16; p += 16)
            if (const unsigned m =
                    (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)p), needle)))
                return p + __builtin_ctz(m);
        p = end - 16;
        const unsigned m = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)p), needle));
        return m ? p + __builtin_ctz(m) : nullptr;
    }
#endif
    for (; p < end; ++p)
        if (*p == c)
            return p;
    return nullptr;
}

// Whether any of the n bytes at p is a NUL, a word or 16 bytes a step (overlapping at the end, so that
// nothing outside them is read).
[[gnu::always_inline]] inline bool HoldsNul(const char* p, size_t n) {
    auto word = [](const char* at, auto zero) {
        decltype(zero) w;
        std::memcpy(&w, at, sizeof w);
        constexpr decltype(zero) ones = (decltype(zero))0x0101010101010101ull;
        return ((w - ones) & ~w & (ones << 7)) != 0;  // a zero byte anywhere, exactly
    };
    if (n >= 16) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        size_t i = 0;
        for (; i + 16 < n; i += 16)
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(p + i)), zero)))
                return true;
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(p + n - 16)), zero)) != 0;
#else
        return std::memchr(p, 0, n) != nullptr;
#endif
    }
    if (n >= 8)
        return word(p, uint64_t()) || word(p + n - 8, uint64_t());
    if (n >= 4)
        return word(p, uint32_t()) || word(p + n - 4, uint32_t());
    for (size_t k = 0; k < n; ++k)
        if (p[k] == '\0')
            return true;
    return false;
}

// A text as a C string reads it, and as "%s" takes it: up to its first NUL byte.
[[gnu::always_inline]] inline std::string_view UpToNul(std::string_view text) {
    if (!HoldsNul(text.data(), text.size()))  // nearly every text
        return text;
    const void* nul = std::memchr(text.data(), 0, text.size());
    return text.substr(0, (size_t)((const char*)nul - text.data()));
}

// A report-line format parsed once: literal runs and fields, so that a line is built by one resize and
// block copies. Lines come out as printf would write them, except that each "\n" is written as "\r\n",
// the bytes that a text-mode file holds. A field is taken up to its first NUL, as "%s" takes it; a field
// that is not given is empty.
class CReportLayout {
public:
    explicit CReportLayout(const char* format);

    void Append(std::string& out, std::initializer_list<std::string_view> fields) const;

    // What a format is made of, in order: onText(text) for literal bytes, onField(width, leftAligned) for
    // a "%s" field. Walked once by the layout, and by AppendReportLine for a line formatted once.
    template <class TEXT, class FIELD>
    static void Parse(const char* format, TEXT onText, FIELD onField);

private:
    struct Piece {
        uint32_t textEnd;  // the literal bytes before the field end here in m_text
        uint32_t width;
        bool left;
        bool blanks;  // the literal bytes before the field are all blanks
    };
    std::string m_text;           // every literal byte, in order
    std::vector<Piece> m_fields;  // one per field, in order
    bool m_tailBlanks = true;     // the literal bytes after the last field are all blanks
};

// Appends one line of the format with its fields, as CReportLayout does (for a format used once).
void AppendReportLine(std::string& out, const char* format, std::initializer_list<std::string_view> fields);

// "%02d:%02d:%02d" of the hours, minutes and seconds in ms (hours not limited).
void AppendHms(std::string& out, int32_t ms);
// "%02d:%02d:%02d (%d msec)" of ms.
void AppendElapsedMs(std::string& out, int32_t ms);
// Those two written at p (room for 64 bytes); they return the end.
char* PutHms(char* p, int32_t ms);
char* PutElapsedMs(char* p, int32_t ms);

// "%ld" of a number as a text.
inline CString NumberString(long value) {
    return CString(CDecimalText(value).View());
}

template <class TEXT, class FIELD>
void CReportLayout::Parse(const char* format, TEXT onText, FIELD onField) {
    for (const char* p = format; *p; ++p) {
        if (*p == '\n') {
            onText(std::string_view("\r\n"));
            continue;
        }
        if (*p != '%') {  // a run of literal characters
            const char* run = p;
            while (p[1] && p[1] != '%' && p[1] != '\n')
                ++p;
            onText(std::string_view(run, (size_t)(p - run) + 1));
            continue;
        }
        ++p;
        bool left = *p == '-';
        if (left)
            ++p;
        size_t width = 0;
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (size_t)(*p++ - '0');
        if (*p != 's') {  // the formats hold nothing else; keep the text as it stands
            if (!*p)
                break;
            onText(std::string_view(p, 1));
            continue;
        }
        onField(width, left);
    }
}
