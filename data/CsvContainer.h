// Writing catalogue containers ("csv.byte") with the packet codec, in the layout that
// DataManager::LoadCSV reads:
//
//   7-bit encoded header length, header text "csv ver" (UTF-8), uint32 version 1, int32 body length N,
//   then N bytes of body: int32 table count T, then T times { int32 table length L, L bytes of table }.
//   A table: string name (a backslash path whose last piece's stem is the table key, "StarLevel.csv"),
//   then the record list (uint16 count, records).
//
// The catalogue tool and the tests build containers with these; the same records give the same bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/StreamPacket.h"

class CsvContainer {
public:
    static constexpr std::string_view kHeader = "csv ver";
    static constexpr std::uint32_t kVersion = 1;

    // One table packet: `name`, then `records` as a record list. Throws PacketError when the name or
    // the list cannot be stored (more than 65535 records, a name of more than 65534 bytes).
    template <typename T>
    static std::vector<std::uint8_t> WriteTable(std::string_view name, const std::vector<T>& records) {
        StreamPacket packet;
        packet.Write(name);
        packet.Write(records);
        return packet.TakeBytes();
    }

    // The whole container around `tables` (each a table packet as WriteTable makes it), in this order.
    // `header` and `version` are there to make damaged containers in tests.
    static std::vector<std::uint8_t> Write(const std::vector<std::vector<std::uint8_t>>& tables,
                                           std::string_view header = kHeader,
                                           std::uint32_t version = kVersion);
};
