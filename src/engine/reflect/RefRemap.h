#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sb {

class Object;

// Where each object of a copied tree went: original → copy, for pointing the
// copies' references inside the copy. The entries sit side by side in the order
// they were made, with an open-addressing table of their places keyed by address;
// clear keeps the room of both, so a world that clones again and again (layouts,
// scene reloads) stops allocating once it has held its largest tree.
class RefRemap {
public:
    using value_type = std::pair<const Object*, Object*>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    // The entry for key, made (mapping to null) if there was none. The key must not be null.
    Object*& operator[](const Object* key);
    // The copy of key; key must be in the map.
    Object* at(const Object* key) const;
    // end() when key is not in the map (a null key never is).
    const_iterator find(const Object* key) const;
    iterator find(const Object* key);
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear();

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

private:
    static constexpr int32_t kFree = -1;
    // The table's slot holding key, or the free one where it would go.
    size_t SlotOf(const Object* key) const;
    void Grow();

    std::vector<value_type> entries;
    std::vector<uint32_t> entrySlots; // each entry's slot in the table
    std::vector<int32_t> table;       // entry indices, a power of two long (or empty)
};

} // namespace sb
