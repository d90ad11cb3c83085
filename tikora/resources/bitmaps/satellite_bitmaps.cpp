/*
 * Hands the picture data, compiled in through the .inc file, to the framework's bitmap resources
 * by number.
 */
#include "resources/bitmaps/satellite_bitmaps.h"

#include <cstdint>

#include "framework/gdi/bitmap_resource.h"

namespace tikora {
namespace {

#include "satellite_bitmaps.inc"

}  // namespace

void RegisterSatelliteBitmaps() {
    fw::RegisterBitmapResource(700, kSprite);
    fw::RegisterBitmapResource(701, kSpriteMask);
}

}  // namespace tikora
