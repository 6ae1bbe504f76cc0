// A row of the Config table: the app's settings as the catalogue carries them. Nothing of the app reads
// them yet; the table is carried and filed like the others.
#pragma once

#include <cstdint>
#include <string>

#include "data/DataRecord.h"

namespace Game {

class DataConfig final : public DataRecord {
public:
    std::int32_t SettingID = 0;  // number of the setting row
    std::string UpdateURL;       // an address text
    bool IsXunXingShi = false;   // a switch

    void Deserialize(IDynamicPacket& packet) override;
    void Serialize(IDynamicPacket& packet) const override;
};

}  // namespace Game

// The stored fields in stored order: X(member, lookup parameter).
// clang-format off
#define QUORVIA_DATA_CONFIG_FIELDS(X) \
    X(SettingID, settingID) \
    X(UpdateURL, updateURL) \
    X(IsXunXingShi, isXunXingShi)
// clang-format on
