/*
 * Turns the open MDI clock windows into a layout document and back, and moves such documents from
 * and to disk. Loading reads and parses the whole text before the frame is touched, then closes
 * the old windows and builds the new ones. Saving goes the other way and runs its own output
 * through the same parser before the target is replaced, so the parser's limits bind both
 * directions. A file or document that fails ends in a message box owned by the frame. The frame's
 * DocumentPath is not set here; callers have the bool result to go by.
 */
#include "shell/layout_file.h"

#include <algorithm>
#include <cerrno>
#include <variant>

#include "analogue/analog_clock.h"
#include "framework/application.h"
#include "framework/message_box.h"
#include "framework/placement.h"
#include "framework/system_error.h"
#include "framework/whole_file.h"
#include "relax/relax_window.h"
#include "shell/clock_frame.h"
#include "stopwatch/stopwatch_window.h"

namespace tikora {
namespace {

using document::ClockEntry;
using document::ClockKind;
using document::LayoutDocument;

constexpr const char* kLoadCaption = "Datei laden";
constexpr const char* kSaveCaption = "Datei speichern";

void LoadFailed(TClockFrame& frame, const std::string& path, const std::string& reason) {
    const std::string text =
        "Die Datei\n\r" + fw::ShownName(path) + "\n\rlässt sich nicht laden.\n\r" + reason;
    fw::BWCCMessageBox(&frame, text.c_str(), kLoadCaption, fw::MB_OK);
}

// Only the last two branches use system_error, the others know their cause from the result alone.
// The default also takes in Ok, so success has to be ruled out before the call.
std::string ReadFailure(fw::ReadFileResult result, int system_error) {
    switch (result) {
        case fw::ReadFileResult::Missing:
            return "Sie existiert nicht.";
        case fw::ReadFileResult::NotAFile:
            return "Sie ist keine gewöhnliche Datei.";
        case fw::ReadFileResult::TooLarge:
            // The byte count follows the constant but "1 MiB" is plain text, so the two have to be
            // changed together.
            return "Sie ist größer als " + std::to_string(document::kMaxDocumentBytes) +
                   " Bytes (1 MiB), die Grenze einer Tikora-Anordnung.";
        case fw::ReadFileResult::ReadFailed:
            return "Beim Lesen trat ein Fehler auf: " + fw::SystemErrorText(system_error) + ".";
        default:
            return "Sie lässt sich nicht öffnen: " + fw::SystemErrorText(system_error) + ".";
    }
}

std::string SaveFailure(const fw::ReplaceFileError& why) {
    using Kind = fw::ReplaceFileError::Kind;
    const std::string reason = fw::SystemErrorText(why.SystemError);
    switch (why.What) {
        case Kind::ForeignLink:
            return "Der Name oder ein Ordner auf dem Weg dorthin ist eine Verknüpfung, die ein "
                   "anderer Benutzer in einen Ordner gelegt hat, in den alle schreiben dürfen; "
                   "ihr wird nicht gefolgt.";
        case Kind::NotAFile:
            return "Unter dem Namen steht keine gewöhnliche Datei, sondern etwa ein Ordner "
                   "oder ein Gerät.";
        case Kind::WriteProtected:
            return "Die Datei ist schreibgeschützt.";
        case Kind::BadPath:
            return "Der Pfad lässt sich nicht auflösen: " + reason + ".";
        case Kind::CannotCreate:
            // ENOENT on creating the new file means that its folder is missing. Other codes keep
            // the general wording, for instance when a part of the path is a file and not a
            // folder.
            if (why.SystemError == ENOENT) return "Der Ordner existiert nicht.";
            return "Im Ordner lässt sich keine neue Datei anlegen: " + reason + ".";
        case Kind::CannotReplace:
            return "Die neue Datei lässt sich nicht an die Stelle der alten setzen: " + reason +
                   ".";
        default:
            return "Das Schreiben schlug fehl: " + reason + ".";
    }
}

// The window a document entry describes, not yet made.
fw::Window* NewClock(TClockFrame& frame, const ClockEntry& entry) {
    // Relax has no data of its own to carry over, so it leaves the switch for the return at the
    // end, which also gives the function a value on every path.
    switch (entry.Kind) {
        case ClockKind::Analogue: {
            auto* clock = new analogue::TAnalogClock(&frame, entry.Title.c_str());
            clock->SetHourOffset(static_cast<std::int16_t>(entry.HourOffset));
            return clock;
        }
        case ClockKind::Stopwatch: {
            auto* watch = new stopwatch::TStopwatchWindow(&frame, entry.Title.c_str());
            stopwatch::TTimeKeeper& keeper = *watch->TimeKeeper;
            // The entry fields have to be filled before SetPreset, which makes the preset from
            // them.
            keeper.EntryHour = static_cast<std::uint16_t>(entry.PresetHour);
            keeper.EntryMinute = static_cast<std::uint16_t>(entry.PresetMinute);
            keeper.EntrySecond = static_cast<std::uint16_t>(entry.PresetSecond);
            keeper.SetPreset();  // stopped, showing the preset
            keeper.Forward = entry.Forward;
            return watch;
        }
        case ClockKind::Relax:
            break;
    }
    return new relax::TRelaxWindow(&frame, "Relax mal !");
}

}  // namespace

LayoutDocument CollectLayout(TClockFrame& frame) {
    LayoutDocument layout;
    // Copied as it stands and not counted from the open watches, so numbers already given to
    // closed watches are not handed out again after a reload.
    layout.StopwatchCount = frame.StopwatchCount;
    for (fw::Window* window : frame.MDIChildren()) {
        ClockEntry entry;
        if (auto* clock = dynamic_cast<analogue::TAnalogClock*>(window)) {
            entry.Kind = ClockKind::Analogue;
            entry.Title = clock->GetTitle();
            entry.HourOffset = clock->GetHourOffset();
        } else if (auto* watch = dynamic_cast<stopwatch::TStopwatchWindow*>(window)) {
            // Only the preset is kept, not the time a running watch has reached. A total of 3723
            // gives 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3, that is 01:02:03.
            const std::int32_t preset = watch->TimeKeeper->PresetTotal;
            entry.Kind = ClockKind::Stopwatch;
            entry.Title = watch->GetTitle();
            entry.PresetHour = preset / 3600;
            entry.PresetMinute = preset / 60 % 60;
            entry.PresetSecond = preset % 60;
            entry.Forward = watch->TimeKeeper->Forward;
        } else if (dynamic_cast<relax::TRelaxWindow*>(window) != nullptr) {
            entry.Kind = ClockKind::Relax;
        } else {
            // Other child classes are left out without a word. A new kind of clock needs a branch
            // here as well as a case in NewClock.
            continue;
        }
        fw::WINDOWPLACEMENT placement;
        if (!fw::GetWindowPlacement(*window, placement)) continue;
        // A window pushed far off the desk comes back within the format's range.
        const fw::RECT& r = placement.rcNormalPosition;
        entry.X = std::clamp(r.left, document::kMinPosition, document::kMaxPosition);
        entry.Y = std::clamp(r.top, document::kMinPosition, document::kMaxPosition);
        // The lower bound of 1 matters because the parser refuses a side of 0, and such a document
        // could not be saved.
        entry.Width = std::clamp(r.right - r.left, 1, document::kMaxSide);
        entry.Height = std::clamp(r.bottom - r.top, 1, document::kMaxSide);
        entry.Minimised = placement.showCmd == fw::SW_SHOWMINIMIZED;
        layout.Clocks.push_back(std::move(entry));
    }
    return layout;
}

bool ApplyLayout(TClockFrame& frame, const LayoutDocument& layout) {
    fw::Application* app = fw::Application::Current();
    // Both conditions come before the first change to the frame, since closed windows cannot be
    // brought back.
    if (app == nullptr || !frame.CloseChildren()) return false;
    frame.StopwatchCount = layout.StopwatchCount;
    for (const ClockEntry& entry : layout.Clocks) {
        fw::Window* window = NewClock(frame, entry);
        // The geometry has to be in Attr before MakeWindow, which creates the window from it.
        window->Attr.X = entry.X;
        window->Attr.Y = entry.Y;
        window->Attr.Width = entry.Width;
        window->Attr.Height = entry.Height;
        // Minimising comes after creation, so the document's rectangle remains the one the window
        // is restored to.
        if (app->MakeWindow(window) != nullptr && entry.Minimised) window->Show(fw::SW_MINIMIZE);
    }
    return true;
}

bool LoadLayoutFile(TClockFrame& frame, const std::string& path) {
    std::string text;
    int system_error = 0;
    const fw::ReadFileResult read =
        fw::ReadWholeFile(path, document::kMaxDocumentBytes, text, &system_error);
    if (read != fw::ReadFileResult::Ok) {
        LoadFailed(frame, path, ReadFailure(read, system_error));
        return false;
    }
    const auto parsed = document::Parse(text);
    if (const auto* error = std::get_if<document::ParseError>(&parsed)) {
        LoadFailed(frame, path, error->Reason);
        return false;
    }
    // Reached only with a fully accepted document, so a bad file cannot leave the frame half
    // replaced. A refusal from ApplyLayout is passed on without a box.
    return ApplyLayout(frame, std::get<LayoutDocument>(parsed));
}

bool SaveLayoutFile(TClockFrame& frame, const std::string& path) {
    const std::string text = document::Serialise(CollectLayout(frame));
    // Never write what could not be loaded again (more windows than a document holds).
    const auto check = document::Parse(text);
    // Points into check, which therefore has to live until the message is built. The parsed layout
    // itself is not used.
    const auto* error = std::get_if<document::ParseError>(&check);
    fw::ReplaceFileError why;
    // With a parse error the file is not touched at all, and why is then left unread below.
    if (error == nullptr && fw::ReplaceWholeFile(path, text, &why)) return true;
    std::string message =
        "Die Anordnung lässt sich nicht in\n\r" + fw::ShownName(path) + "\n\rspeichern.";
    if (error != nullptr) {
        // The line of a text never written tells the user nothing.
        const std::string line = "Zeile " + std::to_string(error->Line) + ": ";
        std::string reason = error->Reason;
        if (error->Line > 0 && reason.starts_with(line)) reason.erase(0, line.size());
        message += "\n\rEine Tikora-Anordnung fasst das nicht: " + reason;
    } else {
        message +=
            "\n\r" + SaveFailure(why) + " Eine Datei, die dort schon steht, bleibt unverändert.";
    }
    fw::BWCCMessageBox(&frame, message.c_str(), kSaveCaption, fw::MB_OK);
    return false;
}

}  // namespace tikora
