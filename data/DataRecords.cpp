// The codec of the six records, generated from their field lists.
#include "data/DataConfig.h"
#include "data/DataConstellation.h"
#include "data/DataConstellationLine.h"
#include "data/DataConstellationName.h"
#include "data/DataNebula.h"
#include "data/DataStarLevel.h"

namespace Game {

// Deserialize and Serialize both come from the one field list, so they keep the same order.
// Moving, adding or retyping a list entry changes the stored layout, and data written with the old
// list would then be misread.
QUORVIA_DATA_RECORD_CODEC(DataConfig, QUORVIA_DATA_CONFIG_FIELDS)
QUORVIA_DATA_RECORD_CODEC(DataConstellation, QUORVIA_DATA_CONSTELLATION_FIELDS)
QUORVIA_DATA_RECORD_CODEC(DataConstellationLine, QUORVIA_DATA_CONSTELLATION_LINE_FIELDS)
QUORVIA_DATA_RECORD_CODEC(DataConstellationName, QUORVIA_DATA_CONSTELLATION_NAME_FIELDS)
QUORVIA_DATA_RECORD_CODEC(DataNebula, QUORVIA_DATA_NEBULA_FIELDS)
QUORVIA_DATA_RECORD_CODEC(DataStarLevel, QUORVIA_DATA_STAR_LEVEL_FIELDS)

}  // namespace Game
