/*
 * Reads a tab-separated table of deep-sky objects, picks the ones to show and works out the name,
 * size and corners of their pictures. ParseDeepSkyTable turns each data row into an object and
 * stops with an error at the first bad one. SelectDeepSky then filters that list and uses
 * PictureName to drop repeats. PictureSideDeg supplies a side length of the kind PictureCorners
 * expects, but the two do not call each other, so the caller joins them.
 */
#include "tools/catalogue/DeepSky.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "tools/catalogue/CatalogueError.h"

namespace catalogue {
namespace {

// Empty cells are kept, so a line with n tabs gives n + 1 cells and the columns stay aligned when
// a value is unknown. The views point into the caller's text and are valid only as long as it is.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return cells;
}

// A blank cell means unknown and gives no value, while a cell with other content must read as a
// number to its last character. The finiteness test is needed because from_chars also accepts
// words such as "inf" and "nan".
std::optional<double> ReadOptional(std::string_view cell, const std::string& where, const char* column) {
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
    if (cell.empty()) return std::nullopt;
    double v = 0;
    const char* end = cell.data() + cell.size();
    auto [ptr, ec] = std::from_chars(cell.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        throw CatalogueError(where + ": " + column + " \"" + std::string(cell) + "\" is not a number");
    return v;
}

DeepSkyKind KindOf(int type) {
    switch (type) {
        case 3: return DeepSkyKind::OpenCluster;
        case 4: return DeepSkyKind::GlobularCluster;
        case 5: return DeepSkyKind::Nebula;
        case 6: return DeepSkyKind::PlanetaryNebula;
        case 7: return DeepSkyKind::SupernovaRemnant;
        case 8: return DeepSkyKind::Galaxy;
        default: return DeepSkyKind::Other;
    }
}

// "M 31" as a whole name or as one of the comma-separated other names.
int MessierNumber(std::string_view name, std::string_view longName) {
    // Gives the number, or 0 for anything else: "M 31" gives 31, while "M31", "M 111" and "M 31a"
    // give 0. Returning 0 lets the callers test the result directly.
    auto parse = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        if (s.size() < 3 || s.substr(0, 2) != "M ") return 0;
        int n = 0;
        auto [ptr, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), n);
        return ec == std::errc() && ptr == s.data() + s.size() && n >= 1 && n <= 110 ? n : 0;
    };
    if (int n = parse(name)) return n;
    std::size_t start = 0;
    // The bound includes the size itself, so an empty list or a trailing comma produces one last
    // empty piece, which parses as 0.
    while (start <= longName.size()) {
        const std::size_t comma = longName.find(',', start);
        if (int n = parse(longName.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)))
            return n;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return 0;
}

}  // namespace

std::vector<DeepSkyObject> ParseDeepSkyTable(std::string_view text, const std::string& sourceName) {
    static const char* const kColumns[] = {"type", "ra", "dec", "magnitude", "name", "long_name",
                                           "major_axis", "minor_axis", "position_angle"};
    std::vector<DeepSkyObject> objects;
    std::size_t lineNo = 0;
    bool headerSeen = false;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNo;
        // Without this a file with CRLF line ends would fail the header check, as the last cell
        // would end in a carriage return.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::vector<std::string_view> cells = SplitTabs(line);
        const std::string where = sourceName + ":" + std::to_string(lineNo);
        if (!headerSeen) {
            // The first line that is not empty must be the header. Rows are read by position
            // afterwards, so this comparison is what ties each cell index below to its meaning.
            for (std::size_t i = 0; i < std::size(kColumns); ++i)
                if (i >= cells.size() || cells[i] != kColumns[i])
                    throw CatalogueError(where + ": header must be the columns type, ra, dec, magnitude, name, "
                                                 "long_name, major_axis, minor_axis, position_angle");
            headerSeen = true;
            continue;
        }
        if (cells.size() != std::size(kColumns))
            throw CatalogueError(where + ": " + std::to_string(cells.size()) + " columns, expected 9");
        DeepSkyObject o;
        const auto type = ReadOptional(cells[0], where, "type");
        const auto ra = ReadOptional(cells[1], where, "ra");
        const auto dec = ReadOptional(cells[2], where, "dec");
        if (!type || !ra || !dec) throw CatalogueError(where + ": type, ra and dec must be given");
        // Right ascension is a half-open range: 0 is accepted and 360 is not.
        if (*ra < 0 || *ra >= 360 || std::fabs(*dec) > 90) throw CatalogueError(where + ": position out of range");
        o.type = static_cast<int>(*type);
        o.kind = KindOf(o.type);
        o.j2000 = {*ra, *dec};
        o.magnitude = ReadOptional(cells[3], where, "magnitude");
        o.name = std::string(cells[4]);
        o.longName = std::string(cells[5]);
        o.majorArcmin = ReadOptional(cells[6], where, "major_axis");
        o.minorArcmin = ReadOptional(cells[7], where, "minor_axis");
        o.positionAngleDeg = ReadOptional(cells[8], where, "position_angle");
        o.messier = MessierNumber(o.name, o.longName);
        objects.push_back(std::move(o));
    }
    // A table with a header and no rows is valid and gives an empty list.
    if (!headerSeen) throw CatalogueError(sourceName + ": empty deep-sky table");
    return objects;
}

std::vector<DeepSkyObject> SelectDeepSky(const std::vector<DeepSkyObject>& all) {
    // Types left out: 0 star, 1 catalogued star, 17 double or multiple star, 255 unknown.
    std::vector<DeepSkyObject> chosen;
    std::set<std::string> names;
    for (const DeepSkyObject& o : all) {
        if (o.type == 0 || o.type == 1 || o.type == 17 || o.type == 255) continue;
        // An object of unknown magnitude does not count as bright, so it is shown only if it has a
        // Messier number.
        const bool bright = o.magnitude && *o.magnitude <= 8.0;
        if (!o.messier && !bright) continue;
        const std::string picture = PictureName(o);
        // The name is recorded only after the type and brightness tests, so a rejected object
        // never blocks a later one of the same name. Among accepted objects the first in the table
        // wins, and one whose name holds no ASCII letter or digit is skipped.
        if (picture.empty() || !names.insert(picture).second) continue;
        chosen.push_back(o);
    }
    return chosen;
}

std::string PictureName(const DeepSkyObject& object) {
    if (object.messier) return "M" + std::to_string(object.messier);
    std::string out;
    for (char c : object.name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    return out;
}

// An unknown major axis counts as 8 arcminutes. For a galaxy that gives 8 * 1.8 = 14.4, which the
// minimum raises to 15 arcminutes, or 0.25 degrees. A galaxy of 100 arcminutes gets 180, or 3
// degrees.
double PictureSideDeg(const DeepSkyObject& object) {
    const double major = object.majorArcmin.value_or(8.0);
    double margin = 1.5;
    switch (object.kind) {
        case DeepSkyKind::Galaxy: margin = 1.8; break;
        case DeepSkyKind::GlobularCluster: margin = 1.6; break;
        case DeepSkyKind::OpenCluster: margin = 1.3; break;
        default: break;
    }
    return std::max(major * margin, 15.0) / 60.0;
}

std::vector<RaDec> PictureCorners(const RaDec& centre, double sideDeg, double positionAngleDeg) {
    const double h = sideDeg / 2, pa = positionAngleDeg * kDegToRad;
    // Unit vectors in the tangent plane (east, north): up along the position angle, left = east side.
    const double upE = std::sin(pa), upN = std::cos(pa);
    const double leftE = std::cos(pa), leftN = -std::sin(pa);
    auto corner = [&](double up, double left) {
        return OffsetOnSky(centre, h * (up * upE + left * leftE), h * (up * upN + left * leftN));
    };
    // The order is top-left, top-right, bottom-right, bottom-left, and callers rely on it to match
    // corners to the picture.
    return {corner(1, 1), corner(1, -1), corner(-1, -1), corner(-1, 1)};
}

}  // namespace catalogue
