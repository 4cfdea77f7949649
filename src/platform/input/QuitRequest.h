#pragma once
// The player asked to leave the program (a Quit button). Only a backend that
// can end its program says it is Supported (a desktop window; a browser tab
// or a phone cannot), so the scene shows its Quit button only there. The
// backend ends after the frame in which Requested became true.
#include "platform/core/Scene.h"

namespace platform {

class QuitRequest : public SceneService {
public:
    bool Supported() const { return m_supported; }
    void SetSupported(bool supported) { m_supported = supported; }
    bool Requested() const { return m_requested; }
    void Request() { m_requested = true; }

private:
    bool m_supported = false;
    bool m_requested = false;
};

}  // namespace platform
