// The names of a listed folder with a value each, in one open-addressed table. A name of up to
// 15 bytes lies in its entry beside its value, so that finding it mostly reads one cache line
// and no other block; longer names lie in one block of their own.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace t4 {

// File names are short: eight bytes at a time, each word mixed by a multiply; the last word
// overlaps the one before it rather than being read byte by byte.
struct NameHash {
    std::uint64_t operator()(std::string_view s) const noexcept {
        constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
        const char* p = s.data();
        const size_t n = s.size();
        std::uint64_t h = n * k, w;
        const auto mix = [&h](std::uint64_t word) {
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        };
        if (n >= 8) {
            size_t i = 0;
            for (; i + 8 < n; i += 8) {
                std::memcpy(&w, p + i, 8);
                mix(w);
            }
            std::memcpy(&w, p + n - 8, 8);
            mix(w);
        } else if (n >= 4) {
            std::uint32_t lo, hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + n - 4, 4);
            mix(std::uint64_t(lo) | std::uint64_t(hi) << 32);
        } else if (n > 0) {
            const auto u = [p](size_t i) { return std::uint64_t(static_cast<unsigned char>(p[i])); };
            mix(u(0) | u(n / 2) << 8 | u(n - 1) << 16);
        }
        h *= k;
        return h ^ (h >> 29);
    }
};

// Keys are read as words whose first byte is their lowest.
static_assert(std::endian::native == std::endian::little);

template <class Value, class Hash = NameHash>
class NameTable {
public:
    // Room for about `count` names, so a large folder's table is not grown step by step.
    void reserve(size_t count) {
        size_t size = 16;
        while (size / 4 * 3 < count) size *= 2;
        if (size > entries_.size()) rehash(size);
    }
    // Adds a name that is not in the table yet. Empty names are not kept.
    void add(std::string_view name, const Value& value) {
        if (!name.empty()) add(name, Hash{}(name), value);
    }

    // Adds the names of a listing as they are read, each a few names later with its entry
    // fetched meanwhile, so that the table's misses overlap the reading instead of following
    // one another. Names wait in a copy; all are in the table once the filler is gone.
    class Filler {
    public:
        explicit Filler(NameTable& table) : table_(table) {}
        ~Filler() {
            for (size_t i = next_ > kAhead ? next_ - kAhead : 0; i < next_; ++i) addWaiting(waiting_[i % kAhead]);
        }
        Filler(const Filler&) = delete;
        Filler& operator=(const Filler&) = delete;
        void add(std::string_view name, const Value& value) {
            if (name.empty()) return;
            if (name.size() > sizeof(Waiting::name)) return table_.add(name, value);
            Waiting& w = waiting_[next_++ % kAhead];
            if (next_ > kAhead) addWaiting(w);
            w.hash = Hash{}(name);
            w.size = static_cast<unsigned char>(name.size());
            std::memcpy(w.name, name.data(), name.size());
            w.value = value;
            table_.prefetchEntry(w.hash);
        }

    private:
        static constexpr size_t kAhead = 8;
        struct Waiting {
            std::uint64_t hash;
            Value value;
            unsigned char size;
            char name[255];
        };
        void addWaiting(const Waiting& w) { table_.add(std::string_view(w.name, w.size), w.hash, w.value); }

        NameTable& table_;
        Waiting waiting_[kAhead];
        size_t next_ = 0;
    };

    size_t size() const { return count_; }

    const Value* find(std::string_view name) const {
        if (entries_.empty() || name.empty()) return nullptr;
        const std::uint64_t h = Hash{}(name);
        const size_t mask = entries_.size() - 1;
        if (name.size() <= kShort) {
            const Key k = shortKey(name);
            for (size_t at = h & mask;; at = (at + 1) & mask) {
                const Entry& e = entries_[at];
                if (e.key.lo == k.lo && e.key.hi == k.hi) return &e.value;
                if (e.key.free()) return nullptr;
            }
        }
        // A longer name is told by its size and 32 bits of its hash before its bytes are read.
        const Key k = longKey(name.size(), h, 0);
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            const Entry& e = entries_[at];
            if (e.key.lo == k.lo && std::uint32_t(e.key.hi) == std::uint32_t(k.hi) &&
                std::memcmp(longNames_.data() + (e.key.hi >> 32), name.data(), name.size()) == 0)
                return &e.value;
            if (e.key.free()) return nullptr;
        }
    }
    Value* find(std::string_view name) { return const_cast<Value*>(static_cast<const NameTable&>(*this).find(name)); }

    // Starts bringing the entry where `name` would be looked for into the cache.
    void prefetch(std::string_view name) const {
        if (!entries_.empty()) prefetchEntry(Hash{}(name));
    }

private:
    static constexpr size_t kShort = 15;

    void prefetchEntry(std::uint64_t h) const {
#if defined(__GNUC__)
        if (entries_.empty()) return;
        const Entry* const e = &entries_[h & (entries_.size() - 1)];
        __builtin_prefetch(e);
        // GCC takes a function that only prefetches for one without effects and drops its calls.
        asm volatile("" : : "r"(e));
#endif
    }
    void add(std::string_view name, std::uint64_t h, const Value& value) {
        if (count_ + 1 > entries_.size() / 4 * 3) rehash(std::max<size_t>(16, entries_.size() * 2));
        Entry& e = freeFor(h);
        if (name.size() <= kShort) {
            e.key = shortKey(name);
        } else {
            e.key = longKey(name.size(), h, std::uint32_t(longNames_.size()));
            longNames_.append(name);
        }
        e.value = value;
        ++count_;
    }
    // A short name: its size, then its bytes padded with zeros. A longer one: 0xFF and its size,
    // then 32 bits of its hash and its place in `longNames_`. The first byte is 0 for a free entry.
    struct Key {
        std::uint64_t lo = 0, hi = 0;
        bool free() const { return (lo & 0xFF) == 0; }
    };
    struct alignas(32) Entry {
        Key key;
        Value value{};
    };

    // Built from overlapping loads of the name rather than through bytes in memory, which the
    // processor would have to read back as words.
    static Key shortKey(std::string_view name) {
        const unsigned char* const p = reinterpret_cast<const unsigned char*>(name.data());
        const size_t n = name.size();
        const auto load4 = [](const unsigned char* at) {
            std::uint32_t w;
            std::memcpy(&w, at, 4);
            return std::uint64_t(w);
        };
        Key k;
        if (n >= 8) {
            std::uint64_t first, last;
            std::memcpy(&first, p, 8);
            std::memcpy(&last, p + n - 8, 8);
            k.lo = n | first << 8;
            k.hi = last >> (8 * (15 - n));  // bytes 7 to n - 1
        } else if (n >= 4) {
            k.lo = n | (load4(p) | load4(p + n - 4) << (8 * (n - 4))) << 8;
        } else {
            std::uint64_t w = 0;
            for (size_t i = 0; i < n; ++i) w |= std::uint64_t(p[i]) << (8 * i);
            k.lo = n | w << 8;
        }
        return k;
    }
    static Key longKey(size_t size, std::uint64_t h, std::uint32_t at) {
        return {0xFF | std::uint64_t(size) << 8, std::uint64_t(std::uint32_t(h >> 32)) | std::uint64_t(at) << 32};
    }

    Entry& freeFor(std::uint64_t h) {
        const size_t mask = entries_.size() - 1;
        size_t at = h & mask;
        while (!entries_[at].key.free()) at = (at + 1) & mask;
        return entries_[at];
    }
    std::string_view nameOf(const Entry& e) const {
        const char* const b = reinterpret_cast<const char*>(&e.key);
        if ((e.key.lo & 0xFF) != 0xFF) return std::string_view(b + 1, static_cast<unsigned char>(b[0]));
        return std::string_view(longNames_).substr(size_t(e.key.hi >> 32), size_t(e.key.lo >> 8));
    }
    void rehash(size_t size) {
        std::vector<Entry> old(size, Entry{});  // copies of one free entry: a plain fill, not a constructor each
        old.swap(entries_);
        for (const Entry& e : old)
            if (!e.key.free()) freeFor(Hash{}(nameOf(e))) = e;
    }

    std::vector<Entry> entries_;  // a power of two of them, at most three quarters taken
    std::string longNames_;
    size_t count_ = 0;
};

}  // namespace t4
