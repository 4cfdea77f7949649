#pragma once
// A component with lifecycle hooks and frame routines.
//
// Hooks, in the order a behaviour sees them: OnCreate once, when its object
// first comes to life (objects built by a template: after the template has
// finished, so editor-set fields are in place); OnEnable each time it becomes
// active and enabled; OnFirstFrame before its first OnFrame; OnFrame once per
// frame while active and enabled; OnDisable; OnDestroy. A subclass's hook
// replaces the base's and calls it where it needs it.
//
// The scene runs a frame through lists of the behaviours that have work in
// it: one that does not override OnFrame leaves the frame list the first time
// the base's empty OnFrame runs, and only behaviours with running routines are
// visited to resume them. So a scene of many quiet behaviours (colliders,
// bouncers waiting for a landing) costs a frame next to nothing.
#include "platform/core/Component.h"
#include "platform/core/FrameRoutine.h"
#include "platform/core/FrameTime.h"

#include <vector>

namespace platform {

class Behaviour : public Component {
public:
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Active in the hierarchy and enabled: the state in which hooks run.
    bool IsActiveAndEnabled() const;

    // Runs the routine's first step at once; later steps once per frame.
    RoutineHandle StartRoutine(FrameRoutine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    const FrameTime& Time() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
    // Private, so no override calls it: running it means the behaviour has no per-frame work.
    virtual void OnFrame() { m_noFrameWork = true; }
    struct Running {
        RoutineHandle Handle;
        FrameRoutine Routine;
        long StartedFrame;
    };
    void ResumeRoutines(long frame);
    void Sweep();

    bool m_enabled = true;
    bool m_created = false;
    bool m_enableHookCalled = false;
    bool m_firstFrameDone = false;
    bool m_noFrameWork = false;
    bool m_inRoutineList = false;
    unsigned long m_serial = 0;  // creation order in its scene
    std::vector<Running> m_routines;
    int m_stepping = 0;
};

}  // namespace platform
