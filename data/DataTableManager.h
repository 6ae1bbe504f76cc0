// The table managers of the catalogue (namespace Game): each owns the records of one table once the
// container has been read and answers lookups on them by walking its list in stored order.
//
// A manager holds a current list (DataList, the table read last) and a dictionary of every list read
// so far by the folder name it was filed under (DataDic). The current list is the same list object as
// the one filed under the folder of the table read last; Clear empties that object in place.
//
// Lookups are generated from the record's field list (DataRecord.h): for each field F with parameter
// name f,
//   T* GetDataByF(f, part = nullptr)       the first record of *part (or of the current list) whose F
//                                          equals f, or nullptr
//   std::vector<T*> GetDataListByF(f)      every record of the current list whose F equals f, in order
// Equality: int32 and bool by value; float by exact equality (a NaN never matches); strings by ordinal
// equality of the whole text (case matters); float lists by identity: the parameter is the address of
// a record's own list, and only that very list matches.
//
// The returned pointers point into the manager's lists (or into `part`); they stay valid until the
// list they point into is read anew or cleared. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataRecord.h"
#include "data/IDynamicPacket.h"

class StringFileReader;

namespace Game {

// Misuse of a table manager that ends a catalogue load: a folder filed twice.
class DataTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the catalogue loader needs of every manager, whatever its record type.
class IDataTableManager {
public:
    virtual ~IDataTableManager() = default;
    // The manager's full name, "Game.Data" + table key + "Manager".
    virtual std::string_view ManagerName() const = 0;
    // The current list becomes a new list read from `packet` (uint16 count, then the records).
    virtual void Deserialize(IDynamicPacket& packet) = 0;
    // Files the current list under `folder` and stamps each of its records with it; throws
    // DataTableError, filing nothing, if the folder is already filed.
    virtual void SetDataTips(const std::string& folder) = 0;
    virtual int Count() const = 0;
    // Forgets every filed list and starts again with an empty current list.
    virtual void Reset() = 0;
};

namespace detail {

template <typename F>
struct Lookup;
template <>
struct Lookup<std::int32_t> {
    using Param = std::int32_t;
    static bool Equal(std::int32_t field, Param v) { return field == v; }
};
template <>
struct Lookup<bool> {
    using Param = bool;
    static bool Equal(bool field, Param v) { return field == v; }
};
template <>
struct Lookup<float> {
    using Param = float;
    static bool Equal(float field, Param v) { return field == v; }  // false for every NaN
};
template <>
struct Lookup<std::string> {
    using Param = std::string_view;
    static bool Equal(const std::string& field, Param v) { return std::string_view(field) == v; }
};
template <>
struct Lookup<std::vector<float>> {
    using Param = const std::vector<float>*;
    static bool Equal(const std::vector<float>& field, Param v) { return &field == v; }
};

template <typename Member>
struct MemberType;
template <typename C, typename F>
struct MemberType<F C::*> {
    using Type = F;
};

}  // namespace detail

template <typename T>
class DataTableManager : public IDataTableManager {
public:
    using Record = T;
    using List = std::vector<T>;
    using Dictionary = std::map<std::string, std::shared_ptr<List>>;

    // The current list itself (not a copy).
    List& DataList() { return *m_dataList; }
    const List& DataList() const { return *m_dataList; }
    // The folder dictionary itself.
    const Dictionary& DataDic() const { return m_dataDic; }
    int Count() const override { return static_cast<int>(m_dataList->size()); }

    // The current list becomes a new list read from `packet`; the previous one stays wherever it was
    // filed. A packet that ends inside the list throws PacketError and leaves the current list as it was.
    void Deserialize(IDynamicPacket& packet) override {
        m_dataList = std::make_shared<List>(packet.ReadList<T>());
    }

    void SetDataTips(const std::string& folder) override {
        if (m_dataDic.count(folder) != 0) {
            throw DataTableError("table " + std::string(ManagerName()) + ": folder \"" + folder +
                                 "\" is already filed");
        }
        m_dataDic.emplace(folder, m_dataList);
        const FolderName shared(std::make_shared<const std::string>(folder));
        for (T& record : *m_dataList) record._Folder = shared;
    }

    // If a list is filed under `floder` it becomes the current list; otherwise nothing changes.
    void SetFolder(const std::string& floder) {
        auto it = m_dataDic.find(floder);
        if (it != m_dataDic.end()) m_dataList = it->second;
    }

    // Empties the current list in place: the list filed under its folder is empty too.
    void Clear() { m_dataList->clear(); }

    // Writes the current list as a record list (uint16 count, then each record).
    void Serialize(IDynamicPacket& packet) const { packet.Write(*m_dataList); }

    // Forgets every filed list and starts again with an empty current list. For programs that load
    // more than one container in one process (benchmarks, tools); the app never calls it.
    void Reset() override {
        m_dataList = std::make_shared<List>();
        m_dataDic.clear();
    }

    // A hook for text correction; it calls nothing.
    void CorrectString(const StringFileReader& /*reader*/) {}

protected:
    DataTableManager() = default;

    template <auto Member, typename V>
    T* FindFirst(const V& value, List* part) {
        using F = typename detail::MemberType<decltype(Member)>::Type;
        for (T& record : part != nullptr ? *part : *m_dataList) {
            if (detail::Lookup<F>::Equal(record.*Member, value)) return &record;
        }
        return nullptr;
    }

    template <auto Member, typename V>
    std::vector<T*> FindAll(const V& value) {
        using F = typename detail::MemberType<decltype(Member)>::Type;
        std::vector<T*> found;
        for (T& record : *m_dataList) {
            if (detail::Lookup<F>::Equal(record.*Member, value)) found.push_back(&record);
        }
        return found;
    }

private:
    std::shared_ptr<List> m_dataList = std::make_shared<List>();
    Dictionary m_dataDic;
};

}  // namespace Game

// The two lookups of one field, for use in a manager's class body with its record's field list.
#define QUORVIA_DATA_LOOKUPS(Field, param)                                                 \
    Record* GetDataBy##Field(::Game::detail::Lookup<decltype(Record::Field)>::Param param, \
                             List* part = nullptr) {                                       \
        return FindFirst<&Record::Field>(param, part);                                     \
    }                                                                                      \
    std::vector<Record*> GetDataListBy##Field(                                             \
        ::Game::detail::Lookup<decltype(Record::Field)>::Param param) {                    \
        return FindAll<&Record::Field>(param);                                             \
    }

// A whole manager: Name is the class (DataStarLevelManager), RecordType its record, FIELDS the
// record's field list. Instance() is the one instance, created on first use and never replaced.
#define QUORVIA_DATA_TABLE_MANAGER(Name, RecordType, FIELDS)                    \
    class Name final : public DataTableManager<RecordType> {                    \
    public:                                                                     \
        static Name& Instance() {                                               \
            static Name* instance = new Name();                                 \
            return *instance;                                                   \
        }                                                                       \
        std::string_view ManagerName() const override { return "Game." #Name; } \
        FIELDS(QUORVIA_DATA_LOOKUPS)                                            \
                                                                                \
    private:                                                                    \
        Name() = default;                                                       \
    };
