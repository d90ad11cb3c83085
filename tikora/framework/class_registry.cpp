/*
 * Fills in a window class when its name is first asked for and gives later windows of that name
 * the same entry, with its registration count.
 */
#include "class_registry.h"

#include <map>

namespace fw {
namespace {

struct Entry {
    WindowClass cls;
    int registrations = 0;
};

std::map<std::string, Entry>& Classes() {
    static std::map<std::string, Entry> classes;
    return classes;
}

}  // namespace

const WindowClass& RegisterClassOnce(const Window& window) {
    const std::string name = window.GetClassName();
    auto [it, fresh] = Classes().try_emplace(name);
    if (fresh) {
        window.GetWindowClass(it->second.cls);
        ++it->second.registrations;
    }
    // Map nodes do not move, so the reference outlasts later insertions.
    return it->second.cls;
}

int ClassRegistrationCount(const std::string& name) {
    const auto it = Classes().find(name);
    return it == Classes().end() ? 0 : it->second.registrations;
}

}  // namespace fw
