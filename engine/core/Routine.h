// Timed routines: C++20 coroutines owned by the component that starts them.
//   Routine Door::Close() { co_await Wait{1.5f}; ... }
// Every co_await suspends until a later routine pass (step 5 of the frame):
//   Wait{s}      game time (stands still while the time scale is 0)
//   WaitReal{s}  real time
//   NextFrame{}  the next frame
//   Until{pred}  the first pass, from the next frame on, where pred() is true
//   co_await OtherRoutine()  runs a child routine of the same owner and waits for its end
// A routine is cancelled, and its frame destroyed at once, when it is stopped or when its
// owner's object is deactivated or destroyed.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace locura {

class Component;

struct Wait { float seconds; };
struct WaitReal { float seconds; };
struct NextFrame {};
struct Until { std::function<bool()> predicate; };

enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, Until, Child };

struct RoutineSlot {
    std::coroutine_handle<> handle;
    Component* owner = nullptr;
    uint64_t id = 0;
    WaitKind kind = WaitKind::None;
    double target = 0;
    long frame = 0;
    std::function<bool()> predicate;
    RoutineSlot* child = nullptr;
    RoutineSlot* parent = nullptr;
    bool finished = false;
    bool resuming = false;   // its frame is on the call stack right now
    bool cancelled = false;  // stopped while resuming: destroy the frame once it suspends
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        promise_type* promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        bool done;
        bool await_ready() const noexcept { return done; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineSlot* slot = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(Wait w);
        WaitAwaiter await_transform(WaitReal w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(Until u);
        ChildAwaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

/// Owns every running routine of a World and resumes the due ones once per frame.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    /// Runs the routine up to its first wait; returns its id, or 0 if it already finished.
    uint64_t Start(Component* owner, Routine routine);
    void Stop(Component* owner, uint64_t id);
    void StopAll(Component* owner);
    /// Resumes every routine whose wait is over (routines started during the pass wait for the next).
    void ResumeDue();
    size_t Count() const { return live; }

    /// The slot of the routine being resumed right now (used by the awaiters).
    RoutineSlot* Running() const { return running; }
    RoutineSlot* StartChild(RoutineSlot* parent, Routine child);

private:
    RoutineSlot* Launch(Component* owner, Routine routine, RoutineSlot* parent);
    void Resume(RoutineSlot* slot);
    void Cancel(RoutineSlot* slot);
    void Finish(RoutineSlot* slot);
    bool IsDue(const RoutineSlot& slot) const;
    void Compact();
    static void RemoveFromOwner(RoutineSlot* slot);

    std::vector<std::unique_ptr<RoutineSlot>> slots;
    RoutineSlot* running = nullptr;
    uint64_t nextId = 1;
    size_t live = 0;
    size_t dead = 0;
};

} // namespace locura
