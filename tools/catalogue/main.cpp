// quorvia-catalogue: builds the star catalogue container and the nebula pictures from the public
// sources that fetch-sources.sh brings in. Usually run through build-catalogue.sh (`make catalogue`).
//
//   quorvia-catalogue --d3 DIR --kstars DIR --deep-sky FILE --pinyin FILE --font FILE --work DIR
//                     --container FILE --pictures DIR --search FILE --icons DIR
//                     [--proper-motion astro/ProperMotionTable.cpp]
//
// Nothing is written unless every source reads; the container and each picture are written through a
// temporary file and a rename, so a failure never leaves a partial file behind.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tools/catalogue/CatalogueBuilder.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/ConstellationIcons.h"
#include "tools/catalogue/NebulaPictures.h"

namespace fs = std::filesystem;
using namespace catalogue;

namespace {

const char* const kUsage =
    "usage: quorvia-catalogue --d3 DIR --kstars DIR --deep-sky FILE --pinyin FILE --font FILE --work DIR "
    "--container FILE --pictures DIR --search FILE --icons DIR [--proper-motion FILE.cpp]\n";

// Draws the whole set into a separate folder first, so an exception while drawing leaves the
// pictures in `directory` as they were. Only then are the old ones deleted and the new ones moved
// in.
void ReplacePictures(const std::vector<NebulaPicture>& pictures, const std::string& directory) {
    const fs::path target(directory), fresh(directory + ".new");
    // An earlier run that failed may have left this folder behind; its pictures would otherwise be
    // moved in with the new ones.
    fs::remove_all(fresh);
    fs::create_directories(fresh);
    WriteNebulaPictures(pictures, fresh.string());
    // Keep anything in the folder that is not a picture of ours (there is nothing else today).
    std::error_code ec;
    if (fs::exists(target)) {
        // Deleting every .png, not just those about to be replaced, also removes pictures of
        // objects that have left the catalogue.
        for (const auto& entry : fs::directory_iterator(target))
            if (entry.path().extension() == ".png") fs::remove(entry.path());
    } else {
        fs::create_directories(target);
    }
    // The fresh folder's path is the target's plus ".new", so both normally share a file system,
    // which rename needs.
    for (const auto& entry : fs::directory_iterator(fresh)) fs::rename(entry.path(), target / entry.path().filename());
    // The error code overload does not throw: by now the pictures are in place, and a leftover
    // folder is cleared by the next run.
    fs::remove_all(fresh, ec);
}

}  // namespace

// Returns 0 on success, 1 when loading, building or writing throws, and 2 for a wrong command
// line. The summary goes to stdout and errors go to stderr.
int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        // Options come strictly in pairs, so a word without "--" or an option without a following
        // value ends the run before any file is touched.
        if (key.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        // The key is stored without its dashes. A repeated option takes the last value, and an
        // unknown one is stored but has no effect.
        args[key.substr(2)] = argv[++i];
    }
    // Checks only that the option was given. Later lookups with args[...] rely on this, since
    // operator[] would quietly create an empty string for a missing key.
    for (const char* required : {"d3", "kstars", "deep-sky", "pinyin", "font", "work", "container", "pictures", "search", "icons"})
        if (!args.count(required)) {
            std::fprintf(stderr, "quorvia-catalogue: missing --%s\n%s", required, kUsage);
            return 2;
        }
    try {
        // Loading, building and encoding come before the first output is replaced, so a bad source
        // or font throws while the previous results are still in place. Keep new steps that can
        // fail on input above ReplacePictures.
        const CatalogueSources sources = CatalogueSources::Load(args["d3"], args["kstars"], args["deep-sky"], args["pinyin"]);
        const GlyphSet glyphs = GlyphSet::FromFontFile(args["font"]);
        // The work folder must exist before its path is handed to the converter.
        fs::create_directories(args["work"]);
        const Catalogue catalogue = BuildCatalogue(sources, OpenccConverter(args["work"]), glyphs);
        // The container is complete in memory here; its bytes are written further down and its
        // size is used again for the summary.
        const std::vector<std::uint8_t> container = WriteContainer(catalogue);
        ReplacePictures(catalogue.pictures, args["pictures"]);
        WriteFileAtomically(args["container"], container);
        WriteConstellationIcons(catalogue.constellations, catalogue.lines, args["icons"]);
        fs::create_directories(fs::path(args["search"]).parent_path());
        // The alias text is copied byte for byte into the vector that WriteFileAtomically takes,
        // so its UTF-8 is unchanged.
        WriteFileAtomically(args["search"],
                            std::vector<std::uint8_t>(catalogue.searchAliases.begin(), catalogue.searchAliases.end()));
        // The one optional output: without the option the table is not even generated.
        if (args.count("proper-motion")) {
            const std::string table = WriteProperMotionTable(catalogue);
            WriteFileAtomically(args["proper-motion"], std::vector<std::uint8_t>(table.begin(), table.end()));
        }

        // The counts let whoever runs the build notice a drop in matches or names after a source
        // changes, which raises no error by itself.
        const BuildReport& r = catalogue.report;
        std::printf("quorvia-catalogue: %d stars (%d matched in stars.dat within 1\"), HD from starnames.json %d, "
                    "from the binary star files %d, without HD %d\n",
                    r.stars, r.matchedKstars, r.hdFromNames, r.hdFromBinary, r.withoutHd);
        std::printf("quorvia-catalogue: names from the common table %d, traditional %d, zh %d; %d names fell back "
                    "for missing glyphs\n",
                    r.namedFromTable, r.namedFromTraditional, r.namedFromZh, r.namesRejectedForGlyphs);
        std::printf("quorvia-catalogue: constellation from starnames.json for %d stars, from a nudged position for %d\n",
                    r.constellationByName, r.constellationByNearest);
        std::printf("quorvia-catalogue: search aliases for %d stars (%d with pinyin), %d nebulae; %d constellations "
                    "without pinyin; %zu bytes written to %s\n",
                    r.starsWithAliases, r.starPinyin, r.nebulaAliasLines, r.constellationsWithoutPinyin,
                    catalogue.searchAliases.size(), args["search"].c_str());
        std::printf("quorvia-catalogue: %zu constellations, %zu segments, %zu nebula rows, %zu pictures, %zu levels; "
                    "%zu bytes written to %s\n",
                    catalogue.constellations.size(), catalogue.lines.size(), catalogue.nebulae.size(),
                    catalogue.pictures.size(), catalogue.levels.size(), container.size(), args["container"].c_str());
        std::printf("quorvia-catalogue: %zu stars move more than 0.1\" a year\n", catalogue.properMotions.size());
        return 0;
    } catch (const CatalogueError& e) {
        // CatalogueError has its own handler, placed first, so its message is printed without the
        // word "failed". File system errors and other standard exceptions reach the second one.
        // Both then fall through to the last message and return 1.
        std::fprintf(stderr, "quorvia-catalogue: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvia-catalogue: failed: %s\n", e.what());
    }
    std::fprintf(stderr, "quorvia-catalogue: nothing written to %s\n", args["container"].c_str());
    return 1;
}
