#include "analysis/LineTokens.h"

#include <algorithm>
#include <cstdint>

#include "analysis/ExpandedLine.h"

// One delimiter (most callers' blank), 64 bytes a block: the block's token bytes and whether the byte
// before the block was one give where tokens start and end, taken in order from the bits.
int CLineTokens::SplitOn(std::string_view line, char delimiter, int limit) {
    const size_t n = line.size();
    uint64_t before = 0;  // 1 when the byte before the block belongs to a token
    bool open = false;    // a token has started and not ended
    size_t start = 0;
    int count = 0;
    for (size_t base = 0; base < n; base += 64) {
        const size_t valid = std::min<size_t>(64, n - base);
        const uint64_t inLine = valid == 64 ? ~0ull : (1ull << valid) - 1;
        const uint64_t token = ~ByteMask64(line, base, std::string_view(&delimiter, 1)) & inLine;
        const uint64_t shifted = token << 1 | before;
        uint64_t starts = token & ~shifted;
        uint64_t ends = ~token & shifted & inLine;  // the byte after a token's last
        if (open && ends) {  // the token that began in an earlier block
            m_start[count] = start;
            m_length[count] = base + (size_t)__builtin_ctzll(ends) - start;
            ends &= ends - 1;
            open = false;
            if (++count == limit)
                break;
        }
        // Starts and ends alternate: each start's end is the next end, unless the token runs on.
        for (; !open && starts; starts &= starts - 1) {
            start = base + (size_t)__builtin_ctzll(starts);
            if (!ends) {
                open = true;
                break;
            }
            m_start[count] = start;
            m_length[count] = base + (size_t)__builtin_ctzll(ends) - start;
            ends &= ends - 1;
            if (++count == limit)
                break;
        }
        if (count == limit)
            break;
        before = token >> 63;
    }
    if (open && count < limit) {  // a token that ends with the line
        m_start[count] = start;
        m_length[count] = n - start;
        ++count;
    }
    m_count = count;
    return count;
}

// 64 bytes at a time: a mask of the token bytes, and the tokens' edges found from its bits.
int CLineTokens::Split(std::string_view line, std::string_view delimiters, int limit) {
    m_line = line;
    m_count = 0;
    limit = std::min(limit, kMaxTokens);
    if (limit <= 0)
        return 0;
    if (delimiters.size() == 1)
        return SplitOn(line, delimiters[0], limit);
    const size_t n = line.size();
    bool inToken = false;
    size_t start = 0;
    for (size_t base = 0; base < n && m_count < limit; base += 64) {
        const size_t valid = std::min<size_t>(64, n - base);
        const uint64_t token =
            ~ByteMask64(line, base, delimiters) & (valid == 64 ? ~0ull : (1ull << valid) - 1);
        unsigned pos = 0;
        while (pos < 64) {
            if (!inToken) {
                const uint64_t first = token & (~0ull << pos);
                if (!first)
                    break;
                pos = (unsigned)__builtin_ctzll(first);
                start = base + pos;
                inToken = true;
            }
            const uint64_t after = ~token & (~0ull << pos);
            if (!after)
                break;  // the token goes on into the next block
            pos = (unsigned)__builtin_ctzll(after);
            m_start[m_count] = start;
            m_length[m_count] = base + pos - start;
            inToken = false;
            if (++m_count == limit)
                return m_count;
        }
    }
    if (inToken && m_count < limit) {  // a token that ends with the line
        m_start[m_count] = start;
        m_length[m_count] = n - start;
        ++m_count;
    }
    return m_count;
}
