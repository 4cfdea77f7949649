#pragma once
// The class name of a component without its namespace, as tools show it.
#include <string>

namespace platform {

class Component;

std::string ComponentName(const Component& component);

}  // namespace platform
