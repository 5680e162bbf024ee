// Records of a text-keyed set found again by their text through a cheap hash, for a pass that looks up
// the same few texts millions of times (a log's SQL statements). It holds pointers into the set: they
// stay valid while no record is removed or replaced, which the pass sees to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// A hash of the bytes, four words a round in four independent lanes: a statement of a hundred bytes
// takes a few rounds of multiplies that overlap, not a chain of them.
inline uint64_t TextHash(std::string_view text) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    const char* p = text.data();
    size_t n = text.size();
    auto load = [](const char* at) {
        uint64_t w;
        std::memcpy(&w, at, 8);
        return w;
    };
    auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * kMul;
        return h ^ (h >> 31);
    };
    uint64_t a = n, b = ~n, c = n * kMul, d = 0x2545F4914F6CDD1Dull;
    for (; n >= 32; p += 32, n -= 32) {
        a = mix(a, load(p));
        b = mix(b, load(p + 8));
        c = mix(c, load(p + 16));
        d = mix(d, load(p + 24));
    }
    for (; n >= 8; p += 8, n -= 8)
        a = mix(a, load(p));
    if (n > 0) {
        uint64_t w = 0;
        if (text.size() >= 8) {
            w = load(text.data() + text.size() - 8);  // the last 8 bytes, overlapping the words before
        } else {
            std::memcpy(&w, p, n);
        }
        b = mix(b, w);
    }
    return mix(mix(a, b), mix(c, d) + 1);
}

template <class RECORD>
class CTextIndex {
public:
    // The record indexed under the text (whose hash is given), or null.
    RECORD* Find(std::string_view text, uint64_t hash) const {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = (size_t)hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (!s.record)
                return nullptr;
            if (s.hash == hash && s.size == text.size() && std::memcmp(s.text, text.data(), text.size()) == 0)
                return s.record;
        }
    }
    // Indexes the record under the text; `text` must stay where it is as long as the record (it is the
    // record's own key text).
    void Add(std::string_view text, uint64_t hash, RECORD* record) {
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        Put({hash, text.data(), text.size(), record});
        ++m_count;
    }

    // How many records are indexed.
    size_t Count() const { return m_count; }
    // Forgets every record; the room stays.
    void Clear() {
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_count = 0;
    }

private:
    struct Slot {
        uint64_t hash = 0;
        const char* text = nullptr;
        size_t size = 0;
        RECORD* record = nullptr;
    };
    void Put(const Slot& slot) {
        size_t i = (size_t)slot.hash & m_mask;
        while (m_slots[i].record)
            i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_mask = m_slots.size() - 1;
        for (const Slot& s : old)
            if (s.record)
                Put(s);
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};
