#pragma once
// Which end of its link a unit stands at, decided once for every modem screen.
#include "screens/common/step_engine.h"

namespace kestro {

// A link's distant end is the even record of a link (2..40). The redundant
// modems (records 42 and 44) stand beside their switch, on the local side.
inline bool IsDistantEndRecord(int record) { return record >= 2 && record <= 40 && record % 2 == 0; }

// The site's record decides when it is known; otherwise what the caller said.
inline bool IsDistantEnd(const UnitSite& site)
{
    return site.deviceNumber > 0 ? IsDistantEndRecord(site.deviceNumber) : site.distantEnd;
}

} // namespace kestro
