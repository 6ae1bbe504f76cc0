// The table manager of the Constellation table: its DataConstellation records and their lookups (see
// DataTableManager.h), GetDataBy<Field> and GetDataListBy<Field> for every field of DataConstellation.
#pragma once

#include "data/DataConstellation.h"
#include "data/DataTableManager.h"

namespace Game {

QUORVIA_DATA_TABLE_MANAGER(DataConstellationManager, DataConstellation, QUORVIA_DATA_CONSTELLATION_FIELDS)

}  // namespace Game
