/*
 * Turns the input of one frame into interface events. Process steps each touch, or the mouse
 * buttons when there are no touches, through StepPointer, which raycasts once and then runs hover,
 * press, drag and release in a fixed order; Navigation then serves the selected node. State
 * between frames lives in m_pointers and m_selected, which hold nodes by handle because a handler
 * may destroy them. Refresh copies those handles into the event data before events are raised, and
 * Execute makes the actual calls.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/ui/EventHandler.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
EventSystem* g_current = nullptr;

// The cast gives null for a component that is not a UIBehaviour, so other components on the node
// are passed over. HandledEvents is asked anew on each call, so a change in it takes effect at
// once.
bool TakesEvent(Component* c, EventType type) {
    auto* ui = dynamic_cast<UIBehaviour*>(c);
    return ui && !ui->IsDestroyed() && ui->IsActiveAndEnabled() && (ui->HandledEvents() & EventBit(type)) != 0;
}

// The chain from `n` up to the root, `n` first.
void Ancestry(Node* n, std::vector<Node*>& out) {
    // A null `n` leaves the chain empty, which is how HandleEnterExit treats "over nothing".
    out.clear();
    for (; n; n = n->Parent()) out.push_back(n);
}
}  // namespace

// Remembers the system that was current before this one, so that the destructor can make it
// current again.
EventSystem::EventSystem(Scene& scene, UiSystem& ui) : m_scene(scene), m_ui(ui), m_previous(g_current) {
    g_current = this;
}

EventSystem::~EventSystem() {
    if (g_current == this) g_current = m_previous;
}

EventSystem* EventSystem::Current() { return g_current; }

Node* EventSystem::FindHandler(Node* target, EventType type) {
    for (Node* n = target; n; n = n->Parent()) {
        // An inactive node is skipped, but the search goes on with its parents.
        if (!n->ActiveInHierarchy()) continue;
        for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
            if (TakesEvent(n->ComponentAt(i), type)) return n;
        }
    }
    return nullptr;
}

bool EventSystem::Execute(Node* node, EventType type, BaseEventData& data) {
    if (!node) return false;
    // Handlers may add components; visit those that were there when the event came.
    std::vector<UIBehaviour*> targets;
    for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
        // The static cast is valid because TakesEvent has already found the component to be a
        // UIBehaviour.
        if (TakesEvent(node->ComponentAt(i), type)) targets.push_back(static_cast<UIBehaviour*>(node->ComponentAt(i)));
    }
    // A handler may destroy the node it runs on, so the handle is asked before each call and the
    // remaining targets are dropped once it is gone.
    NodeHandle alive = node->Handle();
    for (UIBehaviour* ui : targets) {
        if (!alive.Get() || ui->IsDestroyed()) break;
        ui->Dispatch(type, data);
    }
    return !targets.empty();
}

Node* EventSystem::ExecuteHierarchy(Node* target, EventType type, BaseEventData& data) {
    Node* h = FindHandler(target, type);
    if (h) Execute(h, type, data);
    return h;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    for (const auto& [id, p] : m_pointers) {
        if (pointerId != kAnyPointer && id != pointerId) continue;
        // The handle gives null once the hovered node is destroyed, so such a pointer no longer
        // counts as over the interface.
        if (p.enter.Get()) return true;
    }
    return false;
}

void EventSystem::SetSelected(Node* node) {
    Node* old = m_selected.Get();
    if (old == node) return;
    BaseEventData e;
    e.selectedObject = node;
    // The new selection is stored before Deselect is raised, so a handler that asks Selected()
    // already sees the new node. If that handler selects something else, the test below finds a
    // different node and Select is not sent to this one.
    m_selected = node ? node->Handle() : NodeHandle{};
    if (old) Execute(old, EventType::Deselect, e);
    if (node && m_selected.Get() == node) Execute(node, EventType::Select, e);
}

// Brings the raw pointers in the event data up to date with the handles, so that a node destroyed
// by an earlier handler reads as null. It also clears `used`, which would otherwise carry over
// from the previous event.
void EventSystem::Refresh(Pointer& p) {
    p.data.pointerEnter = p.enter.Get();
    p.data.pointerPress = p.press.Get();
    p.data.rawPointerPress = p.rawPress.Get();
    p.data.pointerDrag = p.drag.Get();
    p.data.selectedObject = m_selected.Get();
    p.data.used = false;
}

// Exits run from the deepest old node upwards and enters from the top down, both stopping short of
// the shared ancestor. With an old chain of Icon, Button, Panel, Root and a new one of Label,
// Panel, Root, the shared node is Panel: Icon and Button get PointerExit, Label gets PointerEnter.
// When nothing is shared, both whole chains are notified.
void EventSystem::HandleEnterExit(Pointer& p, Node* newTarget) {
    Node* old = p.enter.Get();
    if (old == newTarget) return;
    std::vector<Node*> oldChain, newChain;
    Ancestry(old, oldChain);
    Ancestry(newTarget, newChain);
    // The deepest node both chains share.
    Node* common = nullptr;
    // Both chains start at their deepest node, so the first match is the deepest one.
    for (Node* a : oldChain) {
        for (Node* b : newChain) {
            if (a == b) {
                common = a;
                break;
            }
        }
        if (common) break;
    }
    p.enter = newTarget ? newTarget->Handle() : NodeHandle{};
    Refresh(p);
    for (Node* n : oldChain) {
        if (n == common) break;
        Execute(n, EventType::PointerExit, p.data);
    }
    p.enter = newTarget ? newTarget->Handle() : NodeHandle{};
    Refresh(p);
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
        // IsChildOf drops the nodes above the shared one, and the inner test drops the shared node
        // itself.
        if (!common || (*it)->IsChildOf(common)) {
            if (*it != common) Execute(*it, EventType::PointerEnter, p.data);
        }
    }
}

void EventSystem::Press(Pointer& p, Node* hit, double time) {
    PointerEventData& d = p.data;
    d.pressPosition = d.position;
    d.dragging = false;
    d.eligibleForClick = true;
    d.useDragThreshold = true;
    d.delta = {0, 0};
    d.currentRaycast = hit;
    p.rawPress = hit ? hit->Handle() : NodeHandle{};
    Refresh(p);

    // The selection follows the press: the nearest selectable under it, or none.
    Node* selectable = FindHandler(hit, EventType::Select);
    // Done before PointerDown, so the handlers of the press already see the new selection.
    if (selectable != m_selected.Get()) SetSelected(selectable);

    Refresh(p);
    Node* pressed = ExecuteHierarchy(hit, EventType::PointerDown, d);
    // A node that takes only clicks must still become the pressed node, since Release clicks
    // nothing but that node.
    if (!pressed) pressed = FindHandler(hit, EventType::PointerClick);
    if (pressed) {
        if (pressed == p.press.Get() && time - d.clickTime < 0.3) {
            ++d.clickCount;
        } else {
            d.clickCount = 1;
        }
        d.clickTime = static_cast<float>(time);
    }
    p.press = pressed ? pressed->Handle() : NodeHandle{};
    Node* drag = FindHandler(hit, EventType::Drag);
    p.drag = drag ? drag->Handle() : NodeHandle{};
    Refresh(p);
    // Raised after the flags are reset and p.drag is stored, so a handler can clear
    // useDragThreshold and have it hold for this press.
    if (drag) Execute(drag, EventType::InitializePotentialDrag, d);
}

void EventSystem::Move(Pointer& p) {
    PointerEventData& d = p.data;
    Node* drag = p.drag.Get();
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        float moved = (d.position - d.pressPosition).Length();
        // The distance is measured from the press, not summed over steps. With a threshold of 10
        // and a press at (100, 100), a pointer at (106, 107) is about 9.2 away and waits, while
        // (106, 108) is exactly 10 away and starts the drag.
        if (d.useDragThreshold && moved < m_dragThreshold) return;
        Refresh(p);
        Execute(drag, EventType::BeginDrag, d);
        // Set after BeginDrag, whose handlers therefore still see `dragging` as false; the Drag
        // raised below in the same step sees it as true.
        d.dragging = true;
    }
    // Read only now because a BeginDrag handler may have destroyed the node. When the pressed node
    // is also the drag node it stays pressed, and can still be clicked on release.
    Node* press = p.press.Get();
    if (press && press != drag) {
        // The drag belongs to another node: the press ends here, without a click.
        Refresh(p);
        Execute(press, EventType::PointerUp, d);
        d.eligibleForClick = false;
        p.press = NodeHandle{};
        p.rawPress = NodeHandle{};
    }
    if (p.drag.Get()) {
        Refresh(p);
        Execute(p.drag.Get(), EventType::Drag, d);
    }
}

void EventSystem::Release(Pointer& p, Node* hit) {
    PointerEventData& d = p.data;
    d.currentRaycast = hit;
    Refresh(p);
    Node* press = p.press.Get();
    if (press) Execute(press, EventType::PointerUp, d);
    // Looked up after PointerUp, so a node that its handlers made inactive is no longer found.
    Node* clickHandler = FindHandler(hit, EventType::PointerClick);
    // The click goes to the pressed node only if it is also the nearest click handler under the
    // release.
    if (press && press == clickHandler && d.eligibleForClick) {
        Refresh(p);
        Execute(press, EventType::PointerClick, d);
    }
    if (p.drag.Get() && d.dragging) {
        Refresh(p);
        ExecuteHierarchy(hit, EventType::Drop, d);
        // The handle is asked again because a Drop handler may destroy the dragged node. EndDrag
        // comes last, so Drop handlers still find that node in pointerDrag.
        if (p.drag.Get()) {
            Refresh(p);
            Execute(p.drag.Get(), EventType::EndDrag, d);
        }
    }
    d.eligibleForClick = false;
    d.dragging = false;
    p.press = NodeHandle{};
    p.rawPress = NodeHandle{};
    p.drag = NodeHandle{};
    p.pressed = false;
}

void EventSystem::StepPointer(Pointer& p, Vec2 position, bool down, bool up, double time) {
    // The first step of a pointer has no earlier position, so its movement is zero.
    p.data.delta = p.seen ? position - p.data.position : Vec2{0, 0};
    p.data.position = position;
    p.seen = true;
    Node* hit = m_ui.Raycast(position);
    p.data.currentRaycast = hit;
    p.data.currentRaycastPosition = position;
    if (down) {
        // On a press the hover is updated first, so the target gets PointerEnter before
        // PointerDown. On other steps it is updated last, after the drag and release events.
        HandleEnterExit(p, hit);
        Press(p, hit, time);
        p.pressed = true;
    }
    if (p.pressed && !down) {
        Move(p);
    }
    // A press and a release in the same step both take effect, in that order; a release without a
    // press is ignored.
    if (up && p.pressed) {
        Release(p, hit);
    }
    if (!down) HandleEnterExit(p, hit);
}

void EventSystem::Process(const Input& input, double unscaledTime) {
    m_input = &input;
    m_ui.PrepareRaycasts();
    bool anyTouch = input.TouchCount() > 0;
    // Touches.
    for (const Touch& t : input.Touches()) {
        Pointer& p = m_pointers[t.fingerId];
        p.data.pointerId = t.fingerId;
        p.data.button = PointerButton::Left;
        bool down = t.phase == TouchPhase::Began;
        bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A new contact may reuse an earlier finger id, and must not report the jump from the old
        // position as movement.
        if (down) p.seen = false;
        StepPointer(p, t.position, down, up, unscaledTime);
        if (up) {
            // A finger that lifts leaves whatever it was over.
            HandleEnterExit(p, nullptr);
        }
    }
    // Forget fingers that are gone.
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        // Mouse pointers have negative ids and are kept.
        if (it->first >= 0) {
            bool present = false;
            for (const Touch& t : input.Touches()) present = present || t.fingerId == it->first;
            if (!present) {
                // A finger that vanished while pressed is released over nothing: PointerUp and a
                // pending EndDrag are raised, but no click and no Drop.
                if (it->second.pressed) Release(it->second, nullptr);
                it = m_pointers.erase(it);
                continue;
            }
        }
        ++it;
    }
    // The mouse: the left, right and middle buttons are three pointers at one position.
    if (!anyTouch) {
        // The order matches both the button numbers given to Input and the values of
        // PointerButton.
        static const int kIds[3] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
        for (int b = 0; b < 3; ++b) {
            bool down = input.GetMouseButtonDown(b);
            bool up = input.GetMouseButtonUp(b);
            auto found = m_pointers.find(kIds[b]);
            // Only the left button tracks hovering; the others exist while they are used.
            if (b > 0 && found == m_pointers.end() && !down) continue;
            Pointer& p = m_pointers[kIds[b]];
            p.data.pointerId = kIds[b];
            p.data.button = static_cast<PointerButton>(b);
            StepPointer(p, input.MousePosition(), down, up, unscaledTime);
        }
        // The wheel scrolls what is under the mouse.
        float wheel = input.GetAxis("Mouse ScrollWheel") / Input::kScrollAxisScale;
        Pointer& mouse = m_pointers[kMouseLeftId];
        if (wheel != 0) {
            // Set only for this event and zeroed afterwards, so later events of the mouse carry no
            // wheel movement.
            mouse.data.scrollDelta = {0, wheel};
            Refresh(mouse);
            ExecuteHierarchy(mouse.enter.Get(), EventType::Scroll, mouse.data);
            mouse.data.scrollDelta = {0, 0};
        }
    }
    Navigation(input);
}

void EventSystem::Navigation(const Input& input) {
    Node* sel = m_selected.Get();
    if (!sel) return;
    if (!sel->ActiveInHierarchy()) {
        SetSelected(nullptr);
        return;
    }
    BaseEventData e;
    e.selectedObject = sel;
    Execute(sel, EventType::UpdateSelected, e);
    // An UpdateSelected handler that marks the event used keeps this frame's keys from becoming
    // Submit, Cancel or Move.
    if (e.used || !m_selected.Get()) return;
    if (input.GetKeyDown("Return")) Execute(sel, EventType::Submit, e);
    if (input.GetKeyDown("Escape")) Execute(sel, EventType::Cancel, e);
    AxisEventData a;
    a.selectedObject = sel;
    // At most one Move is raised per frame. The tests run in order and a later one overwrites an
    // earlier one, so Left and Up pressed together give Up.
    if (input.GetKeyDown("Left")) a.moveDir = MoveDirection::Left, a.moveVector = {-1, 0};
    if (input.GetKeyDown("Right")) a.moveDir = MoveDirection::Right, a.moveVector = {1, 0};
    if (input.GetKeyDown("Up")) a.moveDir = MoveDirection::Up, a.moveVector = {0, 1};
    if (input.GetKeyDown("Down")) a.moveDir = MoveDirection::Down, a.moveVector = {0, -1};
    if (a.moveDir != MoveDirection::None && m_selected.Get()) Execute(m_selected.Get(), EventType::Move, a);
}

}  // namespace engine
