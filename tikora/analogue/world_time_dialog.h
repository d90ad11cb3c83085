#pragma once
// The modal dialog on template WELTZEIT that picks a world city for one
// analogue clock: its name (the clock's new title) and its hour offset.

#include <array>
#include <cstdint>

#include "analogue/city_table.h"
#include "framework/dialog.h"

namespace analogue {

// The caller's name buffer: 30 characters and the terminating zero.
inline constexpr int kCityNameSize = 31;

class TWorldTimeDialog : public fw::Dialog {
  public:
    // On OK, `name` (kCityNameSize bytes) gets the city's name and
    // `hourOffset` its offset; otherwise both are left alone.
    TWorldTimeDialog(fw::Window* parent, const char* resourceName, char* name,
                     std::int16_t* hourOffset);

  protected:
    void SetupWindow() override;
    void Ok(fw::Msg& msg) override;

  private:
    fw::ListBox CityList;
    char* NameBuffer;
    std::int16_t* OffsetTarget;
    std::array<std::int16_t, kCities.size()> CityOffsets{};
};

}  // namespace analogue
