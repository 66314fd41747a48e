#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace sb {
namespace {
RoutineScheduler* current = nullptr;
}

RoutineScheduler::RoutineScheduler() {
    slots.reserve(256);
    freeSlots.reserve(256);
    ready.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].handle) slots[i].handle.destroy();
    if (current == this) current = nullptr;
}

void RoutineScheduler::SetCurrent(RoutineScheduler* scheduler) { current = scheduler; }

RoutineScheduler& RoutineScheduler::Current() {
    if (!current) {
        static RoutineScheduler fallback;
        current = &fallback;
    }
    return *current;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        if (freeSlots.capacity() < slots.capacity()) freeSlots.reserve(slots.capacity());
        if (ready.capacity() < slots.capacity()) ready.reserve(slots.capacity());
    }
    Slot& s = slots[index];
    s.handle = h;
    s.owner = owner;
    SetKind(s, WaitKind::None);
    s.stopRequested = false;
    h.promise().slot = index;
    ++running;
    RoutineHandle handle{index, s.generation};
    Resume(index);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return h.slot < slots.size() && slots[h.slot].generation == h.generation && slots[h.slot].handle &&
           !slots[h.slot].stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) return;
    if (slots[h.slot].resuming) {
        // Stopping itself: the frame is on the stack; end it once it suspends.
        slots[h.slot].stopRequested = true;
        return;
    }
    Release(h.slot);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].handle && slots[i].owner == owner) Stop({i, slots[i].generation});
}

void RoutineScheduler::SetWait(uint32_t index, WaitKind kind, float seconds) {
    Slot& s = slots[index];
    SetKind(s, kind);
    s.waitSeq = seq;
    s.waitFrame = Time::frameCount;
    s.waitOrder = ++waitCount;
    if (kind == WaitKind::Seconds) s.wakeTime = Time::time + seconds;
    else if (kind == WaitKind::RealSeconds) s.wakeTime = Time::unscaledTime + seconds;
    // The scaled clock at the start of the wait: a wait only ends once that clock has moved.
    s.startTime = kind == WaitKind::Seconds ? Time::time : Time::unscaledTime;
}

void RoutineScheduler::Resume(uint32_t index) {
    slots[index].resuming = true;
    SetKind(slots[index], WaitKind::None);
    auto h = slots[index].handle;
    h.resume();
    // Resuming may have started routines and grown the slot array.
    Slot& s = slots[index];
    s.resuming = false;
    if (h.done() || s.stopRequested || s.kind == WaitKind::None) Release(index);
}

void RoutineScheduler::Release(uint32_t index) {
    Slot& s = slots[index];
    auto h = s.handle;
    s.handle = {};
    s.owner = nullptr;
    SetKind(s, WaitKind::None);
    s.stopRequested = false;
    ++s.generation;
    --running;
    freeSlots.push_back(index);
    // Destroying the frame runs the destructors of its locals, which may start or stop routines.
    h.destroy();
}

void RoutineScheduler::SetKind(Slot& s, WaitKind kind) {
    --waiting[static_cast<size_t>(s.kind)];
    ++waiting[static_cast<size_t>(kind)];
    s.kind = kind;
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready_, std::initializer_list<WaitKind> kinds) {
    // The look through the slots ends at the last one waiting in one of the phase's kinds
    // (every slot's kind is counted), and a phase nobody waits for has none (the phase
    // still counts).
    unsigned mask = 0;
    int left = 0;
    for (WaitKind k : kinds) {
        mask |= 1u << static_cast<unsigned>(k);
        left += waiting[static_cast<size_t>(k)];
    }
    if (left == 0) {
        seq += 2;
        return;
    }
    const uint64_t phase = ++seq;
    ready.clear();
    for (uint32_t i = 0; i < slots.size() && left > 0; ++i) {
        const Slot& s = slots[i];
        if (!(mask >> static_cast<unsigned>(s.kind) & 1u)) continue;
        --left;
        if (!s.handle || s.resuming || s.stopRequested || s.waitSeq >= phase) continue;
        if (ready_(s)) ready.push_back(i);
    }
    // Oldest wait first; the list is small and already nearly in order.
    std::sort(ready.begin(), ready.end(), [this](uint32_t a, uint32_t b) { return slots[a].waitOrder < slots[b].waitOrder; });
    for (size_t k = 0; k < ready.size(); ++k) {
        const uint32_t i = ready[k];
        const Slot& s = slots[i];
        // An earlier resume may have stopped this routine, or ended it and handed its slot to a new one.
        if (!s.handle || s.resuming || s.stopRequested || s.kind == WaitKind::None || s.waitSeq >= phase) continue;
        Resume(i);
    }
    ++seq;
}

void RoutineScheduler::ResumeFixedStep() {
    ResumeWhere([](const Slot& s) { return s.kind == WaitKind::FixedStep; }, {WaitKind::FixedStep});
}

void RoutineScheduler::ResumeFrame() {
    ResumeWhere([](const Slot& s) {
        switch (s.kind) {
        // The next frame after the one the wait began in, whichever phase it began in.
        case WaitKind::NextFrame: return Time::frameCount > s.waitFrame;
        case WaitKind::Seconds: return Time::time >= s.wakeTime && Time::time > s.startTime;
        case WaitKind::RealSeconds: return Time::unscaledTime >= s.wakeTime && Time::unscaledTime > s.startTime;
        default: return false;
        }
    }, {WaitKind::NextFrame, WaitKind::Seconds, WaitKind::RealSeconds});
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeWhere([](const Slot& s) { return s.kind == WaitKind::EndOfFrame; }, {WaitKind::EndOfFrame});
}

} // namespace sb
