#pragma once
// A component with lifecycle hooks and frame routines.
//
// Hooks, in the order a behaviour sees them: OnCreate once, when its object
// first comes to life (objects built by a template: after the template has
// finished, so editor-set fields are in place); OnEnable each time it becomes
// active and enabled; OnFirstFrame before its first OnFrame; OnFrame once per
// frame while active and enabled; OnDisable; OnDestroy. A subclass's hook
// replaces the base's and calls it where it needs it.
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
    virtual void OnFrame() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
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
    std::vector<Running> m_routines;
    int m_stepping = 0;
};

}  // namespace platform
