#pragma once
// A routine that runs a step per frame: `co_await NextFrame{}` ends the step.
// A behaviour owns each routine it starts; the first step runs inside the
// StartRoutine call, later steps once per frame after the every-frame hooks.
#include "platform/core/Coroutine.h"

#include <exception>
#include <utility>

namespace platform {

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

class FrameRoutine {
public:
    struct promise_type {
        FrameRoutine get_return_object() { return FrameRoutine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    FrameRoutine() = default;
    explicit FrameRoutine(Handle handle) : m_handle(handle) {}
    FrameRoutine(FrameRoutine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    FrameRoutine& operator=(FrameRoutine&& other) noexcept {
        if (this != &other) {
            Destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    FrameRoutine(const FrameRoutine&) = delete;
    FrameRoutine& operator=(const FrameRoutine&) = delete;
    ~FrameRoutine() { Destroy(); }

    bool Done() const { return !m_handle || m_handle.done(); }
    // Runs one step; returns false once the routine has finished.
    bool Step() {
        if (Done()) return false;
        // A copy: the step may move this wrapper (its owner's list can grow).
        Handle handle = m_handle;
        handle.resume();
        return !handle.done();
    }

private:
    void Destroy() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// Identifies a running routine of a behaviour; 0 means none.
struct RoutineHandle {
    unsigned long Id = 0;
    explicit operator bool() const { return Id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace platform
