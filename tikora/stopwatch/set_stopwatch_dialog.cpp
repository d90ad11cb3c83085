/*
 * Builds the keypad's template in code, collects typed characters in an edit field, and hands at
 * most six of them with the direction to the caller on OK. Commands arrive in WMCommand: digits go
 * through AppendDigit, the radio buttons set Forward, and other ids go on to the base class. The
 * field's text is UTF-8, so it is cut by characters and turned into single bytes only in Ok, where
 * the caller's variables are written.
 */
#include "stopwatch/set_stopwatch_dialog.h"

#include <string>
#include <string_view>

namespace stopwatch {
namespace {

constexpr int kEditId = 300;
constexpr int kFirstDigitId = 256;  // 256 + d types digit d
// The two direction ids are adjacent because CheckRadioButton takes a first and a last id as its
// group.
constexpr int kForwardId = 267;
constexpr int kBackwardId = 268;

// The leading bytes of UTF-8 `text` that hold its first `count` characters.
std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size(); ++end) {
        const bool starts_char = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        // Stops at the lead byte of the character after the last one wanted, so continuation bytes
        // stay with their character: five characters of "ä1234567" are the six bytes of "ä1234".
        if (starts_char && chars++ == count) break;
    }
    return text.substr(0, end);
}

// One byte per character, as the Windows ANSI text of the field would be;
// what has no single byte becomes "?".
std::string ToAnsi(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::size_t length = 1;
        while (i + length < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        // Two-byte sequences led by C2 or C3 cover U+0080 to U+00FF, which fit one byte: "ä" is C3
        // A4 and gives E4.
        const bool latin1 = length == 2 && (lead == 0xC2 || lead == 0xC3);
        out += latin1 ? static_cast<char>(((lead & 0x03) << 6) |
                                          (static_cast<unsigned char>(utf8[i + 1]) & 0x3F))
                      : '?';
        i += length;
    }
    return out;
}

fw::DialogTemplate UhrStellen() {
    using fw::ControlKind;
    constexpr std::uint32_t kTab = fw::WS_TABSTOP;
    fw::DialogTemplate t{
        "UHR_STELLEN",
        "bordlg",
        "Menü Stoppuhr stellen",
        fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_CAPTION | fw::WS_THICKFRAME | fw::DS_SETFONT,
        "Arial",
        10,
        39,
        28,
        140,
        141,
        {}};
    t.Controls = {
        {ControlKind::Edit, kEditId, "", 90, 73, 26, 12, fw::WS_BORDER | kTab},
        {ControlKind::PushButton, fw::IDOK, "übernehmen", 10, 110, 55, 20, kTab},
        {ControlKind::PushButton, fw::IDCANCEL, "verwerfen", 75, 110, 55, 20, kTab},
    };
    // Telephone keypad: 7 8 9 on top, then 4 5 6, 1 2 3, and 0 under the 2.
    struct Key {
        int digit, x, y;
    };
    constexpr Key kKeys[] = {{0, 25, 65}, {1, 5, 45},  {2, 25, 45}, {3, 45, 45}, {4, 5, 25},
                             {5, 25, 25}, {6, 45, 25}, {7, 5, 5},   {8, 25, 5},  {9, 45, 5}};
    for (const Key& k : kKeys) {
        t.Controls.push_back({ControlKind::PushButton, kFirstDigitId + k.digit,
                              std::string(1, static_cast<char>('0' + k.digit)), k.x, k.y, 20, 20,
                              kTab});
    }
    t.Controls.push_back(
        {ControlKind::CenteredText, 250, "Neue Zeit", 85, 90, 40, 8, fw::SS_CENTER | fw::WS_GROUP});
    t.Controls.push_back(
        {ControlKind::Shade, 266, "       Richtung", 75, 5, 60, 50, fw::BSS_GROUP});
    t.Controls.push_back(
        {ControlKind::AutoRadioButton, kForwardId, "  vorwärts", 80, 20, 50, 7, kTab});
    t.Controls.push_back(
        {ControlKind::AutoRadioButton, kBackwardId, " rückwärts", 80, 35, 50, 8, kTab});
    return t;
}

}  // namespace

void RegisterSetStopwatchTemplate() {
    fw::RegisterDialogResource(UhrStellen());
}

TSetStopwatchDialog::TSetStopwatchDialog(fw::Window* parent, const char* resource_name,
                                         EntryText& entry, bool& chosen_forward)
    : fw::Dialog(parent, resource_name),
      EntryBuffer(&entry),
      EditControl(std::make_unique<fw::Edit>(this, kEditId)),
      chosen_forward_(&chosen_forward) {
    // The static's initializer runs once, at the first construction, so later dialogs do not
    // register the template again.
    static const bool registered = (RegisterSetStopwatchTemplate(), true);
    (void)registered;
}

void TSetStopwatchDialog::SetupWindow() {
    fw::Dialog::SetupWindow();
    EditControl->SetText("");
    // Set together with the checked button, since WMCommand changes Forward only when a radio
    // button is clicked.
    Forward = true;
    CheckRadioButton(kForwardId, kBackwardId, kForwardId);
}

void TSetStopwatchDialog::AppendDigit(char digit) {
    // Keeping five characters makes a digit typed into a full field replace the sixth: "123456"
    // and 7 give "123457".
    std::string text(Utf8Prefix(EditControl->GetText(), 5));
    text += digit;
    EditControl->SetText(text.c_str());
}

void TSetStopwatchDialog::WMCommand(fw::Msg& msg) {
    const int id = msg.WParam;
    if (id >= kFirstDigitId && id < kFirstDigitId + 10) {
        AppendDigit(static_cast<char>('0' + (id - kFirstDigitId)));
    } else if (id == kForwardId) {
        Forward = true;
    } else if (id == kBackwardId) {
        Forward = false;
    } else {
        fw::Dialog::WMCommand(msg);
    }
}

void TSetStopwatchDialog::Ok(fw::Msg& msg) {
    // Text typed by hand bypasses AppendDigit and may be longer than six characters, so it is cut
    // here too.
    const std::string typed = ToAnsi(Utf8Prefix(EditControl->GetText(), 6));
    EntryText& entry = *EntryBuffer;
    // Zeros first, so a short entry is padded to the end and the seventh place stays the
    // terminator.
    entry.fill('\0');
    typed.copy(entry.data(), entry.size() - 1);
    *chosen_forward_ = Forward;
    fw::Dialog::Ok(msg);
}

}  // namespace stopwatch
