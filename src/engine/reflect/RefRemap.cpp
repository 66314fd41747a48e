/*
 * Maps originals to copies with a vector of entries and a hash table holding their indices. New
 * entries come in through operator[], which grows the table first when needed; lookups share
 * SlotOf with it. An entry, its element of entrySlots and its table slot must change together.
 */
#include "engine/reflect/RefRemap.h"

#include <cassert>
#include <stdexcept>

namespace sb {

// The table must have a length and a free slot, or the mask is wrong or the probe for an absent
// key never ends.
size_t RefRemap::SlotOf(const Object* key) const {
    // Fibonacci hashing of the address (its low bits are alignment), then linear probing.
    const size_t mask = table.size() - 1;
    size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    while (table[i] != kFree && entries[static_cast<size_t>(table[i])].first != key) i = (i + 1) & mask;
    return i;
}

// Slots depend on the table's length, so each entry is placed anew; the entries keep their
// indices.
void RefRemap::Grow() {
    table.assign(table.empty() ? 64 : table.size() * 2, kFree);
    for (size_t e = 0; e < entries.size(); ++e) {
        const size_t slot = SlotOf(entries[e].first);
        table[slot] = static_cast<int32_t>(e);
        entrySlots[e] = static_cast<uint32_t>(slot);
    }
}

// The reference points into the entries vector, so a later insertion can invalidate it. With 64
// slots and 32 entries held, the next call doubles the table, since 33 * 2 exceeds 64.
Object*& RefRemap::operator[](const Object* key) {
    assert(key);
    // At most half full, so a probe stays short and always ends.
    if ((entries.size() + 1) * 2 > table.size()) Grow();
    const size_t slot = SlotOf(key);
    if (table[slot] == kFree) {
        table[slot] = static_cast<int32_t>(entries.size());
        entries.emplace_back(key, nullptr);
        entrySlots.push_back(static_cast<uint32_t>(slot));
    }
    return entries[static_cast<size_t>(table[slot])].second;
}

Object* RefRemap::at(const Object* key) const {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("RefRemap::at: an object that was not copied");
    return it->second;
}

RefRemap::const_iterator RefRemap::find(const Object* key) const {
    if (!key || table.empty()) return end();
    const int32_t e = table[SlotOf(key)];
    return e == kFree ? end() : begin() + e;
}

RefRemap::iterator RefRemap::find(const Object* key) {
    if (!key || table.empty()) return end();
    const int32_t e = table[SlotOf(key)];
    return e == kFree ? end() : begin() + e;
}

// Frees just the slots in use, so the cost follows the number of entries and not the table's
// length.
void RefRemap::clear() {
    for (const uint32_t slot : entrySlots) table[slot] = kFree;
    entries.clear();
    entrySlots.clear();
}

} // namespace sb
