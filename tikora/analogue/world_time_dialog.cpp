/*
 * Fills a list with the cities of kCities and, on OK, writes the chosen city's name and hour
 * offset through the two pointers given to the constructor. SetupWindow adds the names and copies
 * the offsets in one pass, and Ok then uses the list position as an index into those offsets. The
 * list carries LBS_SORT, so the table's own order has to match the order in which the list shows
 * the names.
 */
#include "analogue/world_time_dialog.h"

#include <string>

namespace analogue {
namespace {

constexpr int kCityListId = 600;

fw::DialogTemplate WorldTimeTemplate() {
    using fw::ControlKind;
    return fw::DialogTemplate{
        "WELTZEIT",
        "BorDlg",
        "Wahl der Weltzeit",
        fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_CAPTION | fw::WS_SYSMENU | fw::DS_MODALFRAME |
            fw::DS_SYSMODAL,
        "",
        0,
        35,
        16,
        109,
        150,
        {{ControlKind::ListBox, kCityListId, "", 19, 21, 74, 100,
          fw::WS_BORDER | fw::WS_VSCROLL | fw::WS_TABSTOP | fw::LBS_SORT |
              fw::LBS_NOINTEGRALHEIGHT | fw::LBS_WANTKEYBOARDINPUT},
         {ControlKind::PushButton, fw::IDOK, "Übernahme", 6, 129, 46, 14, fw::WS_TABSTOP},
         {ControlKind::PushButton, fw::IDCANCEL, "Abbruch", 58, 129, 47, 14, fw::WS_TABSTOP},
         {ControlKind::CenteredText, -1, "verfügbare Zeitzonen", 18, 11, 75, 9,
          fw::SS_CENTER | fw::WS_BORDER}}};
}

void RegisterWorldTimeTemplate() {
    // The static is initialised on the first call only, so opening the dialog again does not
    // register the template a second time.
    static const bool registered = [] {
        fw::RegisterDialogResource(WorldTimeTemplate());
        return true;
    }();
    (void)registered;
}

}  // namespace

TWorldTimeDialog::TWorldTimeDialog(fw::Window* parent, const char* resourceName, char* name,
                                   std::int16_t* hourOffset)
    : fw::Dialog(parent, resourceName),
      CityList(this, kCityListId),
      NameBuffer(name),
      OffsetTarget(hourOffset) {
    RegisterWorldTimeTemplate();
}

void TWorldTimeDialog::SetupWindow() {
    fw::Dialog::SetupWindow();
    for (std::size_t i = 0; i < kCities.size(); ++i) {
        const std::string name(kCities[i].Name);
        CityList.AddString(name.c_str());
        CityOffsets[i] = kCities[i].Offset;
    }
    CityList.SetSelIndex(0);
}

void TWorldTimeDialog::Ok(fw::Msg& msg) {
    // Without a valid selection there is nothing to hand back: stay open.
    const int position = CityList.GetSelIndex();
    if (position < 0 || position >= static_cast<int>(CityOffsets.size())) return;
    // The limit of 30 leaves the last of the buffer's 31 bytes for the terminating zero.
    CityList.GetSelString(NameBuffer, kCityNameSize - 1);
    *OffsetTarget = CityOffsets[static_cast<std::size_t>(position)];
    fw::Dialog::Ok(msg);
}

}  // namespace analogue
