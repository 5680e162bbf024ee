// "%ld" of a number in a buffer of its own, its length known: a row's number cells without printf and
// without measuring the text again.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The number of digits of "%lu" of a value: from its bit length, without a division a digit (the list's
// widening asks it for two cells of every row).
inline size_t DecimalDigits(unsigned long value) {
    static constexpr unsigned long kPowers[20] = {1ul,
                                                  10ul,
                                                  100ul,
                                                  1000ul,
                                                  10000ul,
                                                  100000ul,
                                                  1000000ul,
                                                  10000000ul,
                                                  100000000ul,
                                                  1000000000ul,
                                                  10000000000ul,
                                                  100000000000ul,
                                                  1000000000000ul,
                                                  10000000000000ul,
                                                  100000000000000ul,
                                                  1000000000000000ul,
                                                  10000000000000000ul,
                                                  100000000000000000ul,
                                                  1000000000000000000ul,
                                                  10000000000000000000ul};
    static_assert(sizeof(unsigned long) == 8, "twenty digits at most");
    // 1233 / 4096 is just under log10(2): a value of `bits` bits has `guess` digits, or one more once it
    // reaches 10^guess. Its lowest bit set changes neither (0 counts as 1, and every power of ten past 1
    // is even).
    const unsigned long odd = value | 1;
    const unsigned guess = ((64u - (unsigned)__builtin_clzl(odd)) * 1233u) >> 12;
    return (size_t)guess + (odd >= kPowers[guess] ? 1 : 0);
}

// "%ld" of a value written at p, which has room for 24 bytes (the bytes after the digits may be
// written too); gives the end. A value from 100 to 99,999,999 (every record and line number, most
// milliseconds) takes its eight digits at once, two a table look-up, and drops the leading zeros: half
// of std::to_chars's instructions; one under 100 is one look-up. Others go to std::to_chars.
inline char* PutDecimal(char* p, long value) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if ((unsigned long)value < 100000000ul) {
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        auto pair = [](uint32_t two) {
            uint16_t bytes;
            std::memcpy(&bytes, kPairs + 2 * two, 2);
            return (uint64_t)bytes;
        };
        const uint32_t v = (uint32_t)value;
        if (v < 100) {  // the hours, minutes and seconds of a time, small counts
            if (v < 10) {
                *p = (char)('0' + v);
                return p + 1;
            }
            std::memcpy(p, kPairs + 2 * v, 2);
            return p + 2;
        }
        const uint32_t high = v / 10000, low = v - high * 10000;
        // The first digit in the lowest byte.
        uint64_t digits = pair(high / 100) | pair(high % 100) << 16 | pair(low / 100) << 32 |
                          pair(low % 100) << 48;
        // Leading zeros are the low bytes that equal '0'; the last digit always stays.
        const uint64_t nonZero = (digits ^ 0x3030303030303030ull) | (1ull << 56);
        const unsigned zeros = (unsigned)__builtin_ctzll(nonZero) / 8;
        digits >>= zeros * 8;
        std::memcpy(p, &digits, 8);
        return p + (8 - zeros);
    }
#endif
    return std::to_chars(p, p + 24, value).ptr;
}

class CDecimalText {
public:
    CDecimalText() { Set(0); }
    explicit CDecimalText(long value) { Set(value); }
    void Set(long value) {
        char* end = PutDecimal(m_buf, value);
        *end = '\0';
        m_size = (unsigned char)(end - m_buf);
    }
    std::string_view View() const { return {m_buf, m_size}; }
    const char* c_str() const { return m_buf; }

private:
    char m_buf[24];
    unsigned char m_size;  // a length, not a pointer: a copy stays valid
};
