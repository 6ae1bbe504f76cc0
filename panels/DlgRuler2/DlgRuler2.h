// The eyepiece-field tool. Its button switches a finder circle in front of the camera on and off;
// switching it on also opens the rectangle "Rect" with three pickers: the eyepiece's apparent field
// ("SV1", 40..79°), the eyepiece's focal length ("SV2", 3..23 mm) and the telescope's ("SV3",
// 300..2000 mm). From them the panel sets the camera's field of view to five times the eyepiece's
// true field, view = apparent / (telescope / eyepiece) × 5, and sizes the circle so that it spans
// exactly that true field (an angular diameter of view / 5) at whatever field of view the camera
// has, so the circle marks what the eyepiece would show. A tap on the sky closes the rectangle and
// leaves the circle.
//
// The circle, "CircleWorld" under the main camera, is a ring with the markers "up" and "down" at its
// top and bottom. Its calibration measures, once, how large the ring looks at a known scale: the
// screen rows of "up" and "down" give the ring's angular size per unit of scale (ratioScale). A
// calibration that cannot measure (both on one row, behind the camera, missing) keeps the previous
// factor and logs.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/DlgBase.h"
#include "engine/math/Color.h"
#include "engine/tasks/Task.h"

namespace engine {
class Button;
class Image;
class LineStrip;
class Text;
struct PointerEventData;
}  // namespace engine
class InitScrollRect_Default;

class DlgRuler2 : public DlgBase<DlgRuler2> {
public:
    static constexpr const char* kName = "DlgRuler2";
    static constexpr engine::Color kOnColor{1, 1, 1, 1};
    static constexpr engine::Color kOffColor{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color kChosenText{1, 1, 1, 1};
    static constexpr engine::Color kOtherText{0.5f, 0.5f, 0.5f, 1};
    // The ring's width on the screen, pixels at the view it was sized for.
    static constexpr float kRingPixels = 3.0f;

    // The camera's field of view, reached through the view control of the start-up (the panel lies
    // below it). Unset: the main camera's field of view is read and set directly.
    struct ViewControl {
        std::function<float()> getView;
        std::function<void(float)> setView;
    };
    inline static ViewControl View;

    // One picker: its list node, row count, the rows' text and the value of a key (key = row − 4).
    struct Picker {
        const char* list;
        const char* label;
        int rows;
        int lastKey;  // keys 0 .. lastKey are looked for
        float initialOffset;
    };
    static constexpr std::array<Picker, 3> kPickers{{
        {"SV1", "Label1", 48, 40, 490.0f},
        {"SV2", "Label2", 29, 21, 345.8f},
        {"SV3", "Label3", 26, 18, 194.0f},
    }};
    // The text of row `row` of picker `picker` ("" for a blank row).
    static std::string RowText(int picker, int row);
    // Whether `row` of picker `picker` is a blank row.
    static bool IsBlankRow(int picker, int row);
    // The value picker `picker` gives for `key`.
    static int ValueOfKey(int picker, int key);
    // Five times the eyepiece's true field: apparent / (telescope / eyepiece) × 5, in degrees.
    static float EyepieceView(int apparentDeg, int eyepieceMm, int telescopeMm);

    DlgRuler2& GetSingle() override { return singleton(); }
    Anchor anchor() const override {
        Anchor a;
        a.min = {0, 0};
        a.max = {1, 1};
        return a;
    }
    void Init() override;
    void Init2() override;

    void OnClickButton();
    void OnClickReturn(engine::PointerEventData& eventData);
    void SetTelradVisible(bool visible);
    void SetIconColor();
    void SetFov();
    void SetPercentageOfScreen();
    void SetTelradScale(float view);
    // The selection step of picker `picker` (0 .. 2): the cell nearest its line is chosen.
    void SelectNearest(int picker);

    // The view the last SetFov set (0 before any).
    float LastView() const { return m_lastView; }
    bool RectShown() const;
    bool TelradShown() const;

    // Item1 apparent field (degrees), Item2 eyepiece (mm), Item3 telescope (mm).
    struct Values {
        int Item1 = 50;
        int Item2 = 10;
        int Item3 = 700;
    };
    Values m_Value;
    std::array<InitScrollRect_Default*, 3> m_ScrollView{};
    engine::NodeHandle m_telrad;
    engine::NodeHandle m_telradUp;
    engine::NodeHandle m_telradDown;
    float ratioScale = 1;
    bool m_State = false;

    engine::Button* m_Button_Button = nullptr;
    engine::Image* m_Button_Image = nullptr;
    engine::Image* m_Rect_Image = nullptr;
    std::array<engine::Node*, 3> m_Rect_SV{};
    std::array<engine::Text*, 3> m_Rect_Label_Text{};

private:
    engine::Task<void> InitRule(int picker);
    void FillCell(int picker, engine::Node* cell, int row);
    float GetView() const;
    void StoreValue(int picker, int value);
    engine::LineStrip* Ring() const;
    void AddDumpSection();

    float m_lastView = 0;
};
