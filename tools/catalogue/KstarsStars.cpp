/*
 * Reads stars from two kinds of source, fixed-width text lines and a binary file that describes
 * its own record layout, and helps match stars by position. ParseStarsDat and ParseBinaryStarData
 * are independent of each other and throw on input they cannot read, naming the source.
 * PositionIndex finds the closest stored position and has to be used in the order Add, Build,
 * Nearest. MoveByProperMotion shifts a position by a number of years, so that positions of
 * different epochs can be compared.
 */
#include "tools/catalogue/KstarsStars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "tools/catalogue/CatalogueError.h"

namespace catalogue {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A fixed-width number; leading '+' and blanks allowed.
bool ReadNumber(std::string_view field, double& out) {
    // from_chars does not accept a leading plus, so it is removed by hand. The whole field must be
    // used up: "1.2x" returns false although out has already been set to 1.2, so out counts only
    // after a true result.
    field = Trim(field);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty()) return false;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, out);
    return ec == std::errc() && ptr == end;
}

[[noreturn]] void Fail(const std::string& source, std::size_t lineNo, const std::string& what) {
    throw CatalogueError(source + ":" + std::to_string(lineNo) + ": " + what);
}

}  // namespace

std::vector<KstarsStar> ParseStarsDat(std::string_view text, const std::string& sourceName) {
    std::vector<KstarsStar> stars;
    std::size_t lineNo = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The blank test comes first, so front() is never called on an empty line.
        if (Trim(line).empty() || line.front() == '#') continue;
        // The last field read, the spectrum, takes columns 56 and 57 counted from 0. With this
        // check no substr below can start past the end of the line.
        if (line.size() < 58) Fail(sourceName, lineNo, "line too short for a star (" + std::to_string(line.size()) + " characters, need 58)");
        double raField = 0, decField = 0;
        KstarsStar s;
        if (!ReadNumber(line.substr(0, 9), raField)) Fail(sourceName, lineNo, "right ascension does not read as hhmmss.ss");
        std::string_view decText = Trim(line.substr(10, 9));
        // The sign is taken from the text and applied at the end. The floor and fmod steps need a
        // positive number, and a value such as -000000.0 would lose its sign as a number.
        const bool south = !decText.empty() && decText.front() == '-';
        if (!decText.empty() && (decText.front() == '-' || decText.front() == '+')) decText.remove_prefix(1);
        if (!ReadNumber(decText, decField)) Fail(sourceName, lineNo, "declination does not read as ±ddmmss.s");
        if (!ReadNumber(line.substr(20, 9), s.pmRaMasPerYear) || !ReadNumber(line.substr(29, 9), s.pmDecMasPerYear))
            Fail(sourceName, lineNo, "proper motion does not read");
        if (!ReadNumber(line.substr(38, 7), s.parallaxMas)) Fail(sourceName, lineNo, "parallax does not read");
        if (!ReadNumber(line.substr(45, 6), s.vMag)) Fail(sourceName, lineNo, "V magnitude does not read");
        // The digits are split by powers of 100. 064508.92 gives 6 h, 45 m and 8.92 s, which is
        // 6.752478 hours or about 101.2872 degrees.
        const double h = std::floor(raField / 10000.0), m = std::floor(std::fmod(raField, 10000.0) / 100.0);
        const double sec = std::fmod(raField, 100.0);
        const double dd = std::floor(decField / 10000.0), dm = std::floor(std::fmod(decField, 10000.0) / 100.0);
        const double ds = std::fmod(decField, 100.0);
        // Some lines carry a rounded 60.00 s (or 60.0″) that was never carried into the minute; the sum
        // below carries it.
        if (h >= 24 || m >= 60 || sec > 60 || dd > 90 || dm >= 60 || ds > 60)
            Fail(sourceName, lineNo, "position out of range");
        s.j2000.raDeg = (h + m / 60.0 + sec / 3600.0) * 15.0;
        // For -163558.0 the parts are 16, 35 and 58, giving 16.599444, and the sign is applied to
        // the whole sum.
        s.j2000.decDeg = (dd + dm / 60.0 + ds / 3600.0) * (south ? -1.0 : 1.0);
        s.spectrum = std::string(Trim(line.substr(56, 2)));
        stars.push_back(std::move(s));
    }
    if (stars.empty()) throw CatalogueError(sourceName + ": no star lines");
    return stars;
}

namespace {

// Bounds-checked access to the file's bytes. It keeps references only, so the byte vector and the
// source name must outlive it.
class ByteReader {
public:
    ByteReader(const std::vector<std::uint8_t>& bytes, const std::string& source) : m_bytes(bytes), m_source(source) {}
    void Need(std::size_t at, std::size_t size, const char* what) const {
        // Comparing size with the bytes left, rather than adding it to the offset, keeps a huge
        // value from overflowing past the check.
        if (at > m_bytes.size() || size > m_bytes.size() - at)
            throw CatalogueError(m_source + ": data ends inside " + what + " (offset " + std::to_string(at) + ")");
    }
    // Assembles a little-endian integer of 1 to 8 bytes. For a signed field shorter than 8 bytes
    // the top bit is copied upwards: the bytes FF FE give 0xFEFF, which becomes -257. At 8 bytes
    // that step is skipped, since a shift by 64 is undefined.
    std::int64_t Int(std::size_t at, std::size_t size, bool isSigned, const char* what) const {
        Need(at, size, what);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size; ++i) v |= std::uint64_t(m_bytes[at + i]) << (8 * i);
        if (isSigned && size < 8 && (v >> (8 * size - 1)) & 1) v |= ~std::uint64_t(0) << (8 * size);
        return static_cast<std::int64_t>(v);
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
    const std::string& m_source;
};

struct FieldDescriptor {
    std::string name;
    // Counted from the start of a star record, not from the start of the file.
    std::size_t offset = 0;
    std::size_t size = 0;
    std::int32_t scale = 0;
};

}  // namespace

std::vector<BinaryStar> ParseBinaryStarData(const std::vector<std::uint8_t>& bytes, const std::string& sourceName) {
    constexpr std::size_t kTextSize = 124;
    const ByteReader r(bytes, sourceName);
    // After the text come the two-byte mark, one byte that is not read and the two-byte field
    // count.
    r.Need(0, kTextSize + 5, "the header");
    if (bytes[kTextSize] != 'S' || bytes[kTextSize + 1] != 'K')
        throw CatalogueError(sourceName + ": endianness mark is not \"SK\" (not a little-endian star data file)");
    const auto fieldCount = static_cast<std::size_t>(r.Int(kTextSize + 3, 2, false, "the field count"));
    std::size_t at = kTextSize + 5;
    std::vector<FieldDescriptor> fields;
    std::size_t recordSize = 0;
    for (std::size_t i = 0; i < fieldCount; ++i, at += 16) {
        r.Need(at, 16, "a field descriptor");
        FieldDescriptor f;
        const char* name = reinterpret_cast<const char*>(&bytes[at]);
        // A name that fills its ten bytes has no terminating zero, so the length has to be
        // limited.
        f.name.assign(name, strnlen(name, 10));
        f.size = bytes[at + 10];
        f.scale = static_cast<std::int32_t>(r.Int(at + 12, 4, true, "a field descriptor"));
        // Records are packed without padding, so a field starts where the sizes before it add up
        // to. Fields that are not used must still be counted here, or the later ones would be read
        // from the wrong place.
        f.offset = recordSize;
        recordSize += f.size;
        fields.push_back(f);
    }
    // Looks fields up by name, so their order in the file does not matter. A size of 0 or more
    // than 4 bytes is refused, which keeps the signed reads below within what ByteReader can
    // handle. The returned references stay valid because the list does not change any more.
    auto field = [&](const char* name) -> const FieldDescriptor& {
        for (const FieldDescriptor& f : fields)
            if (f.name == name) {
                if (f.size == 0 || f.size > 4) break;
                return f;
            }
        throw CatalogueError(sourceName + ": no usable field \"" + name + "\" in the header");
    };
    const FieldDescriptor& ra = field("RA");
    const FieldDescriptor& dec = field("Dec");
    const FieldDescriptor& dRa = field("dRA");
    const FieldDescriptor& dDec = field("dDec");
    const FieldDescriptor& hd = field("HD");
    // These four scales are divisors below.
    if (ra.scale <= 0 || dec.scale <= 0 || dRa.scale <= 0 || dDec.scale <= 0)
        throw CatalogueError(sourceName + ": a position or motion field has a scale that is not positive");

    const auto trixels = static_cast<std::size_t>(r.Int(at, 4, false, "the trixel count"));
    at += 4;
    if (trixels > 1u << 20) throw CatalogueError(sourceName + ": implausible trixel count " + std::to_string(trixels));
    struct Range {
        std::size_t offset, count;
    };
    std::vector<Range> ranges;
    // Each index entry is 12 bytes. The first four are passed over, then come the offset of the
    // trixel's records, counted from the start of the file, and their number.
    for (std::size_t i = 0; i < trixels; ++i, at += 12)
        ranges.push_back({static_cast<std::size_t>(r.Int(at + 4, 4, false, "the trixel index")),
                          static_cast<std::size_t>(r.Int(at + 8, 4, false, "the trixel index"))});
    // Only their presence is checked; the values are not used.
    r.Need(at, 5, "the header's closing fields");

    std::vector<BinaryStar> stars;
    for (const Range& range : ranges) {
        // Limiting the count first keeps the product on the next check from overflowing. The max
        // avoids a division by zero when the header describes no fields.
        if (range.count > bytes.size() / std::max<std::size_t>(recordSize, 1))
            throw CatalogueError(sourceName + ": trixel index points past the end of the data");
        r.Need(range.offset, range.count * recordSize, "the star records");
        for (std::size_t k = 0; k < range.count; ++k) {
            const std::size_t base = range.offset + k * recordSize;
            auto value = [&](const FieldDescriptor& f) { return double(r.Int(base + f.offset, f.size, true, "a record")); };
            BinaryStar s;
            // The stored integer divided by its scale is in hours. With a scale of 1000, a stored
            // 6752 is 6.752 h, or 101.28 degrees.
            s.stored.raDeg = value(ra) / ra.scale * 15.0;
            s.stored.decDeg = value(dec) / dec.scale;
            s.pmRaMasPerYear = value(dRa) / dRa.scale;
            s.pmDecMasPerYear = value(dDec) / dDec.scale;
            // Taken as stored, without applying the field's scale.
            s.hd = static_cast<std::int32_t>(r.Int(base + hd.offset, hd.size, true, "a record"));
            stars.push_back(s);
        }
    }
    return stars;
}

void PositionIndex::Add(const RaDec& position, std::size_t id) { m_entries.push_back({position, id}); }

// Must run after the last Add and before Nearest, whose binary search needs ascending declination.
// The stable sort keeps entries of equal declination in the order they were added, so ties come
// out the same each time.
void PositionIndex::Build() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.position.decDeg < b.position.decDeg; });
}

// Two points are never closer than their difference in declination, so only the band within the
// radius has to be searched. For declination 10 and radius 0.5 that is 9.5 to 10.5. Right
// ascension does not narrow the search, so the cost grows with the number of entries in the band.
std::optional<std::size_t> PositionIndex::Nearest(const RaDec& at, double radiusDeg) const {
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), at.decDeg - radiusDeg,
                               [](const Entry& e, double dec) { return e.position.decDeg < dec; });
    std::optional<std::size_t> best;
    double bestSep = radiusDeg;
    for (; it != m_entries.end() && it->position.decDeg <= at.decDeg + radiusDeg; ++it) {
        const double sep = SeparationDeg(at, it->position);
        // The first match may lie exactly at the radius; after that only a strictly closer entry
        // replaces it. Of equally distant entries the first in sorted order is returned.
        if (sep <= bestSep && (!best || sep < bestSep)) {
            bestSep = sep;
            best = it->id;
        }
    }
    return best;
}

RaDec MoveByProperMotion(const RaDec& position, double pmRaMasPerYear, double pmDecMasPerYear, double years) {
    const double cosDec = std::cos(position.decDeg * kDegToRad);
    RaDec out = position;
    out.decDeg += pmDecMasPerYear * years / 3.6e6;
    // There are 3.6e6 milliarcseconds in a degree. The motion in right ascension is measured along
    // the sky, so it is divided by the cosine of the starting declination: 1000 a year for 100
    // years at declination 60 is 0.0278 / 0.5 = 0.0556 degrees. At a pole the division would blow
    // up, and right ascension is left as it is.
    if (cosDec > 1e-9) out.raDeg = NormalizeDeg(out.raDeg + pmRaMasPerYear * years / 3.6e6 / cosDec);
    return out;
}

}  // namespace catalogue
