// The full-screen background behind the other panels: it takes the taps and drags that fall on the
// sky (picking and several panels add click handlers to it) and is placed under the scene node
// "Canvas_Cam" rather than the interface root.
#pragma once

#include "core/DlgBase.h"
#include "core/UIEventListener.h"

namespace engine {
class Image;
class RawImage;
}  // namespace engine

class DlgBG : public DlgBase<DlgBG> {
public:
    static constexpr const char* kName = "DlgBG";
    DlgBG& GetSingle() override { return singleton(); }
    void SetVisible(bool bIsVisible) override { DlgBase<DlgBG>::SetVisible(bIsVisible); }
    // The scene node "Canvas_Cam" (found by name).
    engine::Node* GetCanvas() override;
    void Init() override;
    // The background's listener slots (drag and click do nothing, enter and exit follow the
    // pointer), "CamImage" sized (screen height, screen width), "Start" hidden.
    void Init2() override;

    // Sets Global::LoadReady: the start-up has built all scene content.
    void HideBlackBg();
    // Adds a handler to the click slot of "BG" (a tap on the sky). Before the layout exists the
    // handler is kept and added when it loads.
    void AddClickEventListener(UIEventListener::PointerDelegate pointerDelegate);

    // The pointer is over "BG".
    bool PointerState = false;
    engine::RawImage* CamImg = nullptr;

    engine::Image* m_BG_Image = nullptr;
    engine::RawImage* m_CamImage_RawImage = nullptr;
    engine::Image* m_Start_Image = nullptr;

private:
    std::vector<UIEventListener::PointerDelegate> m_pendingClicks;
};
