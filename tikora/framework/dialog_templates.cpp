/*
 * Keeps the registered dialog templates in one map keyed by lower-case name, so that registering
 * and looking up fold case alike.
 */
#include <algorithm>
#include <cctype>
#include <map>

#include "dialog_host.h"
#include "framework/dialog.h"

namespace fw {
namespace {

// Built on first use, so registrations from static initialisers work in any order.
std::map<std::string, DialogTemplate>& Templates() {
    static std::map<std::string, DialogTemplate> templates;
    return templates;
}

}  // namespace

std::string LowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void RegisterDialogResource(const DialogTemplate& dialog) {
    Templates()[LowerCase(dialog.Name)] = dialog;
}

// The pointer leads into the map: other names leave it valid, while registering the same name
// again changes what it points to.
const DialogTemplate* FindDialogResource(std::string_view name) {
    const auto it = Templates().find(LowerCase(name));
    return it == Templates().end() ? nullptr : &it->second;
}

}  // namespace fw
