// The table manager of the ConstellationName table: its DataConstellationName records and their lookups (see
// DataTableManager.h), GetDataBy<Field> and GetDataListBy<Field> for every field of DataConstellationName.
#pragma once

#include "data/DataConstellationName.h"
#include "data/DataTableManager.h"

namespace Game {

QUORVIA_DATA_TABLE_MANAGER(DataConstellationNameManager, DataConstellationName,
                           QUORVIA_DATA_CONSTELLATION_NAME_FIELDS)

}  // namespace Game
