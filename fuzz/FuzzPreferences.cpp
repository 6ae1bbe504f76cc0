// Fuzz target: the preferences file's load, save and reload. Each input is the file's text. Whatever
// it holds, the values loaded from it come back the same after a save and a reload; a file that
// could not be used is moved aside whole (prefs.json.bad holds the input) before the first save.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log/Log.h"
#include "platform/desktop/JsonFilePreferences.h"

namespace {

namespace fs = std::filesystem;

// A folder in memory when there is one: every save flushes to disk, which on a real disk would make
// the fsync, not the code, what the fuzzer spends its time on.
const fs::path& Folder() {
    static const fs::path dir = [] {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("quorvia-fuzz-prefs-" + std::to_string(::getpid()));
    }();
    return dir;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A broken promise of the store: stop with a message, which the fuzzer reports with the input.
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "preferences round trip: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    const fs::path file = Folder() / "prefs.json";
    std::ofstream(file, std::ios::binary) << text;
    {
        engine::JsonFilePreferences first(file);
        const auto loaded = first.Values();
        const bool failed = first.LoadFailed();
        Require(!failed || loaded.empty(), "a file that could not be used gave values");
        first.SetString("fuzz.touched", "1");  // a change, so that the save writes
        Require(first.Save(), "the save failed");
        Require(!failed || Read(Folder() / "prefs.json.bad") == text, "the unusable file was not kept whole");

        engine::JsonFilePreferences second(file);
        Require(!second.LoadFailed(), "a saved file does not load");
        auto reloaded = second.Values();
        Require(reloaded.erase("fuzz.touched") == 1, "the value set before the save is missing");
        Require(reloaded == loaded, "the values read back differ from those loaded");
    }
    engine::Log::ClearBuffer();
    return 0;
}
