#pragma once
// The shell's resources: menu 100 (the frame's menu) and the dialog INFOBOX
// (the about box). Registered once at start-up, before the frame is built.

namespace tikora {

// Menu command numbers of menu 100.
constexpr int CM_FILEOPEN = 101;
constexpr int CM_FILESAVE = 102;
constexpr int CM_FILESAVEAS = 103;
constexpr int CM_EXIT = 100;
constexpr int CM_WORLDTIME = 200;
constexpr int CM_SATELLITE = 201;
constexpr int CM_STOPWATCH = 202;
constexpr int CM_USER = 203;
constexpr int CM_RELAX = 204;
constexpr int CM_HELP = 402;
constexpr int CM_ABOUT = 403;

constexpr int kMainMenuId = 100;
constexpr const char* kInfoBoxName = "INFOBOX";

void RegisterShellResources();

}  // namespace tikora
