/*
 * Assembles a container in two packets: the body with its length-prefixed tables first, then the
 * file around it, because the body's length is stored ahead of its bytes.
 */
#include "data/CsvContainer.h"

#include <limits>
#include <string>

namespace {

// Sizes above 2147483647 throw, with `what` naming the part in the message, so the cast below
// cannot turn a length negative.
std::int32_t Int32Length(std::size_t size, const char* what) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw PacketError(std::string("container: ") + what + " of " + std::to_string(size) +
                          " bytes is too long for its int32 length");
    }
    return static_cast<std::int32_t>(size);
}

}  // namespace

std::vector<std::uint8_t> CsvContainer::Write(const std::vector<std::vector<std::uint8_t>>& tables,
                                              std::string_view header, std::uint32_t version) {
    StreamPacket body;
    body.Write(Int32Length(tables.size(), "table count"));
    for (const std::vector<std::uint8_t>& table : tables) {
        body.Write(Int32Length(table.size(), "a table"));
        body.WriteBytes(table);
    }
    StreamPacket file;
    // The default header of 7 characters takes a single prefix byte, 7.
    file.Write7BitEncodedInt(static_cast<std::uint32_t>(Int32Length(header.size(), "the header")));
    file.WriteBytes(reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    file.Write(version);
    file.Write(Int32Length(body.Length(), "the body"));
    file.WriteBytes(body.Buffer());
    return file.TakeBytes();
}
