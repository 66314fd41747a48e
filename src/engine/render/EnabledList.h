#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace sb {

// The enabled components of one kind, in the order they were enabled: a
// component adds itself in OnEnable and leaves in OnDisable, so drawing and
// lookups walk a short list instead of the whole world. Reserved up front.
template <class T>
class EnabledList {
public:
    explicit EnabledList(size_t capacity) { items.reserve(capacity); }
    void Add(T* item) {
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    void Remove(T* item) { items.erase(std::remove(items.begin(), items.end(), item), items.end()); }
    const std::vector<T*>& Items() const { return items; }

private:
    std::vector<T*> items;
};

// Stable, allocation-free sort by a key, for the short lists above.
template <class T, class Key>
void InsertionSortBy(std::vector<T*>& v, Key key) {
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && key(v[j - 1]) > key(v[j]); --j) std::swap(v[j - 1], v[j]);
}

} // namespace sb
