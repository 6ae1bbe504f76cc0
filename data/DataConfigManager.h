// The table manager of the Config table: its DataConfig records and their lookups (see DataTableManager.h),
// GetDataBy<Field> and GetDataListBy<Field> for every field of DataConfig.
#pragma once

#include "data/DataConfig.h"
#include "data/DataTableManager.h"

namespace Game {

QUORVIA_DATA_TABLE_MANAGER(DataConfigManager, DataConfig, QUORVIA_DATA_CONFIG_FIELDS)

}  // namespace Game
