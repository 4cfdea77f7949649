#pragma once
// Helpers of the components that drive one engine component on their own
// object with the first event of the window.
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "streams/KelnoDataCell.h"

#include <string_view>
#include <vector>

namespace kelno {

// The first event of a window; nullptr when no stream is bound or the window is empty.
inline const KelnoDataCell* FirstEvent(const std::vector<KelnoDataCell>* window) {
    return window && !window->empty() ? &window->front() : nullptr;
}

// The engine component a visualizer drives, looked up on its object at
// creation. Without one the visualizer drives nothing; that is a set-up
// error, so it is logged once rather than ignored silently.
template <class T>
platform::Ref<T> FindDrivenComponent(const platform::Component& visualizer, std::string_view visualizerName,
                                     std::string_view componentName) {
    T* found = visualizer.Owner().template GetComponent<T>();
    if (!found)
        platform::Log::Error("{}: {} found no {} on its object and drives nothing", visualizer.Owner().Name(),
                             visualizerName, componentName);
    return platform::Ref<T>(found);
}

}  // namespace kelno
