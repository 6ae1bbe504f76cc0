/*
 * Forwards the first call of the staged start to UtilsAstro.
 */
#include "startup/SystemManager.h"

#include "astro/UtilsAstro.h"

void SystemManager::Start() { UtilsAstro::Init(); }
