/*
 * Fetches the catalogue container and hands each table in it to the manager that its name selects.
 * Init starts the Load coroutine, which waits for the web request and passes the bytes to LoadCSV;
 * that checks the framing, then finds a manager for each table through FolderOf, KeyOf and
 * FindTableManager. The completion signal is set only after the whole container has been read. On
 * failure the signal is not set here, and m_loadFailure holds the reason, with m_failedOnData
 * telling bad data from a failed fetch.
 */
#include "data/DataManager.h"

#include <algorithm>
#include <string>

#include "data/DataConfigManager.h"
#include "data/DataConstellationLineManager.h"
#include "data/DataConstellationManager.h"
#include "data/DataConstellationNameManager.h"
#include "data/DataNebulaManager.h"
#include "data/DataStarLevelManager.h"
#include "data/DynamicPacket.h"
#include "data/StreamPacket.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/net/WebAwait.h"
#include "engine/tasks/Awaitables.h"

namespace {

constexpr std::string_view kLog = "csv";
constexpr std::string_view kHeader = "csv ver";
constexpr std::uint32_t kVersion = 1;

// Folds only the ASCII letters A to Z, so the result does not depend on the locale; other bytes
// must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

void DataManager::Init(engine::CompletionSignal sources) {
    engine::Engine* running = engine::Engine::Current();
    // The outcome of an earlier load is cleared first, so that a repeated Init reports only its
    // own.
    m_loadFailure.clear();
    m_failedOnData = false;
    if (running == nullptr) {
        m_loadFailure = "DataManager.Init needs a running engine; the catalogue is not loaded";
        engine::Log::Error(kLog, m_loadFailure);
        return;
    }
    std::string path = running->GetAssets().StreamingAssetsPath().string() + "/";
    engine::FireAndForget(Load(std::move(path), std::move(sources)), "load csv");
}

// The parameters are taken by value because the coroutine outlives the call in Init and needs its
// own copies after each suspension.
engine::Task<void> DataManager::Load(std::string path, engine::CompletionSignal sources) {
    engine::Log::Info(kLog, "start read csv");
    co_await engine::NextFrame();
    try {
        // The engine is looked up again because it may have gone while the coroutine waited for
        // the next frame.
        engine::Engine* running = engine::Engine::Current();
        if (running == nullptr)
            throw std::runtime_error("the engine stopped before the catalogue was fetched");
        const std::string url = path + "csv.byte";
        engine::WebLimits limits;
        limits.maxBodyBytes = kCatalogueMaxBytes;
        std::shared_ptr<engine::WebRequest> request = running->GetPlatform().Web().Get(url, limits);
        co_await engine::WaitForRequest(request);
        if (!request->Succeeded()) {
            throw std::runtime_error("fetching " + url + " failed: " + request->Error());
        }
        // From here on the catalogue has arrived: whatever fails is the data's fault.
        m_failedOnData = true;
        if (request->Bytes().empty()) throw std::runtime_error("fetching " + url + " gave no body");
        // The reference points into the request, which the local shared pointer keeps alive during
        // the parse.
        const std::vector<std::uint8_t>& bytes = request->Bytes();
        engine::Log::Info(kLog, "csv bytes length:" + std::to_string(bytes.size()));
        // A container of another kind or version reads no table: that is a failed load as much as a
        // truncated one, not an empty sky reached as if all were well.
        if (!LoadCSV(bytes)) throw std::runtime_error(url + " is not a catalogue container of version 1");
    } catch (const std::exception& e) {
        m_loadFailure = std::string("catalogue load failed: ") + e.what();
        engine::Log::Error(kLog, m_loadFailure);
        co_return;
    }
    // Reached only when every table was read; an exception after the fetch leaves the flag true.
    m_failedOnData = false;
    sources.Set();
}

// The list is built once, at the first call. A new table needs its manager here, or LoadCSV throws
// on meeting it.
const std::vector<Game::IDataTableManager*>& DataManager::TableManagers() {
    static const std::vector<Game::IDataTableManager*> managers = {
        &Game::DataConfigManager::Instance(),
        &Game::DataConstellationManager::Instance(),
        &Game::DataConstellationLineManager::Instance(),
        &Game::DataConstellationNameManager::Instance(),
        &Game::DataNebulaManager::Instance(),
        &Game::DataStarLevelManager::Instance(),
    };
    return managers;
}

// The key "StarLevel" is looked up as "Game.DataStarLevelManager", and the case of letters does
// not matter. An unknown key gives null.
Game::IDataTableManager* DataManager::FindTableManager(std::string_view key) {
    const std::string name = "Game.Data" + std::string(key) + "Manager";
    for (Game::IDataTableManager* manager : TableManagers()) {
        if (EqualIgnoringCase(manager->ManagerName(), name)) return manager;
    }
    return nullptr;
}

// Cuts after the last backslash, so "a\b\StarLevel.csv" gives "StarLevel.csv"; a name without one
// is returned whole. The result is a view into the argument.
std::string_view DataManager::FolderOf(std::string_view tableName) {
    const std::size_t slash = tableName.rfind('\\');
    return slash == std::string_view::npos ? tableName : tableName.substr(slash + 1);
}

// Drops what precedes the last slash and then the last extension: "x/StarLevel.csv" gives
// "StarLevel", while "a.b.csv" gives "a.b".
std::string_view DataManager::KeyOf(std::string_view folder) {
    const std::size_t slash = folder.rfind('/');
    std::string_view name = slash == std::string_view::npos ? folder : folder.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// Returns false for a header or version it does not know, and throws when the framing is damaged
// or a table has no manager. Tables are filed as they are read, so a throw at a later one leaves
// the earlier ones in their managers.
bool DataManager::LoadCSV(const std::vector<std::uint8_t>& bytes) {
    engine::Log::Info(kLog, "start load csv");
    // The fixed part before the body is read from a small packet of its own, so that the body is
    // copied once (into its packet) rather than twice.
    constexpr std::size_t kHeadBytes = 5 + kHeader.size() + 4 + 4;
    // The 20 bytes allow for the longest length prefix, 5 bytes; with the usual one-byte prefix
    // the fixed part takes 16. A shorter file is given whole.
    StreamPacket head(bytes.data(), std::min(bytes.size(), kHeadBytes));

    const std::uint32_t headerLength = head.Read7BitEncodedInt();
    const std::size_t afterPrefix = bytes.size() - head.Position();
    // This check comes before the header text is viewed, so the view cannot run past the end of
    // the data.
    if (headerLength > afterPrefix) {
        throw PacketError("container: data ends inside the header (" + std::to_string(headerLength) +
                          " bytes announced, " + std::to_string(afterPrefix) + " left)");
    }
    const bool headerMatches = headerLength == kHeader.size() &&
                               std::string_view(reinterpret_cast<const char*>(bytes.data() + head.Position()),
                                                headerLength) == kHeader;
    if (!headerMatches) {
        engine::Log::Warning(kLog, "container header is not \"csv ver\"; no table is read");
        return false;
    }
    // Only a header of exactly 7 bytes gets here, so the version and body length still lie within
    // the small packet.
    head.SetPosition(head.Position() + headerLength);
    const std::uint32_t version = head.ReadUInt32();
    if (version != kVersion) {
        engine::Log::Warning(kLog,
                             "container version " + std::to_string(version) + " is not 1; no table is read");
        return false;
    }

    const std::int32_t bodyLength = head.ReadInt32();
    const std::size_t bodyStart = head.Position();
    // The negative case is tested first, because the cast would turn it into a huge size. Bytes
    // left over after the body are accepted and ignored.
    if (bodyLength < 0 || static_cast<std::size_t>(bodyLength) > bytes.size() - bodyStart) {
        throw PacketError("container: body length " + std::to_string(bodyLength) + " at byte " +
                          std::to_string(bodyStart - 4) + " does not fit the " +
                          std::to_string(bytes.size() - bodyStart) + " bytes that follow");
    }
    const auto bodyBegin = bytes.begin() + static_cast<std::ptrdiff_t>(bodyStart);
    std::unique_ptr<IDynamicPacket> body =
        DynamicPacket::Create(std::vector<std::uint8_t>(bodyBegin, bodyBegin + bodyLength));
    const std::int32_t tableCount = body->ReadInt32();
    // A negative count would otherwise skip the loop and pass for a successful load.
    if (tableCount < 0)
        throw PacketError("container: the table count " + std::to_string(tableCount) + " is negative");
    engine::Log::Info(kLog, "read csv finish");

    for (std::int32_t i = 0; i < tableCount; ++i) {
        const std::int32_t tableLength = body->ReadInt32();
        // Each table gets a packet of its own, so the body already stands at the next table
        // however much of this one its manager reads.
        std::unique_ptr<IDynamicPacket> table = DynamicPacket::Create(body->ReadBytes(tableLength));
        const std::string name = table->ReadString();
        // The key below is a view into this string, so the string has to stay alive while the key
        // is used.
        const std::string folder(FolderOf(name));
        const std::string_view key = KeyOf(folder);
        Game::IDataTableManager* manager = FindTableManager(key);
        if (manager == nullptr) {
            throw DataManagerError("container: table " + std::to_string(i) + " \"" + name +
                                   "\" has the key \"" + std::string(key) +
                                   "\", which names no table manager");
        }
        manager->Deserialize(*table);
        // The manager is given the name with its extension, such as "StarLevel.csv", not the bare
        // key.
        manager->SetDataTips(folder);
    }

    engine::Log::Info(kLog, "init csv finish");
    return true;
}
