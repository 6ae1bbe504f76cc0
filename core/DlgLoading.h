// The loading panel: the app's icon, its name and a progress bar over the whole interface while
// the start-up runs. When the catalogue cannot be loaded it says so, with the reason, in place of
// the bar ("星表加载失败：文件缺失").
#pragma once

#include <string>

#include "core/DlgBase.h"

namespace engine {
class Image;
class Scrollbar;
class Text;
}  // namespace engine

class DlgLoading : public DlgBase<DlgLoading> {
public:
    static constexpr const char* kName = "DlgLoading";
    // The failure line and its reasons.
    static constexpr const char* kFailurePrefix = "星表加载失败：";
    static constexpr const char* kReasonMissing = "文件缺失";
    static constexpr const char* kReasonDamaged = "数据损坏";

    DlgLoading& GetSingle() override { return singleton(); }
    // Covers the whole interface.
    Anchor anchor() const override {
        Anchor a;
        a.min = {0, 0};
        a.max = {1, 1};
        return a;
    }
    void SetVisible(bool bIsVisible) override { DlgBase<DlgLoading>::SetVisible(bIsVisible); }
    void Init() override;

    // The progress bar (the scrollbar's size) becomes v, 0..1.
    void SetProgress(float v);
    // The bar's value as it stands (the layout's until SetProgress).
    float Progress() const;
    // Shows kFailurePrefix + reason in the message line and hides the bar.
    void ShowFailure(const std::string& reason);
    // The message line ("" while loading normally).
    std::string Message() const;

    engine::Image* m_Icon_Image = nullptr;
    engine::Text* m_Name_Text = nullptr;
    engine::Image* m_Scrollbar_Image = nullptr;
    engine::Scrollbar* m_Scrollbar_Scrollbar = nullptr;
    engine::Image* m_Scrollbar_SlidingArea_Handle_Image = nullptr;
    engine::Text* m_Message_Text = nullptr;

private:
    float m_progress = 0;
};
