// The catalogue loader: reads the container "csv.byte", checks its header, splits it into tables and
// hands each table to the table manager that owns it (namespace Game, see DataTableManager.h). It keeps
// no table data of its own.
//
// Container layout (little-endian):
//   header length   7-bit encoded (7 for the valid header)
//   header text     "csv ver"
//   version         uint32, must be 1
//   body length N   int32
//   body            N bytes: the outer packet
// Outer packet: int32 table count T, then T times { int32 length L, L bytes of table packet }.
// Table packet: a string name, then the record list. The name is a backslash path; its last piece is
// the folder the table is filed under, and the folder's stem (after the last '/', before the last '.')
// is the table key: Config, Constellation, ConstellationLine, ConstellationName, Nebula, StarLevel,
// compared without regard to case. Nothing after the body, and nothing after a table's records, is
// read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "data/DataTableManager.h"
#include "engine/tasks/CompletionSignal.h"
#include "engine/tasks/Task.h"

class DataManager : public Singleton<DataManager> {
public:
    // The largest catalogue the fetch accepts: the shipped one is about 4.6 MiB, and the cap leaves
    // room for the catalogue to grow while refusing a runaway file.
    static constexpr std::size_t kCatalogueMaxBytes = std::size_t{12} << 20;

    // Starts the catalogue load as a fire-and-forget task of the running engine and returns at once
    // (after logging "start read csv"). The task waits one frame, fetches
    // <streaming assets>/csv.byte whole with a web request, logs "csv bytes length:{0}", runs LoadCSV
    // and then gives `sources`. A failed fetch, a response without a body, a container LoadCSV refuses
    // (false: another header or version) or an exception from LoadCSV is logged as an error and
    // `sources` is not given.
    void Init(engine::CompletionSignal sources);

    // Why the latest Init failed (the text of its error line), or empty while it runs and once it has
    // given its signal. The start-up shows it: the signal alone cannot tell "still loading" from
    // "will never load".
    const std::string& LoadFailure() const { return m_loadFailure; }
    // Whether that failure came after the catalogue's bytes arrived (damaged data) rather than from
    // the fetch itself (no such file, a refused or failed request). Asked of the load, not of the
    // file system, since a browser fetches the catalogue from its site and has no local file.
    bool LoadFailureIsDamage() const { return m_failedOnData; }

    // Parses a whole container and dispatches its tables in file order. Returns false, dispatching
    // nothing, when the header text is not "csv ver" or the version is not 1; true once every table is
    // dispatched. Throws (PacketError, DataTableError, DataManagerError) when the data ends before a
    // read completes, the table count is negative, a string length is 0, a table key names no manager
    // or a folder comes twice;
    // the tables dispatched before then keep their records.
    bool LoadCSV(const std::vector<std::uint8_t>& bytes);

    // The six table managers, in the order of the table registry.
    static const std::vector<Game::IDataTableManager*>& TableManagers();
    // The manager named "Game.Data" + key + "Manager" without regard to case, or nullptr.
    static Game::IDataTableManager* FindTableManager(std::string_view key);
    // The last backslash-separated piece of a table name (the whole name without a backslash).
    static std::string_view FolderOf(std::string_view tableName);
    // The folder's file name without its extension: after the last '/', before the last '.'.
    static std::string_view KeyOf(std::string_view folder);

private:
    friend class Singleton<DataManager>;
    DataManager() = default;

    engine::Task<void> Load(std::string path, engine::CompletionSignal sources);

    std::string m_loadFailure;
    bool m_failedOnData = false;
};

// A container that cannot be dispatched: a table key that names no table manager.
class DataManagerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
