// The main menu: one round button at the top-left corner that hands control back to the host: it
// pauses the app's sound (the looping sound on the interface camera) and asks the host to go to its
// home screen ("goHome"; on the desktop the window is minimised). A failed host call is logged and
// the app goes on. The search panel hides the button while it is open.
#pragma once

#include <functional>

#include "core/DlgBase.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class DlgMenu : public DlgBase<DlgMenu> {
public:
    static constexpr const char* kName = "DlgMenu";

    // What the button does beyond this layer, installed by the start-up: pause the app's sound (none
    // when there is no sound) and call the host's "goHome".
    struct Actions {
        std::function<void()> pauseSound;
        std::function<void()> goHome;
    };
    inline static Actions Host;

    DlgMenu& GetSingle() override { return singleton(); }
    // The top-left corner, 92 units down.
    Anchor anchor() const override {
        Anchor a;
        a.min = {0, 1};
        a.max = {0, 1};
        a.position = {0, -92, 0};
        return a;
    }
    void Init() override;
    void Init2() override;
    void OnClickMenuButton();

    engine::Button* m_MenuButton_Button = nullptr;
    engine::Image* m_MenuButton_Image = nullptr;
};
