// The deep-sky list: objects of OpenNGC (kstars-data's OpenNGC.kscat, dumped by fetch-sources.sh as a
// tab-separated table with the header line
//   type ra dec magnitude name long_name major_axis minor_axis position_angle
// ra and dec in degrees J2000, axes in arcminutes, position angle in degrees from north through east;
// empty cells where a value is unknown) and the four picture corners of each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue/SkyMath.h"

namespace catalogue {

// Object classes by OpenNGC's numeric type.
enum class DeepSkyKind { OpenCluster, GlobularCluster, Nebula, PlanetaryNebula, SupernovaRemnant, Galaxy, Other };

struct DeepSkyObject {
    int type = 0;                  // the numeric type as stored
    DeepSkyKind kind = DeepSkyKind::Other;
    RaDec j2000;
    std::optional<double> magnitude;
    std::string name;              // "M 31", "NGC 869"
    std::string longName;          // other names, comma-separated ("Andromeda Galaxy, PGC 2557, ...")
    std::optional<double> majorArcmin;
    std::optional<double> minorArcmin;
    std::optional<double> positionAngleDeg;
    int messier = 0;               // the Messier number from the name or the other names, or 0
};

// Parses the table. Throws CatalogueError naming `sourceName` and the line on a missing column or a
// number that does not read.
std::vector<DeepSkyObject> ParseDeepSkyTable(std::string_view text, const std::string& sourceName);

// The objects the catalogue shows: every Messier object and every other one of magnitude 8 or brighter,
// leaving out stars, double and multiple stars and objects of unknown type; in table order, one per
// picture name.
std::vector<DeepSkyObject> SelectDeepSky(const std::vector<DeepSkyObject>& all);

// The picture name of an object: "M" + number for Messier objects, otherwise the name without blanks
// ("NGC869"); letters and digits only, so it never holds the "-" or "_" that mark extra pictures.
std::string PictureName(const DeepSkyObject& object);

// The picture's side on the sky, degrees: the object's major axis with a margin for its glow, never
// below a size that can still be seen when zoomed in.
double PictureSideDeg(const DeepSkyObject& object);

// The four corners of a square picture of side `sideDeg` centred on the object and turned by its
// position angle: RD1 top-left, RD2 top-right, RD3 bottom-right, RD4 bottom-left, where "top" points
// along the position angle (north for 0) and "left" is east, as the sky is seen from inside the sphere.
std::vector<RaDec> PictureCorners(const RaDec& centre, double sideDeg, double positionAngleDeg);

}  // namespace catalogue
