#include "analysis/LineTokens.h"

#include <algorithm>
#include <cstdint>

#include "analysis/ExpandedLine.h"

// 64 bytes a block: the block's token bytes and whether the byte before the block was one give where
// tokens start and end, taken in order from the bits. kCount: the number of delimiters when known (the
// mask is then a few compares), 0 for any.
template <size_t kCount>
int CLineTokens::SplitBy(std::string_view line, std::string_view delimiters, int limit) {
    const std::string_view set = kCount ? std::string_view(delimiters.data(), kCount) : delimiters;
    const size_t n = line.size();
    uint64_t before = 0;  // 1 when the byte before the block belongs to a token
    bool open = false;    // a token has started and not ended
    size_t start = 0;
    int count = 0;
    for (size_t base = 0; base < n; base += 64) {
        const size_t valid = std::min<size_t>(64, n - base);
        const uint64_t inLine = valid == 64 ? ~0ull : (1ull << valid) - 1;
        const uint64_t token = ~ByteMask64(line, base, set) & inLine;
        const uint64_t shifted = token << 1 | before;
        uint64_t starts = token & ~shifted;
        uint64_t ends = ~token & shifted & inLine;  // the byte after a token's last
        // The token that began in an earlier block ends first.
        if (open && ends) {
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

int CLineTokens::Split(std::string_view line, std::string_view delimiters, int limit) {
    m_line = line;
    m_count = 0;
    limit = std::min(limit, kMaxTokens);
    if (limit <= 0)
        return 0;
    switch (delimiters.size()) {
        case 1:
            return SplitBy<1>(line, delimiters, limit);
        case 2:
            return SplitBy<2>(line, delimiters, limit);
        default:
            return SplitBy<0>(line, delimiters, limit);
    }
}
