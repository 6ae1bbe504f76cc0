// The table manager of the Nebula table: its DataNebula records and their lookups (see DataTableManager.h),
// GetDataBy<Field> and GetDataListBy<Field> for every field of DataNebula.
#pragma once

#include "data/DataNebula.h"
#include "data/DataTableManager.h"

namespace Game {

QUORVIA_DATA_TABLE_MANAGER(DataNebulaManager, DataNebula, QUORVIA_DATA_NEBULA_FIELDS)

}  // namespace Game
