#pragma once
#include <array>
#include <coroutine>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/routine/Routine.h"

namespace sb {

class Component;

// Keeps every running routine and resumes them in the frame's phases.
// Routines ready in the same phase resume in the order their waits began, as
// the common engines run theirs: which slot a routine happens to occupy never
// decides who goes first. Starting or stopping routines while others are being
// resumed is safe: a routine only resumes for a wait that began before the
// current phase started.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    static RoutineScheduler& Current();
    static void SetCurrent(RoutineScheduler* scheduler);

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    int RunningCount() const { return running; }

    // Frame phases.
    void ResumeFixedStep();
    void ResumeFrame(); // next frame, scaled and real seconds
    void ResumeEndOfFrame();

    // Called by the awaiter of the routine that is suspending.
    void SetWait(uint32_t slot, WaitKind kind, float seconds);

private:
    struct Slot {
        std::coroutine_handle<Routine::promise_type> handle;
        Component* owner = nullptr;
        WaitKind kind = WaitKind::None;
        double wakeTime = 0;
        double startTime = 0;
        int64_t waitFrame = 0; // the frame in which the wait began
        uint64_t waitOrder = 0; // when the wait began, among all waits
        uint64_t waitSeq = 0;
        uint32_t generation = 0;
        bool resuming = false;
        bool stopRequested = false;
    };

    void Resume(uint32_t index);
    void Release(uint32_t index);
    void SetKind(Slot& s, WaitKind kind); // keeps the count of slots waiting in each kind
    template <class Ready>
    void ResumeWhere(Ready ready, std::initializer_list<WaitKind> kinds);

    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> ready; // one phase's ready slots, reused (grows with the slots only)
    uint64_t waitCount = 0;
    uint64_t seq = 1;
    int running = 0;
    std::array<int, static_cast<size_t>(WaitKind::RealSeconds) + 1> waiting{}; // slots by WaitKind (the None count is not kept)
};

} // namespace sb
