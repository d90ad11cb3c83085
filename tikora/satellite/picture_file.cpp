/*
 * Takes a picture file through opening, header check and reading, and keeps the message of the
 * first step that fails. The box comes up only after the file is closed and the old cursor is
 * back.
 */
#include "satellite/picture_file.h"

#include <cstdint>

#include "framework/cursor.h"
#include "framework/message_box.h"
#include "satellite/dib_reader.h"
#include "satellite/satellite_clock.h"

namespace satellite {
namespace {

constexpr std::uint64_t kHeaderSizeOffset = 14;
constexpr std::uint32_t kWindows30HeaderSize = 40;

bool HasWindows30Header(fw::ReadFile& file) {
    std::uint8_t size[4];
    file.Seek(kHeaderSizeOffset);
    if (file.Read(size) != sizeof size) return false;
    // The field is little-endian: the bytes 40, 0, 0, 0 give 40. The top byte is widened to
    // unsigned first, since shifting 128 or more by 24 would not fit an int.
    return (size[0] | size[1] << 8 | size[2] << 16 | std::uint32_t{size[3]} << 24) ==
           kWindows30HeaderSize;
}

}  // namespace

bool ReadDeviceIndependentBitmap(TSatelliteClock& clock, fw::ReadFile& file) {
    const DibPicture picture = ReadDibPicture(file);
    if (picture.Bitmap == nullptr) return false;
    // The clock owns its picture. The old one is deleted only now that its replacement exists.
    if (clock.Picture != nullptr) fw::DeleteObject(clock.Picture);
    clock.Picture = picture.Bitmap;
    clock.PictureWidth = picture.Width;
    clock.PictureHeight = picture.Height;
    return true;
}

bool LoadPictureFile(TSatelliteClock& clock, const char* file_name) {
    const fw::HCURSOR previous = fw::SetCursor(fw::LoadCursor(nullptr, fw::IDC_WAIT));
    const char* message = nullptr;
    if (auto file = fw::OpenReadFile(file_name); file == nullptr) {
        message = kCannotOpen;
    } else if (!HasWindows30Header(*file)) {
        message = kNotWindows30;
    } else if (!ReadDeviceIndependentBitmap(clock, *file)) {
        message = kCannotCreate;
    }  // the file is closed here, before the box
    fw::SetCursor(previous);
    if (message == nullptr) return true;
    // While the clock is being built its window does not exist yet: no owner then.
    fw::BWCCMessageBox(clock.IsWindow() ? &clock : nullptr, message, kPictureBoxCaption, fw::MB_OK);
    return false;
}

}  // namespace satellite
