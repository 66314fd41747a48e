#include "engine/reflect/RefRemap.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"

namespace sb {
namespace {

// Against a std::map kept beside it: through growth, repeated keys, clears and
// refills the map answers as the plain one does, and a null key is never in it.
TEST(RefRemapTest, AnswersAsAPlainMapThroughGrowthClearsAndRefills) {
    std::vector<std::unique_ptr<GameObject>> objects;
    for (int i = 0; i < 600; ++i) objects.push_back(std::make_unique<GameObject>());
    RefRemap remap;
    for (const int round : {600, 3, 250}) { // larger than the first table, then smaller, in the kept room
        std::map<const Object*, Object*> plain;
        remap.clear();
        EXPECT_TRUE(remap.empty());
        for (int i = 0; i < round; ++i) {
            const Object* key = objects[static_cast<size_t>(i)].get();
            Object* copy = objects[static_cast<size_t>((i * 7 + round) % 600)].get();
            remap[key] = copy;
            plain[key] = copy;
            if (i % 5 == 0) remap[key] = plain[key] = objects[0].get(); // written again: no second entry
        }
        EXPECT_EQ(remap.size(), plain.size()) << round;
        size_t seen = 0;
        for (const auto& [from, to] : remap) {
            ++seen;
            EXPECT_EQ(plain.at(from), to) << round;
        }
        EXPECT_EQ(seen, plain.size()) << round;
        for (const auto& object : objects) {
            const auto it = remap.find(object.get());
            const bool copied = plain.count(object.get()) > 0;
            ASSERT_EQ(it != remap.end(), copied) << round;
            if (copied) {
                EXPECT_EQ(it->second, plain.at(object.get()));
            }
        }
        EXPECT_EQ(remap.at(objects[1].get()), plain.at(objects[1].get()));
        EXPECT_TRUE(remap.find(nullptr) == remap.end());
    }
    EXPECT_THROW(remap.at(objects[599].get()), std::out_of_range);
}

} // namespace
} // namespace sb
