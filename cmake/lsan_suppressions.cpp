// Linked into every program of a sanitizer build: allocations that
// fontconfig, Qt and D-Bus keep for the life of the process are not leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libQt6Gui\n"
           "leak:libQt6Core\n"
           "leak:libQt6Widgets\n"
           "leak:libdbus\n";
}
