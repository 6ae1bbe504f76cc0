/*
 * Returns the release text fixed at compile time by a build macro.
 */
#include "core/AppVersion.h"

const char* AppVersionText() { return QUORVIA_RELEASE; }
