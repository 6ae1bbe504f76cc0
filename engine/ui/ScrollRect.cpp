/*
 * Moves a content rectangle within a viewport and, for long lists, keeps cell nodes just for the
 * rows near the view. Drag, wheel and scrollbar handlers write the content's anchored position
 * directly. LateUpdate then applies spring, inertia or clamping, compares the position with the
 * one it last saw, and on a difference updates the bars, calls OnContentMoved and notifies
 * listeners. RecyclingList uses OnContentMoved to give back cells that left the range and to
 * request new ones, and the measured row sizes feed back into the content's size and the cells'
 * places.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiJson.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
RectTransform* RectAt(Node* from, const nlohmann::json& p, const char* key) {
    std::string path;
    if (!ReadString(p, key, path)) return nullptr;
    Node* n = from ? from->Find(path) : nullptr;
    if (!n) {
        Log::Warning("ui", std::string("layout property \"") + key + "\": no node at \"" + path + "\"");
        return nullptr;
    }
    return RectTransform::Of(n);
}
}  // namespace

// ---- ScrollRect ----

void ScrollRect::SetContent(RectTransform* content) { m_content = ComponentHandle<RectTransform>(content); }

// Resolved on every call, so the node's own rectangle takes over as soon as the viewport handle
// gives null.
RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = m_viewport.Get()) return v;
    return RectTransform::Find(GetNode());
}

void ScrollRect::SetViewport(RectTransform* viewport) { m_viewport = ComponentHandle<RectTransform>(viewport); }

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    m_hBar = ComponentHandle<Scrollbar>(bar);
    if (bar) {
        // The listener keeps a handle instead of `this` and checks it on each call, because the
        // bar may outlive this view. The m_updatingBars test ignores changes raised while
        // UpdateScrollbars writes the bars; they would otherwise move the content and zero its
        // velocity.
        ComponentHandle<ScrollRect> self(this);
        bar->onValueChanged.AddListener([self](float v) {
            if (ScrollRect* s = self.Get(); s && !s->m_updatingBars) s->SetHorizontalNormalizedPosition(v);
        });
    }
    UpdateScrollbars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    m_vBar = ComponentHandle<Scrollbar>(bar);
    if (bar) {
        ComponentHandle<ScrollRect> self(this);
        bar->onValueChanged.AddListener([self](float v) {
            if (ScrollRect* s = self.Get(); s && !s->m_updatingBars) s->SetVerticalNormalizedPosition(v);
        });
    }
    UpdateScrollbars();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = Viewport();
    return v ? v->GetRect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = m_content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return {};
    // The corners go through world space, so the content's own scale and rotation count; the
    // result is the box around them along the viewport's axes.
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (const Vec3& w : corners) {
        Vec3 l = v->GetNode()->InverseTransformPoint(w);
        mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
        mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
    }
    return Rect::FromMinMax(mn, mx);
}

// Gives the correction that would bring the content back into bounds if it first moved by `delta`;
// it moves nothing itself. Clamped movement adds the correction whole, while elastic movement
// resists or springs by it.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    if (movementType == MovementType::Unrestricted) return {0, 0};
    RectTransform* c = m_content.Get();
    if (!c) return {0, 0};
    Rect content = ContentBounds();
    content.x += delta.x;
    content.y += delta.y;
    return ScrollOffsetToBounds(ViewBounds(), content, c->Pivot(), horizontal, vertical);
}

void ScrollRect::MoveContent(Vec2 delta) {
    RectTransform* c = m_content.Get();
    if (!c) return;
    Vec2 p = c->AnchoredPosition();
    if (horizontal) p.x += delta.x;
    if (vertical) p.y += delta.y;
    if (!(p == c->AnchoredPosition())) c->SetAnchoredPosition(p);
}

Vec2 ScrollRect::NormalizedPosition() const {
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    return {engine::NormalizedPosition(view.x, view.width, content.x, content.width),
            engine::NormalizedPosition(view.y, view.height, content.y, content.height)};
}

void ScrollRect::SetNormalizedPosition(Vec2 v) {
    SetHorizontalNormalizedPosition(v.x);
    SetVerticalNormalizedPosition(v.y);
}

// Works out where the content's left edge should lie for `v` and shifts the anchored position by
// the difference, so the anchors and pivot need not be known. With the edge at -50 and a wanted
// edge of -120, the position moves by -70.
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    float want = ContentMinForNormalized(v, view.x, view.width, content.width);
    if (RectTransform* c = m_content.Get()) {
        Vec2 p = c->AnchoredPosition();
        p.x += want - content.x;
        c->SetAnchoredPosition(p);
    }
    // Leftover inertia would carry the content away from the requested position in the next
    // LateUpdate.
    m_velocity.x = 0;
}

// Same steps as the horizontal setter, on y only, so the other axis keeps its position and
// velocity.
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    float want = ContentMinForNormalized(v, view.y, view.height, content.height);
    if (RectTransform* c = m_content.Get()) {
        Vec2 p = c->AnchoredPosition();
        p.y += want - content.y;
        c->SetAnchoredPosition(p);
    }
    m_velocity.y = 0;
}

EventMask ScrollRect::HandledEvents() const { return kDragEvents | EventBit(EventType::Scroll); }

// Ends a glide without setting m_dragging, so an elastic spring-back can still run until
// OnBeginDrag.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = m_content.Get();
    RectTransform* v = Viewport();
    if (e.button != PointerButton::Left || !c || !v) return;
    // From the press, so that the content stays under the finger (the drag threshold is not lost).
    if (!v->ScreenPointToLocal(e.pressPosition, m_pointerStartLocal)) return;
    // OnDrag needs both start values, so m_dragging is set only after the pointer and content
    // positions are stored.
    m_contentStartPosition = c->AnchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = m_content.Get();
    RectTransform* v = Viewport();
    if (!m_dragging || e.button != PointerButton::Left || !c || !v) return;
    Vec2 local;
    if (!v->ScreenPointToLocal(e.position, local)) return;
    // Measured from the start of the drag, not from the previous event, so rounding and edge
    // resistance do not build up over many events.
    Vec2 position = m_contentStartPosition + (local - m_pointerStartLocal);
    Vec2 offset = CalculateOffset(position - c->AnchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view = ViewBounds();
        // The offset points back into the bounds, so subtracting the rubber amount lets the
        // content stick out again by a reduced pull. A raw position of 130 with offset -30 was
        // brought to 100; if RubberDelta gave -20, the content would sit at 120.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    Vec2 cur = c->AnchoredPosition();
    if (!horizontal) position.x = cur.x;
    if (!vertical) position.y = cur.y;
    if (!(position == cur)) c->SetAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // m_velocity stays as LateUpdate last estimated it, which is what makes the content glide on
    // after the release.
    m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    Vec2 d = e.scrollDelta;
    d.y = -d.y;  // wheel away from the user shows what is above
    // With one scrolling axis, the stronger wheel component drives it, so a sideways wheel also
    // works on a vertical view. A scrollDelta of (3, 1) is (3, -1) here, and d.y becomes 3.
    if (vertical && !horizontal) {
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    // A notch away from the user moves the content down: what is above comes into view.
    Vec2 delta = d * scrollSensitivity;
    Vec2 offset = CalculateOffset(delta);
    // Other movement types take the full step, even past an edge; elastic content is then pulled
    // back by LateUpdate.
    if (movementType == MovementType::Clamped) delta += offset;
    MoveContent(delta);
    m_velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = m_content.Get();
    if (!c) return;
    // A frame with dt of 0 skips both the motion and the velocity estimate, which divides by dt.
    float dt = Time::UnscaledDeltaTime();
    Vec2 offset = CalculateOffset({0, 0});
    if (!m_dragging && dt > 0 && (offset.x != 0 || offset.y != 0 || m_velocity.x != 0 || m_velocity.y != 0)) {
        Vec2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& pos = axis == 0 ? position.x : position.y;
            float& vel = axis == 0 ? m_velocity.x : m_velocity.y;
            float off = axis == 0 ? offset.x : offset.y;
            bool scrolls = axis == 0 ? horizontal : vertical;
            if (!scrolls) {
                vel = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && off != 0) {
                float speed = vel;
                // The target pos + off is the in-bounds position, and `speed` is both read and
                // updated, so the spring continues smoothly from the current velocity.
                pos = SmoothDamp(pos, pos + off, speed, elasticity, dt);
                // Cuts the slow tail of the spring, so that no tiny velocity remains to keep the
                // motion running.
                if (std::fabs(speed) < 1) speed = 0;
                vel = speed;
            } else if (inertia) {
                // At the default rate, a speed of 200 units per second falls to about 27 after one
                // second.
                vel = DecayVelocity(vel, decelerationRate, dt);
                pos += vel * dt;
            } else {
                vel = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Inertia may carry the proposed position over an edge, so it is corrected before it
            // is written to the content.
            Vec2 clampOff = CalculateOffset(position - c->AnchoredPosition());
            position += clampOff;
        }
        if (!(position == c->AnchoredPosition())) c->SetAnchoredPosition(position);
    }
    Vec2 now = c->AnchoredPosition();
    if (m_dragging && inertia && dt > 0) {
        // The drag velocity is smoothed, so one uneven frame does not decide the glide. With dt
        // 0.02 the blend factor is 0.2: from 0, a fresh speed of 500 gives 100. Frames of 0.1
        // seconds or longer take the fresh value whole.
        Vec2 fresh = (now - m_prevContentPosition) / dt;
        // Until the first pass m_prevContentPosition holds 1e30, and a speed computed from that
        // would be meaningless.
        if (m_prevContentPosition.x < 1e29f) m_velocity = m_velocity + (fresh - m_velocity) * Clamp01(dt * 10);
    }
    if (!(now == m_prevContentPosition)) {
        // The first sight of the content sets up bars and cells but is not reported as a move.
        bool first = m_prevContentPosition.x >= 1e29f;
        // Stored before the calls below, so a move made by a callback shows as a difference in the
        // next LateUpdate and is handled there.
        m_prevContentPosition = now;
        UpdateScrollbars();
        OnContentMoved();
        if (!first) onValueChanged.Invoke(NormalizedPosition());
    }
}

void ScrollRect::UpdateScrollbars() {
    if (!m_content.Get()) return;
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    Vec2 n = NormalizedPosition();
    m_updatingBars = true;
    if (Scrollbar* h = m_hBar.Get()) {
        // The handle covers the visible share: a view of 200 over content of 800 gives 0.25.
        // Content smaller than the view gives 1, and empty content does too, without a division by
        // zero.
        h->SetSize(content.width > 0 ? Clamp01(view.width / content.width) : 1);
        h->SetValueWithoutNotify(n.x);
    }
    if (Scrollbar* v = m_vBar.Get()) {
        v->SetSize(content.height > 0 ? Clamp01(view.height / content.height) : 1);
        v->SetValueWithoutNotify(n.y);
    }
    m_updatingBars = false;
}

void ScrollRect::Configure(const nlohmann::json& p, AssetContext&) {
    // An absent key keeps the content already set, whereas a key whose path finds no node clears
    // it.
    if (p.contains("content")) SetContent(RectAt(GetNode(), p, "content"));
    if (p.contains("viewport")) SetViewport(RectAt(GetNode(), p, "viewport"));
    ReadBool(p, "horizontal", horizontal);
    ReadBool(p, "vertical", vertical);
    int mt = static_cast<int>(movementType);
    // The index is cast straight to MovementType, so the names must stand in the order of its
    // values.
    if (ReadEnum(p, "movementType", {"Unrestricted", "Elastic", "Clamped"}, mt)) movementType = static_cast<MovementType>(mt);
    ReadFloat(p, "elasticity", elasticity);
    ReadBool(p, "inertia", inertia);
    ReadFloat(p, "decelerationRate", decelerationRate);
    ReadFloat(p, "scrollSensitivity", scrollSensitivity);
    for (const char* key : {"horizontalScrollbar", "verticalScrollbar"}) {
        std::string path;
        if (!ReadString(p, key, path)) continue;
        Node* n = GetNode()->Find(path);
        Scrollbar* bar = n ? n->GetComponent<Scrollbar>() : nullptr;
        if (!bar) {
            Log::Warning("ui", std::string("layout property \"") + key + "\": no Scrollbar at \"" + path + "\"");
            continue;
        }
        // The keys are told apart by their first letter; a further key in the loop would need its
        // own test.
        if (key[0] == 'h') SetHorizontalScrollbar(bar); else SetVerticalScrollbar(bar);
    }
}

// ---- RecyclingList ----

float RecyclingList::ScrollOffset() const {
    RectTransform* c = m_content.Get();
    if (!c) return 0;
    // Vertical: the content's top moves up as the list scrolls down; horizontal: its left moves left.
    return vertical ? c->AnchoredPosition().y : -c->AnchoredPosition().x;
}

float RecyclingList::ViewExtent() const {
    Rect v = ViewBounds();
    return vertical ? v.height : v.width;
}

// Anchors and pivot sit on the top (left) edge, so a new total extent grows or shrinks the content
// at its far end and the anchored position keeps its meaning as the scroll offset.
void RecyclingList::ResizeContent() {
    RectTransform* c = m_content.Get();
    if (!c) return;
    RectAnchoring a = c->Anchoring();
    float total = m_extents.TotalExtent();
    if (vertical) {
        a.anchorMin = {0, 1};
        a.anchorMax = {1, 1};
        a.pivot = {a.pivot.x, 1};
        a.sizeDelta = {a.sizeDelta.x, total};
    } else {
        a.anchorMin = {0, 0};
        a.anchorMax = {0, 1};
        a.pivot = {0, a.pivot.y};
        a.sizeDelta = {total, a.sizeDelta.y};
    }
    // UpdateCells comes here on every pass, so an unchanged layout is not written again.
    if (!(a == c->Anchoring())) c->SetAnchoring(a);
}

// Stretches the cell across the list but keeps its size along the scroll axis, which UpdateCells
// measures. A row offset of 210 becomes y = -210 in a vertical list, since y grows upward, and x =
// 210 in a horizontal one.
void RecyclingList::PlaceCell(Node* cell, int row) {
    RectTransform* rt = RectTransform::Of(cell);
    RectAnchoring a = rt->Anchoring();
    float offset = m_extents.Offset(row);
    if (vertical) {
        a.anchorMin = {0, 1};
        a.anchorMax = {1, 1};
        a.pivot = {0.5f, 1};
        a.anchoredPosition = {0, -offset};
        a.sizeDelta = {0, a.sizeDelta.y};
    } else {
        a.anchorMin = {0, 0};
        a.anchorMax = {0, 1};
        a.pivot = {0, 0.5f};
        a.anchoredPosition = {offset, 0};
        a.sizeDelta = {a.sizeDelta.x, 0};
    }
    if (!(a == rt->Anchoring())) rt->SetAnchoring(a);
}

Node* RecyclingList::CellForRow(int row) const {
    for (const Cell& c : m_cells) {
        if (c.row == row) return c.node.Get();
    }
    return nullptr;
}

void RecyclingList::ClearCells() {
    std::vector<Cell> cells;
    // m_cells is emptied before the first ReturnObject call, so a source that calls back into the
    // list finds no cells there.
    cells.swap(m_cells);
    for (const Cell& c : cells) {
        if (Node* n = c.node.Get(); n && m_cellSource) m_cellSource->ReturnObject(n);
    }
    m_first = m_last = 0;
}

void RecyclingList::RefillCells(int startRow) {
    ClearCells();
    totalCount = std::max(0, totalCount);
    m_extents.Reset(totalCount, defaultRowExtent, spacing, paddingStart, paddingEnd);
    ResizeContent();
    if (RectTransform* c = m_content.Get()) {
        startRow = std::clamp(startRow, 0, std::max(0, totalCount - 1));
        // For row 0 the leading padding is taken off, so the list opens with its padding in view;
        // a later row starts flush with the view's edge.
        float offset = totalCount > 0 ? m_extents.Offset(startRow) - paddingStart * (startRow == 0 ? 1.0f : 0.0f) : 0;
        // The last rows cannot reach the top: with a total of 1000 and a view of 300 the offset
        // stops at 700. A list shorter than its view stays at 0.
        float maxOffset = std::max(0.0f, m_extents.TotalExtent() - ViewExtent());
        offset = std::clamp(offset, 0.0f, maxOffset);
        Vec2 p = c->AnchoredPosition();
        if (vertical) p.y = offset; else p.x = -offset;
        c->SetAnchoredPosition(p);
    }
    m_velocity = {0, 0};
    // Filling now means the cells exist when this returns, without waiting for LateUpdate.
    UpdateCells();
}

void RecyclingList::RefreshCells() {
    if (!m_dataSource) return;
    // This walks m_cells directly, so ProvideData must not add or remove cells here. Shown cells
    // are not measured again; RefillCells is the call that starts over with sizes.
    for (const Cell& c : m_cells) {
        if (Node* n = c.node.Get()) m_dataSource->ProvideData(n, c.row);
    }
    UpdateCells();
}

void RecyclingList::ScrollToRow(int row) {
    RectTransform* c = m_content.Get();
    if (!c || totalCount <= 0) return;
    row = std::clamp(row, 0, totalCount - 1);
    // Keeps the measurements made so far. Rows not yet measured count with the default extent, so
    // the row's offset can change as they are filled.
    float offset = std::clamp(m_extents.Offset(row), 0.0f, std::max(0.0f, m_extents.TotalExtent() - ViewExtent()));
    Vec2 p = c->AnchoredPosition();
    if (vertical) p.y = offset; else p.x = -offset;
    c->SetAnchoredPosition(p);
    m_velocity = {0, 0};
    UpdateCells();
}

void RecyclingList::UpdateCells() {
    RectTransform* content = m_content.Get();
    // A nested call, such as ScrollToRow from a data source, returns here, because the outer call
    // is still walking and editing m_cells.
    if (m_filling || !content) return;
    if (m_extents.Count() != totalCount) {
        // The row count changed without a refill: keep the cells of rows that still exist.
        m_extents.Reset(std::max(0, totalCount), defaultRowExtent, spacing, paddingStart, paddingEnd);
    }
    m_filling = true;
    // Measuring a row may move the rows after it; a few passes settle it.
    for (int pass = 0; pass < 4; ++pass) {
        int first = 0, last = 0;
        m_extents.VisibleRange(ScrollOffset(), ViewExtent(), first, last);
        // One spare row on each side, so that a row is ready before it scrolls in.
        if (last > first) {
            // The range is half open: 3 to 8 in a list of 20 becomes 2 to 9, while 0 to 5 in a
            // list of 5 stays as it is. An empty range gets no spare rows.
            first = std::max(0, first - 1);
            last = std::min(totalCount, last + 1);
        }
        // Cells go back before new ones are requested, so a pooling source can hand them out again
        // in the same pass. The index stands still after an erase because the next cell has moved
        // into its slot.
        for (std::size_t i = 0; i < m_cells.size();) {
            Cell& c = m_cells[i];
            Node* n = c.node.Get();
            if (!n || c.row < first || c.row >= last) {
                if (n && m_cellSource) m_cellSource->ReturnObject(n);
                m_cells.erase(m_cells.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
        bool measured = false;
        for (int row = first; row < last; ++row) {
            if (CellForRow(row)) continue;
            if (!m_cellSource) break;
            Node* cell = m_cellSource->GetObject(row);
            // Rows from here on stay without cells until a later pass or call asks again.
            if (!cell) {
                Log::Warning("ui", "RecyclingList: the cell source gave no cell for row " + std::to_string(row));
                break;
            }
            if (cell->Parent() != content->GetNode()) cell->SetParent(content->GetNode(), false);
            if (!cell->ActiveSelf()) cell->SetActive(true);
            // Recorded before ProvideData, so CellForRow already finds the cell during that call.
            // Cells are appended as they arrive, so m_cells is not sorted by row.
            m_cells.push_back({row, cell->Handle()});
            // Placed before it is filled and measured, since the stretch across the list may
            // affect the cell's size along it.
            PlaceCell(cell, row);
            if (m_dataSource) m_dataSource->ProvideData(cell, row);
            RectTransform* rt = RectTransform::Of(cell);
            // `|=` makes SetExtent run for every new row; a short-circuiting `||` would stop
            // measuring after the first change.
            measured |= m_extents.SetExtent(row, vertical ? rt->GetRect().height : rt->GetRect().width);
        }
        // Cells kept from before may have to shift. If row 0 is measured at 60 instead of the
        // default 100, row 1 moves from 100 to 60 when there is no spacing or padding.
        for (const Cell& c : m_cells) {
            if (Node* n = c.node.Get()) PlaceCell(n, c.row);
        }
        // These bounds include the spare rows.
        m_first = first;
        m_last = last;
        ResizeContent();
        // With no extent changed, another pass would find the same range.
        if (!measured) break;
    }
    m_filling = false;
}

void RecyclingList::OnContentMoved() { UpdateCells(); }

// Forgets the cells without calling ReturnObject, so the source is not used during teardown. Call
// ClearCells earlier if the cells should go back to it.
void RecyclingList::OnDestroy() {
    m_cells.clear();
    m_cellSource = nullptr;
    m_dataSource = nullptr;
}

void RecyclingList::Configure(const nlohmann::json& p, AssetContext& context) {
    ScrollRect::Configure(p, context);
    ReadInt(p, "totalCount", totalCount);
    ReadFloat(p, "defaultRowExtent", defaultRowExtent);
    ReadFloat(p, "spacing", spacing);
    ReadFloat(p, "paddingStart", paddingStart);
    ReadFloat(p, "paddingEnd", paddingEnd);
    bool isVertical = vertical;
    // The list scrolls along one axis, so this key decides both flags and overrides a "horizontal"
    // value read by the base class. No cells are requested here.
    if (ReadBool(p, "vertical", isVertical)) horizontal = !isVertical;
}

}  // namespace engine
