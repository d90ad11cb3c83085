#pragma once
// Window classes are registered once per name: the first window of a class
// name decides its attributes, as on Windows.

#include "framework/internal/framework_internal.h"

#include <string>

#include "framework/window.h"

namespace fw {

const WindowClass& RegisterClassOnce(const Window& window);
// How often a class name was registered (tests: once per name).
int ClassRegistrationCount(const std::string& name);

}  // namespace fw
