#include "engine/scene/Object.h"

namespace sb {
namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : instanceId(nextInstanceId++), life(std::make_shared<ObjectLife>()) { life->object = this; }

Object::~Object() { life->object = nullptr; }

} // namespace sb
