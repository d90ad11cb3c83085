#include "shell/layout_file.h"

#include <algorithm>
#include <variant>

#include "analogue/analog_clock.h"
#include "framework/application.h"
#include "framework/message_box.h"
#include "framework/placement.h"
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
    const std::string text = "Die Datei\n\r" + path + "\n\rlässt sich nicht laden.\n\r" + reason;
    fw::BWCCMessageBox(&frame, text.c_str(), kLoadCaption, fw::MB_OK);
}

std::string ReadFailure(fw::ReadFileResult result) {
    switch (result) {
        case fw::ReadFileResult::NotAFile:
            return "Sie ist keine gewöhnliche Datei.";
        case fw::ReadFileResult::TooLarge:
            return "Sie ist zu groß für eine Tikora-Anordnung.";
        default:
            return "Sie lässt sich nicht lesen.";
    }
}

// The window a document entry describes, not yet made.
fw::Window* NewClock(TClockFrame& frame, const ClockEntry& entry) {
    switch (entry.Kind) {
        case ClockKind::Analogue: {
            auto* clock = new analogue::TAnalogClock(&frame, entry.Title.c_str());
            clock->SetHourOffset(static_cast<std::int16_t>(entry.HourOffset));
            return clock;
        }
        case ClockKind::Stopwatch: {
            auto* watch = new stopwatch::TStopwatchWindow(&frame, entry.Title.c_str());
            stopwatch::TTimeKeeper& keeper = *watch->TimeKeeper;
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
    layout.StopwatchCount = frame.StopwatchCount;
    for (fw::Window* window : frame.MDIChildren()) {
        ClockEntry entry;
        if (auto* clock = dynamic_cast<analogue::TAnalogClock*>(window)) {
            entry.Kind = ClockKind::Analogue;
            entry.Title = clock->GetTitle();
            entry.HourOffset = clock->GetHourOffset();
        } else if (auto* watch = dynamic_cast<stopwatch::TStopwatchWindow*>(window)) {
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
            continue;
        }
        fw::WINDOWPLACEMENT placement;
        if (!fw::GetWindowPlacement(*window, placement)) continue;
        // A window pushed far off the desk comes back within the format's range.
        const fw::RECT& r = placement.rcNormalPosition;
        entry.X = std::clamp(r.left, document::kMinPosition, document::kMaxPosition);
        entry.Y = std::clamp(r.top, document::kMinPosition, document::kMaxPosition);
        entry.Width = std::clamp(r.right - r.left, 1, document::kMaxSide);
        entry.Height = std::clamp(r.bottom - r.top, 1, document::kMaxSide);
        entry.Minimised = placement.showCmd == fw::SW_SHOWMINIMIZED;
        layout.Clocks.push_back(std::move(entry));
    }
    return layout;
}

bool ApplyLayout(TClockFrame& frame, const LayoutDocument& layout) {
    fw::Application* app = fw::Application::Current();
    if (app == nullptr || !frame.CloseChildren()) return false;
    frame.StopwatchCount = layout.StopwatchCount;
    for (const ClockEntry& entry : layout.Clocks) {
        fw::Window* window = NewClock(frame, entry);
        window->Attr.X = entry.X;
        window->Attr.Y = entry.Y;
        window->Attr.Width = entry.Width;
        window->Attr.Height = entry.Height;
        if (app->MakeWindow(window) != nullptr && entry.Minimised) window->Show(fw::SW_MINIMIZE);
    }
    return true;
}

bool LoadLayoutFile(TClockFrame& frame, const std::string& path) {
    std::string text;
    const fw::ReadFileResult read = fw::ReadWholeFile(path, document::kMaxDocumentBytes, text);
    if (read != fw::ReadFileResult::Ok) {
        LoadFailed(frame, path, ReadFailure(read));
        return false;
    }
    const auto parsed = document::Parse(text);
    if (const auto* error = std::get_if<document::ParseError>(&parsed)) {
        LoadFailed(frame, path, error->Reason);
        return false;
    }
    return ApplyLayout(frame, std::get<LayoutDocument>(parsed));
}

bool SaveLayoutFile(TClockFrame& frame, const std::string& path) {
    const std::string text = document::Serialise(CollectLayout(frame));
    // Never write what could not be loaded again (more windows than a document holds).
    const auto check = document::Parse(text);
    const auto* error = std::get_if<document::ParseError>(&check);
    if (error == nullptr && fw::ReplaceWholeFile(path, text)) return true;
    std::string message =
        "Die Anordnung lässt sich nicht in\n\r" + fw::ShownName(path) + "\n\rspeichern.";
    message += error != nullptr ? "\n\r" + error->Reason
                                : " Eine Datei, die dort schon steht, bleibt unverändert.";
    fw::BWCCMessageBox(&frame, message.c_str(), kSaveCaption, fw::MB_OK);
    return false;
}

}  // namespace tikora
