// Finds where a continuously moving altitude crosses its horizon in a span of time: the accurate
// model's rising and setting search.
//
// The span is sampled hourly. An hour whose two ends lie on the same side of the horizon and farther
// from it, together, than the altitude can move in that time (16 degrees an hour: the sidereal 15.04
// plus any body's own motion) holds no crossing and is passed over; any other is halved down to a
// minute, so that even two crossings a few minutes apart (a grazing Sun at the edge of the polar day)
// are both found. Each sign change is then halved down to one second.
#pragma once

#include <functional>
#include <vector>

#include "engine/time/DateTime.h"

namespace astro {

struct HorizonCrossing {
    engine::DateTime time;  // the first whole second at which the altitude is on its new side
    bool rising = false;    // true when the altitude comes above the horizon
};

// Every crossing of `aboveBy(t) > 0` (altitude minus the horizon's altitude, degrees) from `start`
// over `hours` hours (the end included), in time order.
std::vector<HorizonCrossing> FindHorizonCrossings(const std::function<double(const engine::DateTime&)>& aboveBy,
                                                  const engine::DateTime& start, int hours);

}  // namespace astro
