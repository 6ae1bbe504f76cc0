// The configuration step of the start-up; it has nothing to set in this app.
#pragma once

#include "core/Singleton.h"

class ConfigSetting : public Singleton<ConfigSetting> {
public:
    // Does nothing; the start-up calls it in its place.
    void Settting() {}
};
