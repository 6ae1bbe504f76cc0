/*
 * Finds the background's widgets, fills its pointer slots and holds back clicks registered too
 * early. The base's first show runs Init, then Init2, which moves the handlers queued by
 * AddClickEventListener into the click slot of BG.
 */
#include "core/DlgBG.h"

#include "core/Global.h"
#include "engine/app/Platform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

engine::Node* DlgBG::GetCanvas() {
    // Unlike the base version this does not consult AppSession: it needs only a running engine,
    // and gives null without one.
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->GetScene().FindByName("Canvas_Cam") : nullptr;
}

void DlgBG::Init() {
    m_BG_Image = Find<engine::Image>("BG");
    m_CamImage_RawImage = Find<engine::RawImage>("CamImage");
    m_Start_Image = Find<engine::Image>("Start");
    CamImg = m_CamImage_RawImage;
}

void DlgBG::Init2() {
    if (m_BG_Image) {
        UIEventListener* listener = UIEventListener::Get(m_BG_Image->GetNode());
        listener->_OnDrag().Set([](engine::PointerEventData&) {});
        listener->_OnPointerEnter().Add([this](engine::PointerEventData&) { PointerState = true; });
        listener->_OnPointerExit().Set([this](engine::PointerEventData&) { PointerState = false; });
        listener->_OnPointerClick().Set([](engine::PointerEventData&) {});
        for (auto& handler : m_pendingClicks) listener->_OnPointerClick().Add(std::move(handler));
        // The loop has moved these handlers out, so they must not be added again.
        m_pendingClicks.clear();
    }
    if (m_CamImage_RawImage) {
        engine::Engine* engine = engine::Engine::Current();
        if (engine) {
            const engine::Platform& p = engine->GetPlatform();
            if (auto* rect = engine::RectTransform::Find(m_CamImage_RawImage->GetNode())) {
                // Height goes into x: a 1080 by 1920 screen gives (1920, 1080).
                rect->SetSizeDelta(engine::Vec2(static_cast<float>(p.ScreenHeight()), static_cast<float>(p.ScreenWidth())));
            }
        }
    }
    if (m_Start_Image) m_Start_Image->GetNode()->SetActive(false);
}

void DlgBG::HideBlackBg() { Global::LoadReady = true; }

void DlgBG::AddClickEventListener(UIEventListener::PointerDelegate pointerDelegate) {
    if (m_BG_Image) {
        UIEventListener::Get(m_BG_Image->GetNode())->_OnPointerClick().Add(std::move(pointerDelegate));
    } else {
        // Init has not found BG yet; queue order becomes the order of adding in Init2.
        m_pendingClicks.push_back(std::move(pointerDelegate));
    }
}
