/*
 * Switches behaviours on and off and steps their frame routines. StartRoutine runs the first step
 * itself, and ResumeRoutines runs the later ones. Stopping a routine only empties its handle;
 * Sweep erases the entry once m_stepping, the depth of nested steps, is back to 0, so indices stay
 * valid and no coroutine is destroyed while it runs.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace platform {
namespace {
// Shared by all behaviours, so their handles differ; it starts at 1 because 0 means none.
unsigned long s_nextRoutineId = 1;
}

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // During a build the behaviour is queued, since its hooks must wait until the fields are set.
    if (GetScene().Building())
        GetScene().m_pending.emplace_back(this);
    else
        GetScene().UpdateLifecycle(*this);
}

bool Behaviour::IsActiveAndEnabled() const { return m_enabled && m_created && Alive() && Owner().ActiveInHierarchy(); }

const FrameTime& Behaviour::Time() const { return GetScene().Time(); }

RoutineHandle Behaviour::StartRoutine(FrameRoutine routine) {
    if (!Alive() || !Owner().ActiveInHierarchy()) {
        Log::Error("A frame routine cannot start on '{}': the object is inactive", Owner().Name());
        return {};
    }
    RoutineHandle handle{s_nextRoutineId++};
    // The start frame keeps ResumeRoutines from stepping the routine twice in one frame: started
    // in frame 10, it takes its second step in frame 11.
    m_routines.push_back({handle, std::move(routine), GetScene().Time().FrameCount()});
    // Index, not reference: the step may start further routines and grow the list.
    size_t index = m_routines.size() - 1;
    ++m_stepping;
    bool running = m_routines[index].Routine.Step();
    --m_stepping;
    // The first step may finish, or stop itself through StopAllRoutines; the caller then gets an
    // empty handle.
    if (!running || !m_routines[index].Handle) {
        if (m_stepping == 0) Sweep();
        return {};
    }
    GetScene().WatchRoutines(*this);
    return handle;
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& running : m_routines)
        if (running.Handle == handle) running.Handle = {};
    if (m_stepping == 0) Sweep();
}

void Behaviour::StopAllRoutines() {
    for (auto& running : m_routines) running.Handle = {};
    if (m_stepping == 0) Sweep();
}

bool Behaviour::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    return std::any_of(m_routines.begin(), m_routines.end(), [handle](const Running& running) {
        return running.Handle == handle && !running.Routine.Done();
    });
}

void Behaviour::ResumeRoutines(long frame) {
    ++m_stepping;
    // The size is read again on each pass because a step may append routines; those carry the
    // current frame and are skipped.
    for (size_t i = 0; i < m_routines.size(); ++i) {
        if (!m_routines[i].Handle || m_routines[i].StartedFrame == frame) continue;
        if (!m_routines[i].Routine.Step()) m_routines[i].Handle = {};
    }
    --m_stepping;
    if (m_stepping == 0) Sweep();
}

void Behaviour::Sweep() {
    // Finished and stopped routines are dropped here, never while one is running.
    m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(),
                                    [](const Running& running) { return !running.Handle || running.Routine.Done(); }),
                     m_routines.end());
}

}  // namespace platform
