#pragma once
// The player asked to pause (Escape, or the back key on a phone). Backends
// raise it before the frame; the game subscribes, or polls Requested() in the
// frame it happened.
#include "platform/core/Scene.h"

#include <functional>
#include <utility>
#include <vector>

namespace platform {

class PauseRequest : public SceneService {
public:
    using Handler = std::function<void()>;

    // Returns a token for Unsubscribe.
    int Subscribe(Handler handler) {
        m_handlers.push_back({++m_lastToken, std::move(handler)});
        return m_lastToken;
    }
    void Unsubscribe(int token) {
        for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it)
            if (it->Token == token) {
                m_handlers.erase(it);
                return;
            }
    }

    bool Requested() const { return m_requested; }
    void BeginFrame() { m_requested = false; }
    void Raise() {
        m_requested = true;
        // A copy: a handler may unsubscribe itself or others.
        auto handlers = m_handlers;
        for (auto& entry : handlers) entry.Call();
    }

private:
    struct Entry {
        int Token;
        Handler Call;
    };
    std::vector<Entry> m_handlers;
    int m_lastToken = 0;
    bool m_requested = false;
};

}  // namespace platform
