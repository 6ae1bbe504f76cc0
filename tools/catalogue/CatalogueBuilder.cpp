#include "tools/catalogue/CatalogueBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "data/CsvContainer.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/ConstellationBounds.h"
#include "tools/catalogue/KstarsStars.h"
#include "tools/catalogue/Pinyin.h"
#include "tools/catalogue/SearchAliasText.h"
#include "tools/catalogue/SkyMath.h"

namespace catalogue {
namespace {

using nlohmann::json;

constexpr double kMatchRadiusDeg = 1.0 / 3600.0;

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw CatalogueError("source missing: " + path + " (run tools/catalogue/fetch-sources.sh)");
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    const std::string text = ReadText(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

json Parse(const std::string& text, const char* source) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        throw CatalogueError(std::string(source) + ": not valid JSON: " + e.what());
    }
}

// The member `key` of `object` as the JSON type asked for, or a clear error naming where it was wanted.
const json& Member(const json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key))
        throw CatalogueError(where + ": missing \"" + key + "\"");
    return object.at(key);
}

std::string StringOr(const json& object, const char* key, const std::string& fallback = "") {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double NumberAt(const json& value, const std::string& where) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (!s.empty() && end == s.c_str() + s.size() && std::isfinite(v)) return v;
    }
    throw CatalogueError(where + ": not a number: " + value.dump());
}

RaDec LonLat(const json& point, const std::string& where) {
    if (!point.is_array() || point.size() < 2) throw CatalogueError(where + ": a point must be [lon, lat]");
    const double lon = NumberAt(point[0], where), lat = NumberAt(point[1], where);
    if (std::fabs(lat) > 90.0) throw CatalogueError(where + ": latitude out of range: " + point.dump());
    return {NormalizeDeg(lon), lat};
}

const json& Features(const json& collection, const char* source) {
    const json& features = Member(collection, "features", source);
    if (!features.is_array()) throw CatalogueError(std::string(source) + ": \"features\" is not a list");
    return features;
}

std::string DigitsOnly(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

int ParseHip(const std::string& key, const char* source) {
    const std::string digits = DigitsOnly(key);
    if (digits.empty() || digits != key || digits.size() > 7)
        throw CatalogueError(std::string(source) + ": key \"" + key + "\" is not a Hipparcos number");
    return std::stoi(digits);
}

struct StarNames {
    std::string hdDigits;
    std::string properName, bayer, flamsteed, constellation, zh;
};

struct Constellation {
    std::string abbreviation;
    std::string genitive;
    Game::DataConstellationName record;
};

}  // namespace

CatalogueSources CatalogueSources::Load(const std::string& d3DataDir, const std::string& kstarsDir,
                                        const std::string& deepSkyTsvPath,
                                        const std::string& pinyinTablePath) {
    CatalogueSources s;
    s.starsJson = ReadText(d3DataDir + "/stars.8.json");
    s.starNamesJson = ReadText(d3DataDir + "/starnames.json");
    s.starNamesCnJson = ReadText(d3DataDir + "/starnames.cn.json");
    s.constellationsJson = ReadText(d3DataDir + "/constellations.json");
    s.linesJson = ReadText(d3DataDir + "/constellations.lines.json");
    s.boundsJson = ReadText(d3DataDir + "/constellations.bounds.json");
    s.starsDat = ReadText(kstarsDir + "/stars.dat");
    s.namedStarsDat = ReadBytes(kstarsDir + "/namedstars.dat");
    s.unnamedStarsDat = ReadBytes(kstarsDir + "/unnamedstars.dat");
    s.deepSkyTsv = ReadText(deepSkyTsvPath);
    s.dsoNamesJson = ReadText(d3DataDir + "/dsonames.json");
    s.messierJson = ReadText(d3DataDir + "/messier.json");
    s.pinyinTable = ReadText(pinyinTablePath);
    return s;
}

const std::vector<std::pair<int, std::string>>& CommonStarNames() {
    static const std::vector<std::pair<int, std::string>> names = {
        {32349, "天狼星"},   {30438, "老人星"}, {71683, "南门二"},    {69673, "大角星"},  {91262, "织女星"},
        {24608, "五车二"},   {24436, "参宿七"}, {37279, "南河三"},    {7588, "水委一"},   {27989, "参宿四"},
        {68702, "马腹一"},   {97649, "牛郎星"}, {60718, "十字架二"},  {21421, "毕宿五"},  {65474, "角宿一"},
        {80763, "心宿二"},   {37826, "北河三"}, {113368, "北落师门"}, {102098, "天津四"}, {62434, "十字架三"},
        {49669, "轩辕十四"}, {36850, "北河二"}, {11767, "北极星"},    {80112, "心宿一"},  {54061, "天枢"},
        {53910, "天璇"},     {58001, "天玑"},   {59774, "天权"},      {62956, "玉衡"},    {65378, "开阳"},
        {67301, "摇光"},     {14576, "大陵五"}, {10826, "刍藁增二"},  {17702, "昴宿六"},  {26727, "参宿一"},
        {26311, "参宿二"},   {25930, "参宿三"},
    };
    return names;
}

const std::vector<std::string>& HighlightedStarNames() {
    static const std::vector<std::string> names = {"北极星", "天狼星", "织女星", "参宿七", "心宿一"};
    return names;
}

namespace {

// The 88 constellations in the order of constellations.json (Serpens' two halves as one), by abbreviation.
struct ConstellationTable {
    std::vector<Constellation> list;
    std::map<std::string, std::size_t> index;

    const Constellation* Find(const std::string& abbreviation) const {
        auto it = index.find(abbreviation);
        return it == index.end() ? nullptr : &list[it->second];
    }
    const Constellation* FindByChinese(const std::string& chinese) const {
        for (const Constellation& c : list)
            if (c.record.CH == chinese) return &c;
        return nullptr;
    }
};

// The star names of the two d3 name lists, as read (Chinese still in Traditional script).
struct StarNameSources {
    std::map<int, StarNames> names;      // starnames.json by HIP
    std::map<int, std::string> cnNames;  // starnames.cn.json by HIP, cleaned
};

// The Chinese star names in Simplified script, by HIP.
struct SimplifiedStarNames {
    std::map<int, std::string> cn, zh;
};

// The kstars star lists and their position indexes, for matching the d3 stars to them.
struct KstarsMatches {
    std::vector<KstarsStar> stars;
    PositionIndex starsIndex;
    std::vector<BinaryStar> binary;
    PositionIndex binaryIndex;  // only stars with an HD number, at their stored and their J2000 place
};

// --- constellations: names and label points, Serpens' two halves as one --------------------------
ConstellationTable ReadConstellations(const CatalogueSources& sources) {
    ConstellationTable table;
    const json doc = Parse(sources.constellationsJson, "constellations.json");
    for (const json& f : Features(doc, "constellations.json")) {
        const std::string id = f.value("id", "");
        const std::string where = "constellations.json: " + (id.empty() ? std::string("a feature") : id);
        if (id.empty()) throw CatalogueError(where + " has no id");
        if (table.index.count(id)) continue;  // the second half of Serpens
        const json& props = Member(f, "properties", where);
        const RaDec label = LonLat(Member(Member(f, "geometry", where), "coordinates", where), where);
        Constellation c;
        c.abbreviation = id;
        c.record.ID = static_cast<std::int32_t>(table.list.size() + 1);
        c.record.RA = static_cast<float>(label.raDeg);
        c.record.DEC = static_cast<float>(label.decDeg);
        c.record.EN = StringOr(props, "en");
        c.record.JP = StringOr(props, "ja");
        c.record.Trans = StringOr(props, "name");
        c.record.Trans2 = id;
        c.genitive = StringOr(props, "gen");
        c.record.CH = StringOr(props, "zh");
        if (c.record.CH.empty()) throw CatalogueError(where + " has no \"zh\" name");
        table.index[id] = table.list.size();
        table.list.push_back(std::move(c));
    }
    if (table.list.empty()) throw CatalogueError("constellations.json: no constellations");
    return table;
}

// --- star names ---------------------------------------------------------------------------------
StarNameSources ReadStarNames(const CatalogueSources& sources) {
    StarNameSources out;
    {
        const json doc = Parse(sources.starNamesJson, "starnames.json");
        if (!doc.is_object()) throw CatalogueError("starnames.json: not an object keyed by Hipparcos number");
        for (const auto& [key, entry] : doc.items()) {
            StarNames n;
            n.hdDigits = DigitsOnly(StringOr(entry, "hd"));
            n.properName = StringOr(entry, "name");
            n.bayer = StringOr(entry, "bayer");
            n.flamsteed = StringOr(entry, "flam");
            n.constellation = StringOr(entry, "c");
            n.zh = StringOr(entry, "zh");
            out.names[ParseHip(key, "starnames.json")] = std::move(n);
        }
    }
    const json doc = Parse(sources.starNamesCnJson, "starnames.cn.json");
    if (!doc.is_object()) throw CatalogueError("starnames.cn.json: not an object keyed by Hipparcos number");
    for (const auto& [key, entry] : doc.items()) {
        const std::string cleaned = CleanTraditionalName(StringOr(entry, "name"));
        if (!cleaned.empty()) out.cnNames[ParseHip(key, "starnames.cn.json")] = cleaned;
    }
    return out;
}

// One conversion of every Chinese text to Simplified script, so that opencc runs once: the
// constellation names are replaced in place (and must be drawable), the star names are returned.
SimplifiedStarNames ConvertToSimplified(ConstellationTable& constellations, const StarNameSources& starNames,
                                        const ScriptConverter& toSimplified, const GlyphSet& glyphs) {
    std::vector<std::string> traditional;
    for (const Constellation& c : constellations.list) traditional.push_back(c.record.CH);
    std::vector<int> cnOrder, zhOrder;
    for (const auto& [hip, name] : starNames.cnNames) {
        cnOrder.push_back(hip);
        traditional.push_back(name);
    }
    for (const auto& [hip, n] : starNames.names)
        if (!n.zh.empty()) {
            zhOrder.push_back(hip);
            traditional.push_back(n.zh);
        }
    const std::vector<std::string> simplified = toSimplified(traditional);
    if (simplified.size() != traditional.size())
        throw CatalogueError("the script conversion gave " + std::to_string(simplified.size()) +
                             " texts for " + std::to_string(traditional.size()));
    std::size_t next = 0;
    for (Constellation& c : constellations.list) {
        c.record.CH = simplified[next++];
        if (!glyphs.CanDraw(c.record.CH))
            throw CatalogueError("constellation " + c.abbreviation + ": the font cannot draw " + c.record.CH);
    }
    SimplifiedStarNames out;
    for (int hip : cnOrder) out.cn[hip] = simplified[next++];
    for (int hip : zhOrder) out.zh[hip] = FirstHanWord(simplified[next++]);
    return out;
}

// --- boundaries -----------------------------------------------------------------------------------
ConstellationBounds ReadBounds(const CatalogueSources& sources, const ConstellationTable& constellations) {
    ConstellationBounds bounds;
    const json doc = Parse(sources.boundsJson, "constellations.bounds.json");
    for (const json& f : Features(doc, "constellations.bounds.json")) {
        const std::string id = f.value("id", "");
        const std::string where = "constellations.bounds.json: " + id;
        if (!constellations.Find(id)) throw CatalogueError(where + ": unknown constellation");
        const json& geometry = Member(f, "geometry", where);
        const std::string type = geometry.value("type", "");
        const json& coords = Member(geometry, "coordinates", where);
        std::vector<const json*> rings;
        if (type == "Polygon") {
            for (const json& ring : coords) rings.push_back(&ring);
        } else if (type == "MultiPolygon") {
            for (const json& polygon : coords)
                for (const json& ring : polygon) rings.push_back(&ring);
        } else {
            throw CatalogueError(where + ": geometry type \"" + type + "\" is not a polygon");
        }
        for (const json* ring : rings) {
            std::vector<RaDec> vertices;
            for (const json& p : *ring) vertices.push_back(LonLat(p, where));
            if (vertices.size() < 3) throw CatalogueError(where + ": a ring with fewer than 3 points");
            bounds.AddPolygon(id, vertices);
        }
    }
    return bounds;
}

// --- lines ----------------------------------------------------------------------------------------
std::vector<Game::DataConstellationLine> ReadLines(const CatalogueSources& sources,
                                                   const ConstellationTable& constellations) {
    std::vector<Game::DataConstellationLine> lines;
    const json doc = Parse(sources.linesJson, "constellations.lines.json");
    for (const json& f : Features(doc, "constellations.lines.json")) {
        const std::string id = f.value("id", "");
        const std::string where = "constellations.lines.json: " + id;
        const Constellation* c = constellations.Find(id);
        if (!c) throw CatalogueError(where + ": unknown constellation");
        const json& geometry = Member(f, "geometry", where);
        if (geometry.value("type", "") != "MultiLineString")
            throw CatalogueError(where + ": geometry is not a MultiLineString");
        for (const json& strip : Member(geometry, "coordinates", where)) {
            for (std::size_t i = 1; i < strip.size(); ++i) {
                const RaDec a = LonLat(strip[i - 1], where), b = LonLat(strip[i], where);
                Game::DataConstellationLine line;
                line.Id = c->record.ID;
                line.RA = static_cast<float>(a.raDeg);
                line.DEC = static_cast<float>(a.decDeg);
                line.RA_2 = static_cast<float>(b.raDeg);
                line.DEC_2 = static_cast<float>(b.decDeg);
                lines.push_back(line);
            }
        }
    }
    return lines;
}

// --- kstars stars: parallax, spectrum, V; HD numbers ------------------------------------------------
KstarsMatches ReadKstars(const CatalogueSources& sources) {
    KstarsMatches m;
    m.stars = ParseStarsDat(sources.starsDat, "stars.dat");
    for (std::size_t i = 0; i < m.stars.size(); ++i) m.starsIndex.Add(m.stars[i].j2000, i);
    m.starsIndex.Build();

    m.binary = ParseBinaryStarData(sources.namedStarsDat, "namedstars.dat");
    {
        std::vector<BinaryStar> unnamed = ParseBinaryStarData(sources.unnamedStarsDat, "unnamedstars.dat");
        m.binary.insert(m.binary.end(), unnamed.begin(), unnamed.end());
    }
    for (std::size_t i = 0; i < m.binary.size(); ++i) {
        if (m.binary[i].hd <= 0) continue;
        m.binaryIndex.Add(m.binary[i].stored, i);
        m.binaryIndex.Add(MoveByProperMotion(m.binary[i].stored, m.binary[i].pmRaMasPerYear,
                                             m.binary[i].pmDecMasPerYear, kYearsJ1991ToJ2000),
                          i);
    }
    m.binaryIndex.Build();
    return m;
}

// --- stars ----------------------------------------------------------------------------------------
// Everything the star walk reads, built by the steps before it.
struct StarSources {
    const ConstellationTable& constellations;
    const StarNameSources& names;
    const SimplifiedStarNames& simplified;
    const ConstellationBounds& bounds;
    const KstarsMatches& kstars;
    const GlyphSet& glyphs;
    const PinyinTable* pinyin;  // null: no pinyin aliases
};

// Parallax, spectrum and V magnitude from the nearest stars.dat line within 1″; the magnitudes,
// distance and spectrum texts of the record.
void FillPhotometry(const KstarsMatches& kstars, const RaDec& pos, double vMag, Game::DataConstellation& star,
                    BuildReport& report) {
    std::optional<double> parallax;
    std::string spectrum;
    if (auto k = kstars.starsIndex.Nearest(pos, kMatchRadiusDeg)) {
        ++report.matchedKstars;
        parallax = kstars.stars[*k].parallaxMas;
        spectrum = kstars.stars[*k].spectrum;
        vMag = kstars.stars[*k].vMag;
    }
    star.ApparentMagnitude = FormatFixed(vMag, 2);
    const auto absMag = AbsoluteMagnitude(vMag, parallax);
    star.AbsoluteMagnitude = absMag ? FormatFixed(*absMag, 2) : "?";
    const auto ly = DistanceLy(parallax);
    star.Distance = ly ? FormatFixed(*ly, 1) : "?";
    star.Distance2 = ly ? static_cast<float>(*ly) : 0.0f;
    star.Spectrum = spectrum.empty() ? "?" : spectrum;
}

// Constellation: the boundary polygon holding the star; on a boundary or outside every polygon, the
// constellation of starnames.json, then the polygon of a slightly nudged position.
const Constellation& FindStarConstellation(const StarSources& in, const RaDec& pos,
                                           const StarNames* starNames, int hip, const std::string& where,
                                           BuildReport& report) {
    std::vector<std::string> inside = in.bounds.Find(pos);
    if (inside.empty() && starNames && in.constellations.Find(starNames->constellation)) {
        inside.push_back(starNames->constellation);
        ++report.constellationByName;
    }
    for (double nudge = 1e-4; inside.empty() && nudge < 0.02; nudge *= 4) {
        for (const RaDec& p : {RaDec{pos.raDeg + nudge, pos.decDeg}, RaDec{pos.raDeg, pos.decDeg + nudge},
                               RaDec{pos.raDeg - nudge, pos.decDeg}, RaDec{pos.raDeg, pos.decDeg - nudge}}) {
            inside = in.bounds.Find({NormalizeDeg(p.raDeg), std::clamp(p.decDeg, -90.0, 90.0)});
            if (!inside.empty()) break;
        }
        if (!inside.empty()) ++report.constellationByNearest;
    }
    if (inside.empty())
        throw CatalogueError(where + " (HIP " + std::to_string(hip) + "): inside no constellation boundary");
    return *in.constellations.Find(inside.front());
}

// Name: common table, then the traditional name, then the first Han word of "zh"; a star without an HD
// number and without a name is named by its designation or "HIP n".
void ChooseStarName(const StarSources& in, int hip, const StarNames* starNames, Game::DataConstellation& star,
                    BuildReport& report) {
    const std::vector<std::string>& highlighted = HighlightedStarNames();
    auto isHighlighted = [&](const std::string& n) {
        return std::find(highlighted.begin(), highlighted.end(), n) != highlighted.end();
    };
    auto accept = [&](const std::string& candidate, bool mayHighlight) {
        if (candidate.empty()) return false;
        if (!mayHighlight && isHighlighted(candidate)) return false;
        if (!in.glyphs.CanDraw(candidate)) {
            ++report.namesRejectedForGlyphs;
            return false;
        }
        star.FixedName = candidate;
        return true;
    };
    const auto& common = CommonStarNames();
    auto inCommon = std::find_if(common.begin(), common.end(), [&](const auto& e) { return e.first == hip; });
    if (inCommon != common.end() && accept(inCommon->second, true)) {
        ++report.namedFromTable;
    } else if (auto cn = in.simplified.cn.find(hip);
               cn != in.simplified.cn.end() && accept(cn->second, false)) {
        ++report.namedFromTraditional;
    } else if (auto zh = in.simplified.zh.find(hip);
               zh != in.simplified.zh.end() && accept(zh->second, false)) {
        ++report.namedFromZh;
    }
    if (star.HDID.empty()) {
        ++report.withoutHd;
        if (star.FixedName.empty() && starNames) {
            const std::string& designation =
                !starNames->bayer.empty() ? starNames->bayer : starNames->flamsteed;
            if (!designation.empty() && !starNames->constellation.empty())
                accept(designation + " " + starNames->constellation, false);
        }
        if (star.FixedName.empty()) star.FixedName = "HIP " + std::to_string(hip);
    }
}

// The search aliases carried in Properties (see Catalogue::searchAliases); "" for a star with none.
std::string StarAliasesOf(const StarSources& in, const StarNames* starNames, const std::string& shownName,
                          BuildReport& report) {
    StarAliasFields f;
    if (starNames) {
        f.properName = starNames->properName;
        if (!starNames->constellation.empty()) {
            if (!starNames->bayer.empty()) f.bayer = starNames->bayer + " " + starNames->constellation;
            if (!starNames->flamsteed.empty())
                f.flamsteed = starNames->flamsteed + " " + starNames->constellation;
        }
    }
    if (in.pinyin)
        if (auto py = in.pinyin->NamePinyin(shownName)) {
            f.pinyin = *py;
            ++report.starPinyin;
        }
    std::string text = StarAliasText(f);
    if (!text.empty()) ++report.starsWithAliases;
    return text;
}

std::vector<Game::DataConstellation> BuildStars(const CatalogueSources& sources, const StarSources& in,
                                                BuildReport& report, std::vector<ProperMotionRow>& properMotions) {
    std::vector<Game::DataConstellation> stars;
    const json starsDoc = Parse(sources.starsJson, "stars.8.json");
    const json& starFeatures = Features(starsDoc, "stars.8.json");
    if (starFeatures.size() > 65535)
        throw CatalogueError("stars.8.json: " + std::to_string(starFeatures.size()) +
                             " stars, a table holds 65535");
    std::set<int> seenHip;
    for (std::size_t i = 0; i < starFeatures.size(); ++i) {
        const json& f = starFeatures[i];
        const std::string where = "stars.8.json: feature " + std::to_string(i);
        const json& idValue = Member(f, "id", where);
        if (!idValue.is_number_integer() || idValue.get<long long>() <= 0 ||
            idValue.get<long long>() > 9999999)
            throw CatalogueError(where + ": id is not a Hipparcos number");
        const int hip = idValue.get<int>();
        if (!seenHip.insert(hip).second)
            throw CatalogueError(where + ": Hipparcos number " + std::to_string(hip) + " twice");
        const json& props = Member(f, "properties", where);
        const double vMag = NumberAt(Member(props, "mag", where), where + " mag");
        const RaDec pos = LonLat(Member(Member(f, "geometry", where), "coordinates", where), where);

        Game::DataConstellation star;
        star.HIPID = std::to_string(hip);
        star.RA = FormatRaText(pos.raDeg);
        star.DEC = FormatDecText(pos.decDeg);
        star.RA_2 = static_cast<float>(pos.raDeg / 15.0);
        star.DEC_2 = static_cast<float>(pos.decDeg);
        FillPhotometry(in.kstars, pos, vMag, star, report);
        if (auto k = in.kstars.starsIndex.Nearest(pos, kMatchRadiusDeg)) {
            const KstarsStar& ks = in.kstars.stars[*k];
            if (std::hypot(ks.pmRaMasPerYear, ks.pmDecMasPerYear) > kFastProperMotionMasPerYear) {
                properMotions.push_back({hip, ks.pmRaMasPerYear, ks.pmDecMasPerYear});
            }
        }
        // Properties carries only the search aliases of the named stars (about 4,000); a B−V text for
        // all 41,000 stars would cost 400 kB for nothing that shows it.

        const auto named = in.names.names.find(hip);
        const StarNames* starNames = named != in.names.names.end() ? &named->second : nullptr;
        if (starNames && !starNames->hdDigits.empty()) {
            star.HDID = starNames->hdDigits;
            ++report.hdFromNames;
        } else if (auto b = in.kstars.binaryIndex.Nearest(pos, kMatchRadiusDeg)) {
            star.HDID = std::to_string(in.kstars.binary[*b].hd);
            ++report.hdFromBinary;
        }

        const Constellation& c = FindStarConstellation(in, pos, starNames, hip, where, report);
        star.ConstellationID = c.record.ID;
        star.ConstellationName = c.record.CH;
        ChooseStarName(in, hip, starNames, star, report);
        star.Properties = StarAliasesOf(in, starNames, star.FixedName, report);
        stars.push_back(std::move(star));
    }
    return stars;
}

// --- deep sky ---------------------------------------------------------------------------------------
void AddDeepSky(const std::vector<DeepSkyObject>& deepSky, Catalogue& out) {
    auto addNebula = [&](const std::string& imageName, const RaDec& centre, double sideDeg, double paDeg) {
        Game::DataNebula n;
        n.Id = static_cast<std::int32_t>(out.nebulae.size() + 1);
        n.ImageURL = imageName + ".png";
        const std::vector<RaDec> corners = PictureCorners(centre, sideDeg, paDeg);
        std::vector<float>* lists[] = {&n.RD1, &n.RD2, &n.RD3, &n.RD4};
        for (std::size_t k = 0; k < 4; ++k)
            *lists[k] = {static_cast<float>(corners[k].raDeg), static_cast<float>(corners[k].decDeg)};
        out.nebulae.push_back(std::move(n));
    };
    // Small objects get small pictures; cloudy ones never more than 128 px (noise does not compress).
    auto pictureSize = [](double sideDeg, DeepSkyKind kind) {
        const bool cloudy = kind == DeepSkyKind::Nebula || kind == DeepSkyKind::SupernovaRemnant;
        return sideDeg <= 0.6 ? 64 : (sideDeg <= 2.0 || cloudy) ? 128 : 256;
    };
    for (const DeepSkyObject& o : deepSky) {
        const std::string imageName = PictureName(o);
        const double side = PictureSideDeg(o);
        const double pa = o.positionAngleDeg.value_or(0.0);
        addNebula(imageName, o.j2000, side, pa);
        NebulaPicture picture;
        picture.imageName = imageName;
        picture.kind = o.kind;
        if (o.majorArcmin && o.minorArcmin && *o.majorArcmin > 0)
            picture.axisRatio = std::clamp(*o.minorArcmin / *o.majorArcmin, 0.1, 1.0);
        if (o.majorArcmin && *o.majorArcmin > 0)
            picture.majorFraction = std::clamp(*o.majorArcmin / (side * 60.0), 0.02, 1.0);
        picture.sizePx = pictureSize(side, o.kind);
        out.pictures.push_back(picture);
        // The Andromeda galaxy's faint outer disc gets a picture of its own over a wider field: an
        // extra picture ("M31_2") that belongs to the main one.
        if (o.messier == 31) {
            addNebula(imageName + "_2", o.j2000, side * 1.8, pa);
            NebulaPicture halo = picture;
            halo.imageName = imageName + "_2";
            halo.halo = true;
            halo.majorFraction = picture.majorFraction / 1.8;
            halo.sizePx = 128;
            out.pictures.push_back(halo);
        }
    }
    if (out.nebulae.empty()) throw CatalogueError("openngc.tsv: no deep-sky object selected");
}

// --- star levels ------------------------------------------------------------------------------------
// Level k (from 1) holds magnitudes k-1 .. k (the first also everything brighter, the last everything
// fainter). ViewMin/ViewMax 0 = never fades.
std::vector<Game::DataStarLevel> StarLevels() {
    struct LevelFade {
        float viewMin, viewMax;
    };
    static const LevelFade kFades[] = {{0, 0},    {0, 0},   {0, 0},   {0, 0},
                                       {70, 110}, {40, 75}, {20, 50}, {10, 25}};
    std::vector<Game::DataStarLevel> levels;
    for (std::size_t k = 0; k < std::size(kFades); ++k) {
        Game::DataStarLevel level;
        level.Level = static_cast<std::int32_t>(k + 1);
        level.Path = "Level" + std::to_string(k + 1);
        level.ViewMin = kFades[k].viewMin;
        level.ViewMax = kFades[k].viewMax;
        level.Distance = 777.0f;
        level.IsScale = true;
        levels.push_back(level);
    }
    return levels;
}

Game::DataConfig DefaultConfig() {
    Game::DataConfig config;
    config.SettingID = 1;
    config.UpdateURL = "";
    config.IsXunXingShi = false;
    return config;
}

// --- search aliases -----------------------------------------------------------------------------------
// The nebula aliases: OpenNGC's other names ("Great Orion Nebula, Orion Nebula, NGC 1976"), the object's
// own designation, then d3's English and Chinese names under its NGC/IC designation and the Messier
// list's NGC cross-designation and English name.
std::vector<std::string> NebulaAliases(const DeepSkyObject& o, const json& dsoNames, const json& messier) {
    std::vector<std::string> aliases = {o.name};
    for (std::size_t start = 0; start < o.longName.size();) {
        std::size_t end = o.longName.find(',', start);
        if (end == std::string::npos) end = o.longName.size();
        aliases.push_back(o.longName.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> designations;
    for (const std::string& a : aliases) {
        std::string d = a;
        d.erase(0, d.find_first_not_of(' '));
        if (d.rfind("NGC ", 0) == 0 || d.rfind("IC ", 0) == 0) designations.push_back(d);
    }
    if (o.messier && messier.is_object() && messier.contains("features")) {
        const std::string id = "M" + std::to_string(o.messier);
        for (const json& f : messier["features"])
            if (f.value("id", "") == id) {
                const json& props = f.contains("properties") ? f["properties"] : json::object();
                const std::string desig = StringOr(props, "desig");
                if (!desig.empty()) {
                    aliases.push_back(desig);
                    designations.push_back(desig);
                }
                aliases.push_back(StringOr(props, "alt"));
            }
    }
    if (dsoNames.is_object())
        for (const std::string& d : designations)
            if (auto it = dsoNames.find(d); it != dsoNames.end()) {
                aliases.push_back(StringOr(*it, "name"));
                aliases.push_back(StringOr(*it, "zh"));
            }
    return aliases;
}

std::string BuildSearchAliases(const CatalogueSources& sources, const ConstellationTable& constellations,
                               const std::vector<DeepSkyObject>& deepSky, const PinyinTable* pinyin,
                               const ScriptConverter& toSimplified, BuildReport& report) {
    std::string text = std::string(kSearchAliasHeader) + "\n";
    for (const Constellation& c : constellations.list) {
        ConstellationAliasFields f{c.record.CH, c.record.Trans, c.abbreviation, c.genitive, c.record.EN, ""};
        if (pinyin)
            if (auto py = pinyin->NamePinyin(c.record.CH)) f.pinyin = *py;
        if (f.pinyin.empty()) ++report.constellationsWithoutPinyin;
        text += ConstellationAliasLine(f);
    }
    const json dsoNames =
        sources.dsoNamesJson.empty() ? json::object() : Parse(sources.dsoNamesJson, "dsonames.json");
    const json messier =
        sources.messierJson.empty() ? json::object() : Parse(sources.messierJson, "messier.json");
    // The Chinese names go through the script conversion like every other Chinese text.
    std::vector<std::vector<std::string>> all;
    std::vector<std::string> chinese;
    for (const DeepSkyObject& o : deepSky) {
        all.push_back(NebulaAliases(o, dsoNames, messier));
        for (const std::string& a : all.back())
            if (!a.empty() && static_cast<unsigned char>(a[0]) >= 0x80) chinese.push_back(a);
    }
    const std::vector<std::string> simplified = chinese.empty() ? chinese : toSimplified(chinese);
    if (simplified.size() != chinese.size())
        throw CatalogueError("the script conversion gave " + std::to_string(simplified.size()) +
                             " nebula names for " + std::to_string(chinese.size()));
    std::size_t next = 0;
    for (std::size_t i = 0; i < deepSky.size(); ++i) {
        for (std::string& a : all[i]) {
            if (a.empty() || static_cast<unsigned char>(a[0]) < 0x80) continue;
            a = simplified[next++];
            // Some Chinese "names" of clusters are only their constellation's name (NGC 869: 英仙座); as an
            // alias that would list the cluster for the constellation.
            if (constellations.FindByChinese(a)) a.clear();
        }
        const std::string line = NebulaAliasLine(PictureName(deepSky[i]), all[i]);
        if (!line.empty()) ++report.nebulaAliasLines;
        text += line;
    }
    return text;
}

}  // namespace

Catalogue BuildCatalogue(const CatalogueSources& sources, const ScriptConverter& toSimplified,
                         const GlyphSet& glyphs) {
    Catalogue out;
    ConstellationTable constellations = ReadConstellations(sources);
    const StarNameSources starNames = ReadStarNames(sources);
    const SimplifiedStarNames simplified =
        ConvertToSimplified(constellations, starNames, toSimplified, glyphs);
    const ConstellationBounds bounds = ReadBounds(sources, constellations);
    out.lines = ReadLines(sources, constellations);
    const KstarsMatches kstars = ReadKstars(sources);
    const std::optional<PinyinTable> pinyin =
        sources.pinyinTable.empty()
            ? std::nullopt
            : std::optional<PinyinTable>(PinyinTable::Parse(sources.pinyinTable, "pinyin_dict.go"));
    const PinyinTable* pinyinOrNull = pinyin ? &*pinyin : nullptr;
    out.stars = BuildStars(
        sources, StarSources{constellations, starNames, simplified, bounds, kstars, glyphs, pinyinOrNull},
        out.report, out.properMotions);
    std::sort(out.properMotions.begin(), out.properMotions.end(),
              [](const ProperMotionRow& a, const ProperMotionRow& b) { return a.hip < b.hip; });
    out.report.stars = static_cast<int>(out.stars.size());
    for (const Constellation& c : constellations.list) out.constellations.push_back(c.record);
    const std::vector<DeepSkyObject> deepSky =
        SelectDeepSky(ParseDeepSkyTable(sources.deepSkyTsv, "openngc.tsv"));
    AddDeepSky(deepSky, out);
    out.searchAliases =
        BuildSearchAliases(sources, constellations, deepSky, pinyinOrNull, toSimplified, out.report);
    out.levels = StarLevels();
    out.config.push_back(DefaultConfig());
    return out;
}

std::vector<std::uint8_t> WriteContainer(const Catalogue& c) {
    return CsvContainer::Write({
        CsvContainer::WriteTable("Config.csv", c.config),
        CsvContainer::WriteTable("Constellation.csv", c.stars),
        CsvContainer::WriteTable("ConstellationName.csv", c.constellations),
        CsvContainer::WriteTable("ConstellationLine.csv", c.lines),
        CsvContainer::WriteTable("Nebula.csv", c.nebulae),
        CsvContainer::WriteTable("StarLevel.csv", c.levels),
    });
}

std::string WriteProperMotionTable(const Catalogue& catalogue) {
    std::ostringstream out;
    out << "// Generated by tools/catalogue (make catalogue) from kstars-data's stars.dat; do not edit. The\n"
           "// proper motions of the catalogue's stars that move more than 0.1\" a year, by Hipparcos number.\n"
           "#include \"astro/ProperMotion.h\"\n\n"
           "const ProperMotion kProperMotions[] = {\n";
    char line[96];
    for (const ProperMotionRow& r : catalogue.properMotions) {
        std::snprintf(line, sizeof line, "    {%d, %.2ff, %.2ff},\n", r.hip, r.pmRaCosDec, r.pmDec);
        out << line;
    }
    out << "};\nconst int kProperMotionCount = " << catalogue.properMotions.size() << ";\n";
    return out.str();
}

void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temp = path + ".partial";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) throw CatalogueError("cannot write " + temp);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        f.close();
        if (!f) {
            std::remove(temp.c_str());
            throw CatalogueError("writing " + temp + " failed");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw CatalogueError("cannot move " + temp + " to " + path + ": " + ec.message());
    }
}

}  // namespace catalogue
