// The red night-vision overlay over the whole sky; the layer panel's red switch shows and hides it.
#pragma once

#include "core/DlgBase.h"

namespace engine {
class Image;
}

class DlgMask : public DlgBase<DlgMask> {
public:
    static constexpr const char* kName = "DlgMask";
    DlgMask& GetSingle() override { return singleton(); }
    void SetVisible(bool bIsVisible) override { DlgBase<DlgMask>::SetVisible(bIsVisible); }
    void Init() override;

    engine::Image* m_BG_Image = nullptr;
};
