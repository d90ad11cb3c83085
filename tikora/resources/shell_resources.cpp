/*
 * Builds the main menu and the about box as plain data and registers both with the framework. The
 * small helpers at the top fill in one menu entry each, so the nested lists in MainMenu read like
 * the menu itself.
 */
#include "resources/shell_resources.h"

#include "framework/dialog.h"
#include "framework/menu.h"

namespace tikora {
namespace {

using fw::MenuItem;

// An entry the user can choose: it carries a command number and no children. Separators and popups
// carry command 0, which none of the shell's own command numbers uses.
MenuItem Item(const char* text, int command, unsigned flags = 0) {
    return {text, command, flags, {}};
}
MenuItem Separator() {
    return {"", 0, fw::MF_SEPARATOR, {}};
}
MenuItem Popup(const char* text, std::vector<MenuItem> items) {
    return {text, 0, 0, std::move(items)};
}

fw::MenuTemplate MainMenu() {
    return {
        kMainMenuId,
        {Popup("&Datei",
               {Item("Datei &laden", CM_FILEOPEN), Item("Datei &speichern", CM_FILESAVE),
                Item("Datei speichern &als", CM_FILESAVEAS), Separator(), Item("&Ende", CM_EXIT)}),
         Popup("&Aktion", {Item("&Weltzeit", CM_WORLDTIME), Item("&Stoppuhr", CM_STOPWATCH),
                           Separator(), Item("&Anwender", CM_USER), Item("&Relax", CM_RELAX),
                           Separator(), Item("&Satelliten Uhr", CM_SATELLITE)}),
         Popup("&Fenster", {Item("&Nebeneinander", fw::CM_TILECHILDREN),
                            Item("&Überlappend", fw::CM_CASCADECHILDREN),
                            Item("&Alle Schließen", fw::CM_CLOSECHILDREN),
                            Item("&Symbole anordnen", fw::CM_ARRANGEICONS)}),
         Popup("&Info", {Item("&Hilfe", CM_HELP), Separator(), Item("&Info über Uhr", CM_ABOUT)})}};
}

fw::DialogTemplate InfoBox() {
    using fw::ControlKind;
    // Positions and sizes are in dialog units. The OK button is centred: 28 on its left, 39 wide,
    // and 95 - 67 = 28 left over on its right.
    return {kInfoBoxName,
            "bordlg",
            "Tikora",
            fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_CAPTION | fw::WS_THICKFRAME,
            "System",
            10,
            72,
            18,
            95,
            106,
            {{ControlKind::Icon, -1, "uhricon", 39, 5, 16, 16, 0},
             {ControlKind::Shade, 102, "", 5, 26, 86, 74, fw::BSS_GROUP},
             {ControlKind::CenteredText, 103, "Zeit im Griff", 7, 28, 81, 10, fw::SS_CENTER},
             {ControlKind::PushButton, 1, "&OK", 28, 79, 39, 17, fw::WS_TABSTOP}}};
}

}  // namespace

// Has to run before anything asks for the menu or the dialog by its id or name.
void RegisterShellResources() {
    fw::RegisterMenuResource(MainMenu());
    fw::RegisterDialogResource(InfoBox());
}

}  // namespace tikora
