// Scroll views and the recycling list.
//
// A ScrollRect moves its content's rectangle inside its viewport (its own rectangle unless a
// viewport is set) by drags and the wheel, horizontally and/or vertically; with elastic movement the
// content may be pulled past an edge and springs back, clamped movement stops at the edges; after a
// drag the content keeps moving with inertia. Code may move the content's anchored position at any
// time. onValueChanged runs, with the normalised position, whenever the content moved in a frame.
//
// The RecyclingList is a vertical or horizontal scroll view whose content holds cells only for the
// rows in view (plus one on each side): cells come from and go back to a cell source, and each cell
// is filled for its row by a data source. Rows are laid out one after another from the content's top
// (left); a row's extent is its cell's height (width) once filled, the default extent before.
#pragma once

#include <vector>

#include "engine/scene/Handle.h"
#include "engine/ui/EventHandler.h"
#include "engine/ui/ListExtents.h"
#include "engine/ui/ScrollMath.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public UIBehaviour {
public:
    static constexpr const char* kTypeName = "ScrollRect";
    std::string_view TypeName() const override { return kTypeName; }

    RectTransform* Content() const { return m_content.Get(); }
    void SetContent(RectTransform* content);
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport);
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // speed left after one second
    float scrollSensitivity = 20;     // units per wheel notch

    Vec2 Velocity() const { return m_velocity; }
    void SetVelocity(Vec2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = {0, 0}; }
    bool IsDragging() const { return m_dragging; }

    // 0..1 per axis: 0 at the left / bottom end, 1 at the right / top end.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 v);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);

    UiEvent<Vec2> onValueChanged;

    EventMask HandledEvents() const override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

    // The content's and the viewport's rectangles in the viewport's local space.
    Rect ViewBounds() const;
    Rect ContentBounds() const;
    // Moves the content by `delta` (viewport units) on the axes that scroll.
    void MoveContent(Vec2 delta);

protected:
    // Called after the content moved in a frame (the recycling list refills here).
    virtual void OnContentMoved() {}
    Vec2 CalculateOffset(Vec2 delta) const;
    void UpdateScrollbars();

    ComponentHandle<RectTransform> m_content;
    ComponentHandle<RectTransform> m_viewport;
    ComponentHandle<Scrollbar> m_hBar;
    ComponentHandle<Scrollbar> m_vBar;
    Vec2 m_velocity;
    bool m_dragging = false;
    Vec2 m_pointerStartLocal;
    Vec2 m_contentStartPosition;
    Vec2 m_prevContentPosition{1e30f, 1e30f};
    bool m_updatingBars = false;
};

// Gives cells to a recycling list and takes them back (a pool of nodes made from a template).
class ILoopCellSource {
public:
    virtual ~ILoopCellSource() = default;
    // A cell node for row `index` (taken from a pool or made new); the list re-parents it.
    virtual Node* GetObject(int index) = 0;
    // A cell the list no longer shows.
    virtual void ReturnObject(Node* cell) = 0;
};

// Fills a cell with the content of a row.
class ILoopDataSource {
public:
    virtual ~ILoopDataSource() = default;
    virtual void ProvideData(Node* cell, int index) = 0;
};

class RecyclingList : public ScrollRect {
public:
    static constexpr const char* kTypeName = "RecyclingList";
    std::string_view TypeName() const override { return kTypeName; }

    RecyclingList() {
        horizontal = false;
        vertical = true;
    }

    // Sources are not owned; they must outlive the list or be reset to null first.
    void SetCellSource(ILoopCellSource* source) { m_cellSource = source; }
    void SetDataSource(ILoopDataSource* source) { m_dataSource = source; }
    ILoopCellSource* CellSource() const { return m_cellSource; }
    ILoopDataSource* DataSource() const { return m_dataSource; }

    int totalCount = 0;
    float defaultRowExtent = 100;  // interface units, until a row's cell is measured
    float spacing = 0;
    float paddingStart = 0;
    float paddingEnd = 0;

    // Returns every cell, forgets the measurements, and fills again with `startRow` at the top.
    void RefillCells(int startRow = 0);
    // Fills every shown cell again for its row (the data changed, the rows did not).
    void RefreshCells();
    // Returns every cell to the source.
    void ClearCells();
    // The rows shown now: the first and one past the last.
    int FirstShownRow() const { return m_first; }
    int LastShownRow() const { return m_last; }
    // The cell showing `row`, or null.
    Node* CellForRow(int row) const;
    std::size_t AliveCellCount() const { return m_cells.size(); }
    // Scrolls so that `row` starts at the top (left) of the viewport.
    void ScrollToRow(int row);

    void OnDestroy() override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

protected:
    void OnContentMoved() override;

private:
    struct Cell {
        int row;
        NodeHandle node;
    };
    void UpdateCells();
    void PlaceCell(Node* cell, int row);
    float ScrollOffset() const;
    float ViewExtent() const;
    void ResizeContent();
    int Axis() const { return vertical ? 1 : 0; }

    ILoopCellSource* m_cellSource = nullptr;
    ILoopDataSource* m_dataSource = nullptr;
    ListExtents m_extents;
    std::vector<Cell> m_cells;
    int m_first = 0;
    int m_last = 0;
    bool m_filling = false;
};

}  // namespace engine
