/*
 * Runs coroutines through slots that record what each one waits for. Launch moves a frame into a
 * slot and resumes it up to its first wait, which await_transform notes in the slot. ResumeDue
 * then tests the slots with IsDue and resumes those that are ready. Finish and Cancel unlink a
 * slot from its owner and parent, and Compact drops dead slots later. Slots are linked by raw
 * pointers, so each is allocated on its own and stays put when the list grows.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

namespace locura {
namespace {
// Absorbs rounding in the clocks: with a target of 1.5, a clock at 1.4999995 is already due.
constexpr double kClockEpsilon = 1e-6;

void Mark(RoutineSlot* slot, WaitKind kind, double target = 0) {
    slot->kind = kind;
    slot->target = target;
    // IsDue compares this frame with the current one, so even Wait{0} lasts until a later frame.
    slot->frame = Time::FrameCount();
}

} // namespace

void RoutineScheduler::RemoveFromOwner(RoutineSlot* slot) {
    Component::Schedule* schedule = slot->owner ? slot->owner->ScheduleOrNull() : nullptr;
    if (!schedule) return;
    auto& list = schedule->routines;
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

// Logs and returns, so the coroutine goes on to its final suspend and Finish treats it as a normal
// end. A waiting parent then continues.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Wait w) {
    Mark(slot, WaitKind::GameTime, Time::Clock() + w.seconds);
    return {this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitReal w) {
    Mark(slot, WaitKind::RealTime, Time::RealTime() + w.seconds);
    return {this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    Mark(slot, WaitKind::NextFrame);
    return {this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Until u) {
    Mark(slot, WaitKind::Until);
    slot->predicate = std::move(u.predicate);
    return {this};
}

// The child runs inside the parent's co_await. If it ends before its first wait, StartChild
// returns nullptr and the parent carries on without suspending.
Routine::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    RoutineSlot* started = World::Current().Routines().StartChild(slot, std::move(child));
    return {started == nullptr};
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& slot : slots)
        if (slot->handle) slot->handle.destroy();
}

uint64_t RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    RoutineSlot* slot = Launch(owner, std::move(routine), nullptr);
    return slot->finished ? 0 : slot->id;
}

RoutineSlot* RoutineScheduler::StartChild(RoutineSlot* parent, Routine child) {
    if (!child.Valid()) return nullptr;
    RoutineSlot* slot = Launch(parent->owner, std::move(child), parent);
    if (slot->finished) return nullptr;
    parent->child = slot;
    Mark(parent, WaitKind::Child);
    return slot;
}

RoutineSlot* RoutineScheduler::Launch(Component* owner, Routine routine, RoutineSlot* parent) {
    auto owned = std::make_unique<RoutineSlot>();
    RoutineSlot* slot = owned.get();
    Routine::Handle handle = routine.Release();
    // Must be set before Resume, since await_transform writes the wait through this pointer.
    handle.promise().slot = slot;
    slot->handle = handle;
    slot->owner = owner;
    slot->parent = parent;
    slot->id = nextId++;
    slots.push_back(std::move(owned));
    if (owner) {
        owner->MadeSchedule().routines.push_back(slot);
    }
    ++live;
    Resume(slot);
    return slot;
}

void RoutineScheduler::Resume(RoutineSlot* slot) {
    // Resumes nest when a routine starts another, so the outer one is put back afterwards.
    RoutineSlot* previous = running;
    running = slot;
    slot->resuming = true;
    slot->kind = WaitKind::None;
    slot->handle.resume();
    slot->resuming = false;
    running = previous;
    // Cancel ran while the frame was executing and has already done the unlinking and counting.
    // Only the frame is left to free; calling Finish here would lower live twice.
    if (slot->cancelled) {
        slot->handle.destroy();
        slot->handle = nullptr;
        return;
    }
    if (slot->handle.done()) Finish(slot);
}

void RoutineScheduler::Finish(RoutineSlot* slot) {
    slot->finished = true;
    RemoveFromOwner(slot);
    --live;
    ++dead;
    slot->handle.destroy();
    slot->handle = nullptr;
    // Clearing the link makes the parent due. Its slot sits before the child's, so when the child
    // ends during a pass, the parent resumes in the next one.
    if (slot->parent && slot->parent->child == slot) slot->parent->child = nullptr;
}

void RoutineScheduler::Cancel(RoutineSlot* slot) {
    if (slot->finished) return;
    // Children go first, so none is left running for a parent that is gone. Cancelling only a
    // child lets its parent continue.
    if (slot->child) Cancel(slot->child);
    if (slot->parent && slot->parent->child == slot) slot->parent->child = nullptr;
    slot->finished = true;
    RemoveFromOwner(slot);
    --live;
    ++dead;
    if (slot->resuming) {
        slot->cancelled = true;  // Resume destroys the frame once it has suspended
        return;
    }
    slot->handle.destroy();
    slot->handle = nullptr;
}

void RoutineScheduler::Stop(Component* owner, uint64_t id) {
    // Ids start at 1, so 0, which Start returns for a finished routine, matches nothing.
    Component::Schedule* schedule = owner && id ? owner->ScheduleOrNull() : nullptr;
    if (!schedule) return;
    for (RoutineSlot* slot : schedule->routines)
        if (slot->id == id) {
            Cancel(slot);
            // Cancel has changed the list being walked, so the loop must end here.
            return;
        }
}

// Cancel takes the slot, and any children it waits for, out of this list, so the last entry is
// looked up afresh each round.
void RoutineScheduler::StopAll(Component* owner) {
    if (!owner) return;
    Component::Schedule* schedule = owner->ScheduleOrNull();
    while (schedule && !schedule->routines.empty()) Cancel(schedule->routines.back());
}

bool RoutineScheduler::IsDue(const RoutineSlot& slot) const {
    long frame = Time::FrameCount();
    switch (slot.kind) {
    case WaitKind::GameTime: return frame > slot.frame && Time::Clock() + kClockEpsilon >= slot.target;
    case WaitKind::RealTime: return frame > slot.frame && Time::RealTime() + kClockEpsilon >= slot.target;
    case WaitKind::NextFrame: return frame > slot.frame;
    // An empty predicate counts as true, so the routine resumes on the next frame.
    case WaitKind::Until: return frame > slot.frame && (!slot.predicate || slot.predicate());
    case WaitKind::Child: return slot.child == nullptr;
    case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue() {
    // Routines started during the pass land beyond count. Indexing stays valid when their slots
    // make the vector reallocate.
    const size_t count = slots.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineSlot* slot = slots[i].get();
        if (slot->finished || !slot->handle || slot->resuming) continue;
        if (IsDue(*slot)) Resume(slot);
    }
    // Runs after the loop, as erasing would shift the indexes. With 65 dead slots it compacts at
    // 64 live ones but not at 100.
    if (dead > 64 && dead > live) Compact();
}

void RoutineScheduler::Compact() {
    slots.erase(std::remove_if(slots.begin(), slots.end(),
                               [](const std::unique_ptr<RoutineSlot>& s) {
                                   return s->finished && !s->handle && !s->resuming;
                               }),
                slots.end());
    dead = 0;
}

} // namespace locura
