// Fuzz target: the catalogue container reader (DataManager::LoadCSV) on arbitrary bytes.
// A load either returns or throws one of the loader's documented errors; anything else (a crash, an
// out-of-bounds read, undefined behaviour, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/DataManager.h"
#include "data/DataTableManager.h"
#include "data/StreamPacket.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    // Every input starts from empty tables, as a first load does.
    for (Game::IDataTableManager* manager : DataManager::TableManagers()) manager->Reset();
    try {
        DataManager::singleton().LoadCSV(std::vector<std::uint8_t>(data, data + size));
    } catch (const PacketError&) {
    } catch (const Game::DataTableError&) {
    } catch (const DataManagerError&) {
    }
    engine::Log::ClearBuffer();
    return 0;
}
