// Proper motions of the catalogue's stars that move more than 0.1" a year, by Hipparcos number: the
// side table the catalogue builder writes (astro/ProperMotionTable.cpp, `make catalogue`). The accurate
// sky moves these stars from their J2000 places to the date; the others stay where the catalogue puts
// them (under 0.1" a year, 2.5" over the quarter century from 2000).
#pragma once

struct ProperMotion {
    int hip;
    float pmRaCosDec;  // milliarcseconds a year along the parallel (mu alpha cos delta)
    float pmDec;       // milliarcseconds a year along the meridian
};

// Sorted by Hipparcos number.
extern const ProperMotion kProperMotions[];
extern const int kProperMotionCount;

// The proper motion of the star with Hipparcos number `hip`, or nullptr when it is not a fast star.
const ProperMotion* FindProperMotion(int hip);
