// The system manager: its start initialises the observer and the sky clock.
#pragma once

#include "core/Singleton.h"

class SystemManager : public Singleton<SystemManager> {
public:
    // UtilsAstro::Init: the place from the preferences, the start-up axes, the per-frame clock loop.
    void Start();
};
