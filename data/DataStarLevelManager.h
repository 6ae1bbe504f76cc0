// The table manager of the StarLevel table: its DataStarLevel records and their lookups (see
// DataTableManager.h), GetDataBy<Field> and GetDataListBy<Field> for every field of DataStarLevel.
#pragma once

#include "data/DataStarLevel.h"
#include "data/DataTableManager.h"

namespace Game {

QUORVIA_DATA_TABLE_MANAGER(DataStarLevelManager, DataStarLevel, QUORVIA_DATA_STAR_LEVEL_FIELDS)

}  // namespace Game
