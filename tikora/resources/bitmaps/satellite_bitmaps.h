#pragma once
// The satellite clock's bitmap resources: 700, the satellite on black (the
// sprite), and 701, the same satellite on white (its mask).

namespace tikora {

void RegisterSatelliteBitmaps();

}  // namespace tikora
