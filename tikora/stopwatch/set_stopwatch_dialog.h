#pragma once
// The keypad that types a new stopwatch preset (HHMMSS) and picks the
// direction. It checks nothing; the time keeper judges the entry.

#include <array>
#include <memory>

#include "framework/dialog.h"

namespace stopwatch {

// Six typed characters and the terminating zero.
using EntryText = std::array<char, 7>;

// Registers the dialog template UHR_STELLEN; the constructor calls it too.
void RegisterSetStopwatchTemplate();

class TSetStopwatchDialog : public fw::Dialog {
  public:
    // On OK the typed characters go to `entry` and the chosen direction to
    // `chosen_forward`; on cancel both stay untouched. Both must outlive the dialog.
    TSetStopwatchDialog(fw::Window* parent, const char* resource_name, EntryText& entry,
                        bool& chosen_forward);

    // Appends `digit` after at most five characters already in the field.
    virtual void AppendDigit(char digit);

    EntryText* EntryBuffer;
    std::unique_ptr<fw::Edit> EditControl;
    bool Forward = true;

  protected:
    void SetupWindow() override;
    void WMCommand(fw::Msg& msg) override;
    void Ok(fw::Msg& msg) override;

  private:
    bool* chosen_forward_;
};

}  // namespace stopwatch
