/*
 * Finds a star by binary search, which relies on the table staying sorted by hip.
 */
#include "astro/ProperMotion.h"

#include <algorithm>

const ProperMotion* FindProperMotion(int hip) {
    const ProperMotion* end = kProperMotions + kProperMotionCount;
    const ProperMotion* it =
        std::lower_bound(kProperMotions, end, hip, [](const ProperMotion& p, int h) { return p.hip < h; });
    // lower_bound may stop at the end or at a later star.
    return it != end && it->hip == hip ? it : nullptr;
}
