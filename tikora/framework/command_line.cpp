#include "framework/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace fw {
namespace {

// Qt 6's own options, as its application objects take them from the command
// line (checked on this Qt: each one and whether it takes the next argument).
// The X11 ones (display to visual) it takes only on xcb; they count as its
// on every platform, so that a command line means the same with any.
constexpr std::array<std::string_view, 17> kWithValue = {"platform",      "platformpluginpath",
                                                         "platformtheme", "plugin",
                                                         "qmljsdebugger", "qwindowgeometry",
                                                         "qwindowicon",   "qwindowtitle",
                                                         "session",       "style",
                                                         "stylesheet",    "geometry",
                                                         "title",         "icon",
                                                         "display",       "name",
                                                         "visual"};
constexpr std::array<std::string_view, 7> kAlone = {
    "reverse", "testability", "widgetcount", "qdevel", "qdebug", "nograb", "dograb"};
// These take their value after "=" in the same argument as well.
constexpr std::array<std::string_view, 3> kWithEquals = {"qmljsdebugger", "style", "stylesheet"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

CommandLine SplitCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            line.Own.insert(line.Own.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                            arguments.end());
            break;
        }
        std::string_view name = argument;
        if (name.starts_with("--"))
            name.remove_prefix(2);
        else if (name.starts_with('-'))
            name.remove_prefix(1);
        else
            name = {};
        if (name.empty()) {
            line.Own.push_back(argument);
            continue;
        }
        if (Among(kAlone, name)) continue;
        const std::size_t equals = name.find('=');
        if (equals != std::string_view::npos && Among(kWithEquals, name.substr(0, equals)))
            continue;
        if (Among(kWithValue, name)) {
            // "--" ends the toolkit's part: it is nobody's value.
            if (i + 1 == arguments.size() || arguments[i + 1] == "--") {
                line.OptionWithoutValue = argument;
                break;
            }
            ++i;  // the value, whatever it looks like
            continue;
        }
        line.Own.push_back(argument);
    }
    return line;
}

}  // namespace fw
