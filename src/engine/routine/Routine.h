#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Blink(float time) {
//       co_await WaitRealSeconds{time};
//       ...
//   }
//   StartRoutine(Blink(0.5f));
//
// Pass parameters by value and never write a coroutine lambda with captures:
// the captures would live in the temporary lambda, not in the coroutine.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace sb {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, FixedStep, Seconds, RealSeconds };

// Resumes in the frame-routine phase of the next frame.
struct WaitNextFrame {};
// Resumes after the drawing of the current frame (or the next, if already past).
struct WaitEndOfFrame {};
// Resumes after the next physics step and its notifications.
struct WaitFixedStep {};
// Resumes once this many seconds of scaled time have passed.
struct WaitSeconds {
    float seconds;
};
// Resumes once this many seconds of real time have passed, whatever the time scale.
struct WaitRealSeconds {
    float seconds;
};

// Fixed-size blocks for coroutine frames, so starting a routine does not touch
// the general heap once the pool has warmed up.
class RoutinePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size);
    // Blocks handed out from fresh chunks (grows only when the pool is empty).
    static std::size_t ChunkAllocations();
};

class Routine {
public:
    struct promise_type {
        promise_type() = default; // g++ 12 would otherwise aggregate-initialise from the arguments
        uint32_t slot = UINT32_MAX;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t size) { return RoutinePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) { RoutinePool::Free(p, size); }

        struct Awaiter {
            WaitKind kind;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) const;
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitNextFrame) { return {WaitKind::NextFrame, 0}; }
        Awaiter await_transform(WaitEndOfFrame) { return {WaitKind::EndOfFrame, 0}; }
        Awaiter await_transform(WaitFixedStep) { return {WaitKind::FixedStep, 0}; }
        Awaiter await_transform(WaitSeconds w) { return {WaitKind::Seconds, w.seconds}; }
        Awaiter await_transform(WaitRealSeconds w) { return {WaitKind::RealSeconds, w.seconds}; }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    std::coroutine_handle<promise_type> Release() {
        auto h = handle;
        handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    std::coroutine_handle<promise_type> handle;
};

// Names a started routine; stays safe to use after the routine has ended.
struct RoutineHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != UINT32_MAX; }
};

} // namespace sb
