// The catalogue builder: from the public sources to the six tables of csv.byte and the list of nebula
// pictures to draw. Everything is computed from the texts and bytes handed in, so that the same
// sources give the same tables (and the same container bytes), and tests can hand in small fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataConfig.h"
#include "data/DataConstellation.h"
#include "data/DataConstellationLine.h"
#include "data/DataConstellationName.h"
#include "data/DataNebula.h"
#include "data/DataStarLevel.h"
#include "tools/catalogue/ChineseNames.h"
#include "tools/catalogue/DeepSky.h"

namespace catalogue {

// The sources as read from disk. File names in the comments are those of the fetched packages.
struct CatalogueSources {
    std::string starsJson;           // d3-celestial data/stars.8.json
    std::string starNamesJson;       // d3-celestial data/starnames.json
    std::string starNamesCnJson;     // d3-celestial data/starnames.cn.json
    std::string constellationsJson;  // d3-celestial data/constellations.json
    std::string linesJson;           // d3-celestial data/constellations.lines.json
    std::string boundsJson;          // d3-celestial data/constellations.bounds.json
    std::string starsDat;            // kstars-data stars.dat
    std::vector<std::uint8_t> namedStarsDat;    // kstars-data namedstars.dat
    std::vector<std::uint8_t> unnamedStarsDat;  // kstars-data unnamedstars.dat
    std::string deepSkyTsv;          // the OpenNGC table dumped by fetch-sources.sh
    // For the search's aliases; an empty text leaves those aliases out (the tests' small fixtures).
    std::string dsoNamesJson;        // d3-celestial data/dsonames.json (English and Chinese names by NGC/IC)
    std::string messierJson;         // d3-celestial data/messier.json (NGC cross-designation, English name)
    std::string pinyinTable;         // golang-github-mozillazg-go-pinyin-dev pinyin_dict.go

    // Reads every source; throws CatalogueError naming the first file that is missing or unreadable.
    static CatalogueSources Load(const std::string& d3DataDir, const std::string& kstarsDir,
                                 const std::string& deepSkyTsvPath, const std::string& pinyinTablePath);
};

// One picture to draw into the Nebula folder.
struct NebulaPicture {
    std::string imageName;  // file name without ".png"
    DeepSkyKind kind = DeepSkyKind::Other;
    double axisRatio = 1;   // minor / major axis of the object, 0 < ratio <= 1
    double majorFraction = 0.55;  // the object's major axis over the picture's side, 0 < fraction <= 1
    int sizePx = 64;        // square picture side, pixels
    bool halo = false;      // an extra picture: the faint outer glow around a main one
};

// Counts that tell how well the sources fitted together; printed by the tool.
struct BuildReport {
    int stars = 0;
    int matchedKstars = 0;       // stars with a stars.dat line within 1″ (parallax, spectrum, V)
    int hdFromNames = 0;         // HD number from starnames.json
    int hdFromBinary = 0;        // HD number from namedstars.dat / unnamedstars.dat within 1″
    int withoutHd = 0;           // named by designation or "HIP n" instead
    int namedFromTable = 0, namedFromTraditional = 0, namedFromZh = 0;
    int namesRejectedForGlyphs = 0;
    int constellationByName = 0;  // on a boundary or outside every polygon: taken from starnames.json
    int constellationByNearest = 0;
    int starsWithAliases = 0;     // stars whose Properties carry search aliases
    int starPinyin = 0;           // ... with the pinyin of their Chinese name
    int nebulaAliasLines = 0;
    int constellationsWithoutPinyin = 0;
};

// A star whose proper motion exceeds 0.1" a year, by Hipparcos number; milliarcseconds a year along the
// parallel (mu alpha cos delta) and along the meridian, from stars.dat.
struct ProperMotionRow {
    int hip = 0;
    double pmRaCosDec = 0;
    double pmDec = 0;
};

// Stars moving faster than this (mas a year) go into the proper-motion side table.
inline constexpr double kFastProperMotionMasPerYear = 100.0;

struct Catalogue {
    std::vector<Game::DataConfig> config;
    // The side table of fast stars, in Hipparcos order (not part of the container).
    std::vector<ProperMotionRow> properMotions;
    std::vector<Game::DataConstellation> stars;
    std::vector<Game::DataConstellationName> constellations;
    std::vector<Game::DataConstellationLine> lines;
    std::vector<Game::DataNebula> nebulae;
    std::vector<Game::DataStarLevel> levels;
    std::vector<NebulaPicture> pictures;
    // The search asset (Resources/Search/aliases.txt): constellation and nebula aliases. A star's
    // aliases are in its record's Properties: "proper name|Bayer|Flamsteed|pinyin".
    std::string searchAliases;
    BuildReport report;
};

// The Chinese names people use for the brightest and best-known stars, by Hipparcos number. They come
// before every name of the sources.
const std::vector<std::pair<int, std::string>>& CommonStarNames();

// The names that the star field highlights; only the common-name table may give them.
const std::vector<std::string>& HighlightedStarNames();

// Builds every table. `toSimplified` converts the Chinese texts of the sources; `glyphs` is the set of
// characters of the font that shows them: a name needing a character outside it falls back to the next
// source. Throws CatalogueError on malformed sources.
Catalogue BuildCatalogue(const CatalogueSources& sources, const ScriptConverter& toSimplified, const GlyphSet& glyphs);

// The container bytes of the six tables, written with the catalogue's codec.
std::vector<std::uint8_t> WriteContainer(const Catalogue& catalogue);

// The proper-motion side table as the C++ source astro/ProperMotionTable.cpp (sorted by Hipparcos
// number, so the app finds a star by binary search).
std::string WriteProperMotionTable(const Catalogue& catalogue);

// Writes `bytes` to `path` through a temporary file beside it and a rename, so that a failure never
// leaves a partial file at `path`. Throws CatalogueError when it cannot.
void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace catalogue
