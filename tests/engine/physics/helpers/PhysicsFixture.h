/*
 * Tests place objects with Object or Box, attach colliders and bodies, advance time with
 * PhysicsSteps, then read the outcome from the components or from a ContactLog added by Watch. The
 * fixture owns the world and the engine gets a raw pointer to it, so the order of set-up and
 * tear-down matters. Gravity and layers are shared between tests, so both ends of a test reset
 * them.
 */
#pragma once
#include "support/CaseName.h"
// An engine with a physics world, helpers to build bodies and colliders, and a
// component that logs every physics notification it hears.
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace sb::test {

class ContactLog : public Component {
public:
    int collisions = 0, enters = 0, stays = 0, exits = 0;
    int collisionStays = 0; // counted only: lines holds the beginnings
    std::vector<std::string> lines; // "enter Gate", "collision Floor", ...
    // Default-constructed until the first collision begins, so check collisions before reading it.
    Collision last;     // of the last beginning
    Collision lastStay;
    // Runs inside each trigger call, after it is logged.
    std::function<void(const std::string& kind, Collider& other)> onTrigger;
    // Runs for beginnings only, once the count, last and lines already include the new collision.
    std::function<void(const Collision&)> onCollision;

    // Matches whole lines exactly: after two "enter Gate" entries, Count("enter Gate") gives 2 and
    // Count("Gate") gives 0.
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }

protected:
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        last = c;
        lines.push_back("collision " + c.gameObject().name);
        if (onCollision) onCollision(c);
    }
    void OnCollisionStay(const Collision& c) override {
        ++collisionStays;
        lastStay = c;
    }
    void OnTriggerEnter(Collider& o) override { Trigger("enter", o, enters); }
    void OnTriggerStay(Collider& o) override { Trigger("stay", o, stays); }
    void OnTriggerExit(Collider& o) override { Trigger("exit", o, exits); }

private:
    // The caller passes its own counter by reference. Unlike collision stays, trigger stays also
    // add a line, so lines keeps growing while an overlap lasts.
    void Trigger(const std::string& kind, Collider& o, int& counter) {
        ++counter;
        lines.push_back(kind + " " + o.gameObject().name);
        if (onTrigger) onTrigger(kind, o);
    }
};


class PhysicsFixture : public EngineFixture {
protected:
    // The base set-up comes first because engine is dereferenced below.
    void SetUp() override {
        EngineFixture::SetUp();
        Layers::Reset();
        Physics::gravity = Vec3(0.0f, -9.81f, 0.0f);
        physics = std::make_unique<PhysicsWorld>();
        engine->physics = physics.get();
    }
    // The base tear-down runs while the world still exists; destroying the world first would leave
    // engine->physics dangling during it.
    void TearDown() override {
        EngineFixture::TearDown();
        physics.reset();
        Layers::Reset();
        Physics::gravity = Vec3(0.0f, -9.81f, 0.0f);
    }

    // n frames of exactly one fixed step each.
    void PhysicsSteps(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Frame(Time::fixedDeltaTime);
    }

    // The position is relative to the parent: (2, 0, 0) under an unrotated, unscaled parent at (1,
    // 0, 0) ends up at world x = 3.
    GameObject* Object(const std::string& name, Vec3 position, Transform* parent = nullptr) {
        GameObject* go = Make(name, parent);
        go->transform().SetLocalPosition(position);
        return go;
    }
    BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f), bool trigger = false, Transform* parent = nullptr) {
        return AddBox(Object(name, position, parent), size, trigger);
    }
    static BoxCollider* AddBox(GameObject* go, Vec3 size = Vec3(1.0f), bool trigger = false) {
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        // Fields set after the collider is enabled take effect at the next step or query.
        return box;
    }
    static SphereCollider* AddSphere(GameObject* go, float radius = 0.5f, bool trigger = false) {
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetTrigger(trigger);
        return s;
    }
    // Angular drag is zeroed so spin is not damped between steps, while linear drag keeps the
    // component's default; tests that depend on it set it themselves.
    static Rigidbody* AddBody(GameObject* go, bool gravity = true) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        rb->angularDrag = 0.0f;
        return rb;
    }
    static ContactLog* Watch(GameObject* go) { return go->AddComponent<ContactLog>(); }

    std::unique_ptr<PhysicsWorld> physics;
};

} // namespace sb::test
