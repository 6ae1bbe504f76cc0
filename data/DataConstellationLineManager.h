// The table manager of the ConstellationLine table: its DataConstellationLine records and their lookups (see
// DataTableManager.h), GetDataBy<Field> and GetDataListBy<Field> for every field of DataConstellationLine.
#pragma once

#include "data/DataConstellationLine.h"
#include "data/DataTableManager.h"

namespace Game {

QUORVIA_DATA_TABLE_MANAGER(DataConstellationLineManager, DataConstellationLine,
                           QUORVIA_DATA_CONSTELLATION_LINE_FIELDS)

}  // namespace Game
