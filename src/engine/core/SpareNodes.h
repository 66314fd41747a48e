#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sb {

// Nodes of a map from texts, made ahead and kept: a key set for the first time (a
// store's first write of a key, in the middle of play) takes one instead of allocating
// its node and its text, and a key deleted gives its node back. A spare node's key and
// value are always assigned before it goes into the map, so nothing of its last use shows.
template <class Map>
class SpareNodes {
public:
    // Room for `count` new keys of up to `keyRoom` characters.
    void Reserve(size_t count, size_t keyRoom) {
        Map scratch;
        nodes.reserve(nodes.size() + count);
        for (size_t i = 0; i < count; ++i) {
            std::string key = std::to_string(i);
            key.reserve(keyRoom);
            nodes.push_back(scratch.extract(scratch.emplace(std::move(key), typename Map::mapped_type{}).first));
        }
    }

    template <class V>
    void Set(Map& map, std::string_view key, V&& value) {
        if (auto it = map.find(key); it != map.end()) {
            it->second = std::forward<V>(value);
            return;
        }
        if (nodes.empty()) {
            map.insert_or_assign(std::string(key), std::forward<V>(value));
            return;
        }
        auto node = std::move(nodes.back());
        nodes.pop_back();
        node.key().assign(key);
        node.mapped() = std::forward<V>(value);
        map.insert(std::move(node));
    }

    // Removes the entry, keeping its node while there is room for it.
    void Erase(Map& map, typename Map::iterator it) {
        if (nodes.size() < nodes.capacity()) nodes.push_back(map.extract(it));
        else map.erase(it);
    }
    void EraseAll(Map& map) {
        while (!map.empty()) Erase(map, map.begin());
    }

    size_t Count() const { return nodes.size(); }

private:
    std::vector<typename Map::node_type> nodes;
};

} // namespace sb
