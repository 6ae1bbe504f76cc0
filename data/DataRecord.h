// What the six catalogue records (namespace Game) share, and the one field description per record that
// their codec and their table lookups are generated from.
//
// A record's field list is a macro that applies X(Field, param) to each stored field in stored order,
// Field being the member's name and param the lookup parameter's name, for example
//   #define QUORVIA_DATA_STAR_LEVEL_FIELDS(X) X(Level, level) X(Path, path) ...
// QUORVIA_DATA_RECORD_CODEC turns it into Deserialize and Serialize; the table managers turn it into
// GetDataBy<Field> and GetDataListBy<Field> (DataTableManager.h). The encoding of each field follows
// from its C++ type:
//   std::int32_t int32, float float, bool bool, std::string string, std::vector<float> float list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/FolderName.h"
#include "data/IDynamicPacket.h"

class StringFileReader;

namespace Game {

// The base of every record: the folder its table was filed under (not stored; the table manager sets
// it after a load) and the text-correction hook.
class DataRecord : public IDynamicData {
public:
    // The folder name under which the record's list was filed (never stored).
    FolderName _Folder;

    // A hook that receives a key/value text reader for correcting texts; it does nothing.
    void CorrectString(const StringFileReader& /*reader*/) {}
};

namespace detail {

inline void ReadField(IDynamicPacket& p, std::int32_t& v) {
    v = p.ReadInt32();
}
inline void ReadField(IDynamicPacket& p, float& v) {
    v = p.ReadFloat();
}
inline void ReadField(IDynamicPacket& p, bool& v) {
    v = p.ReadBoolean();
}
inline void ReadField(IDynamicPacket& p, std::string& v) {
    v = p.ReadString();
}
inline void ReadField(IDynamicPacket& p, std::vector<float>& v) {
    v = p.ReadListFloat();
}

inline void WriteField(IDynamicPacket& p, std::int32_t v) {
    p.Write(v);
}
inline void WriteField(IDynamicPacket& p, float v) {
    p.Write(v);
}
inline void WriteField(IDynamicPacket& p, bool v) {
    p.Write(v);
}
inline void WriteField(IDynamicPacket& p, const std::string& v) {
    p.Write(std::string_view(v));
}
inline void WriteField(IDynamicPacket& p, const std::vector<float>& v) {
    p.Write(v);
}

}  // namespace detail
}  // namespace Game

#define QUORVIA_DATA_READ_FIELD(Field, param) ::Game::detail::ReadField(packet, Field);
#define QUORVIA_DATA_WRITE_FIELD(Field, param) ::Game::detail::WriteField(packet, Field);

// Defines Type::Deserialize and Type::Serialize (in a .cpp file) from the record's field list.
#define QUORVIA_DATA_RECORD_CODEC(Type, FIELDS)          \
    void Type::Deserialize(IDynamicPacket& packet) {     \
        FIELDS(QUORVIA_DATA_READ_FIELD)                  \
    }                                                    \
    void Type::Serialize(IDynamicPacket& packet) const { \
        FIELDS(QUORVIA_DATA_WRITE_FIELD)                 \
    }
