#pragma once
// The instant the tests' main windows start at, whatever the hour of the run: 2026-12-24
// 01:30 UTC, a full Moon (the Sun and the Moon 180.0 deg apart in ecliptic longitude).
#include "app/caelora.h"

inline constexpr double INSTANT_ESSAI = 851347800.0;

inline void fixeInstantEssai()
{
    fixeHorloge([] { return INSTANT_ESSAI; });
}
