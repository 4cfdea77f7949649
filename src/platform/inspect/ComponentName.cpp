/*
 * Demangles a component's type name and drops everything up to its last "::", falling back to the
 * mangled name when demangling fails.
 */
#include "platform/inspect/ComponentName.h"

#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace platform {

std::string ComponentName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    // The demangler allocates with malloc, so free, not delete, must release the buffer.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace platform
