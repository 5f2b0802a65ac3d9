/*
 * Turns screen points into calls on pointer handler interfaces. A hit test picks one object, and a
 * search then climbs from it to the nearest object that takes the event. What a press found is
 * kept per pointer id in pointers_, so later moves and the release go to the objects chosen at
 * press time, whatever lies under the pointer by then. Handlers run through the world's Guard with
 * a copy of the event data. A press also sets the selection, which decides where typed text,
 * Backspace and Enter go.
 */
#include "engine/ui/UIEventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"

namespace Engine {

namespace {

// Climbs to the root without stopping, so an outer canvas overwrites a nested one: for canvas A
// holding canvas B holding a button, the button gives A. The result is null when no ancestor has a
// canvas.
const Canvas* OutermostCanvas(const GameObject& go) {
    const Canvas* found = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

template <class I>
bool Handles(const GameObject& go) {
    for (auto& c : go.components())
        if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The nearest object from `from` upwards with a live component implementing I.
template <class I>
GameObject* FindHandler(GameObject* from) {
    // A null start gives null, so callers can pass on a hit test that found nothing without
    // checking it first.
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (Handles<I>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Calls `call` on every live component of `go` implementing I, from a snapshot: a handler may
// destroy, disable or add components.
template <class I, class F>
void Execute(World& world, GameObject* go, F call) {
    if (!go || !go->IsAlive()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (c->IsAlive() && dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        // Enabled state is tested here, not while collecting, so a component that an earlier
        // handler in this loop disabled is passed over.
        if (!c || !c->isActiveAndEnabled()) continue;
        world.Guard("pointer event", [&] { call(*dynamic_cast<I*>(c)); });
    }
}

// Depth first, parents before children, siblings in order: the last hit is the topmost.
void Collect(GameObject& go, Vector2 p, Vector2 canvasSize, GameObject*& top) {
    // An inactive object ends the walk for its whole subtree.
    if (!go.IsAlive() || !go.activeInHierarchy()) return;
    for (auto* g : go.GetComponents<Graphic>()) {
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        auto* rt = g->rectTransform();
        if (!rt || !rt->ContainsCanvasPoint(p, canvasSize)) continue;
        if (!CanvasGroup::AllowsRaycasts(go)) continue;
        // Overwrites an earlier hit, which is what makes the last one win. One matching graphic is
        // enough for an object, hence the break.
        top = &go;
        break;
    }
    // Children are visited even when the parent missed, since a child's rectangle may reach
    // outside its parent's.
    for (Transform* child : go.transform().children())
        Collect(child->gameObject(), p, canvasSize, top);
}

}  // namespace

UIEventSystem::Hit UIEventSystem::RaycastHit(Vector2 screenPoint, Vector2 screenSize) const {
    std::vector<Canvas*> roots;
    // Only outermost canvases become roots. A nested canvas is reached by walking its root, so its
    // own sortingOrder plays no part here.
    for (Canvas* c : world_.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && OutermostCanvas(c->gameObject()) == c) roots.push_back(c);
    // The stable sort keeps canvases of equal order as they were found: orders 0, 1000, 0 become
    // 1000, then the two zeros unchanged.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder > b->sortingOrder;
    });
    for (Canvas* c : roots) {
        // The point is converted anew for each canvas, as each has its own size and scale. The
        // first canvas with a hit ends the search; a miss falls through to the next.
        Hit hit;
        hit.canvasSize = c->CanvasSize(screenSize);
        hit.canvasPoint = c->ScreenToCanvas(screenPoint, screenSize);
        Collect(c->gameObject(), hit.canvasPoint, hit.canvasSize, hit.object);
        if (hit.object) {
            hit.canvas = c;
            return hit;
        }
    }
    return {};
}

GameObject* UIEventSystem::Raycast(Vector2 screenPoint, Vector2 screenSize) const {
    return RaycastHit(screenPoint, screenSize).object;
}

void UIEventSystem::Fill(PointerState& s, const Hit& hit, Vector2 screenPoint,
                         Vector2 screenSize) const {
    PointerEventData& d = s.data;
    d.position = screenPoint;
    d.pointerCurrentRaycast = hit.object;
    // Coordinates in the canvas of what is being pressed or dragged, else of what was hit.
    const Canvas* canvas = nullptr;
    // Reads pointerDrag and pointerPress, so PointerDown must set both before it calls Fill. The
    // drag object goes first when both are set.
    if (GameObject* held = d.pointerDrag ? d.pointerDrag.get() : d.pointerPress.get())
        canvas = OutermostCanvas(*held);
    if (!canvas) canvas = hit.canvas;
    if (canvas) {
        d.canvasSize = canvas->CanvasSize(screenSize);
        d.canvasPosition = canvas->ScreenToCanvas(screenPoint, screenSize);
    } else {
        d.canvasSize = screenSize;
        d.canvasPosition = screenPoint;
    }
}

void UIEventSystem::PointerDown(Vector2 screenPoint, Vector2 screenSize, int pointerId) {
    PointerState& s = pointers_[pointerId];
    s = PointerState{};
    s.data.pointerId = pointerId;
    s.data.pressPosition = screenPoint;
    Hit hit = RaycastHit(screenPoint, screenSize);
    GameObject* press = FindHandler<IPointerDownHandler>(hit.object);
    // An object with only a click handler is recorded as pressed too, since PointerUp compares the
    // release against pointerPress.
    if (!press) press = FindHandler<IPointerClickHandler>(hit.object);
    s.data.pointerPress = press;
    s.data.pointerDrag = FindHandler<IDragHandler>(hit.object);
    Fill(s, hit, screenPoint, screenSize);
    s.down = true;
    s.last = screenPoint;

    SetSelected(hit.object ? hit.object->GetComponentInParent<Selectable>() : nullptr);
    // The copy keeps the data being delivered intact if a handler calls back into this system and
    // resets the pointer's state.
    PointerEventData data = s.data;
    Execute<IPointerDownHandler>(world_, press,
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UIEventSystem::PointerMove(Vector2 screenPoint, Vector2 screenSize, int pointerId) {
    if (pointerId == 0) {
        hovered_.Reset();
        GameObject* hit = Raycast(screenPoint, screenSize);
        for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
            if (auto* s = t->gameObject().GetComponent<Selectable>()) {
                hovered_ = s;
                break;
            }
    }
    auto it = pointers_.find(pointerId);
    // A pointer that is not down gets no further: its move has only updated the hover.
    if (it == pointers_.end() || !it->second.down) return;
    PointerState& s = it->second;
    s.data.delta = screenPoint - s.last;
    s.last = screenPoint;
    Fill(s, RaycastHit(screenPoint, screenSize), screenPoint, screenSize);
    GameObject* drag = s.data.pointerDrag.get();
    if (!drag) return;
    if (!s.data.dragging) {
        Vector2 moved = screenPoint - s.data.pressPosition;
        // Compares squares to avoid a root. At the default threshold of 10, a move of (6, 7) gives
        // 85 and waits, while (6, 8) gives 100 and starts the drag. That same move then delivers
        // OnDrag as well.
        if (moved.sqrMagnitude() < dragThreshold * dragThreshold) return;
        s.data.dragging = true;
        PointerEventData data = s.data;
        Execute<IBeginDragHandler>(world_, drag,
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    PointerEventData data = s.data;
    // Reads pointerDrag again because OnBeginDrag may have destroyed the object or released the
    // pointer.
    Execute<IDragHandler>(world_, s.data.pointerDrag.get(),
                          [&](IDragHandler& h) { h.OnDrag(data); });
}

void UIEventSystem::PointerUp(Vector2 screenPoint, Vector2 screenSize, int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.down) return;
    // State is copied out and cleared before handlers run, so inside them the pointer already
    // counts as up and a nested PointerUp for it returns early.
    PointerState s = it->second;
    it->second = PointerState{};
    s.data.delta = screenPoint - s.last;
    Hit hit = RaycastHit(screenPoint, screenSize);
    Fill(s, hit, screenPoint, screenSize);
    PointerEventData data = s.data;
    GameObject* press = data.pointerPress.get();
    Execute<IPointerUpHandler>(world_, press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    press = data.pointerPress.get();  // the up handler may have destroyed it
    // If the press went to a child with a down handler and only its parent handles clicks, the two
    // differ and no click is sent. A drag does not cancel the click; OnEndDrag comes after it.
    if (press && FindHandler<IPointerClickHandler>(hit.object) == press)
        Execute<IPointerClickHandler>(world_, press,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging)
        Execute<IEndDragHandler>(world_, data.pointerDrag.get(),
                                 [&](IEndDragHandler& h) { h.OnEndDrag(data); });
}

void UIEventSystem::SetSelected(Selectable* s) {
    // Pressing the already selected field again returns here and so keeps its edit going.
    if (selected_.get() == s) return;
    Ref<Selectable> old = selected_;
    // The new selection is stored before the old field is deactivated, so code run by that call
    // already sees the new one.
    selected_ = s;
    if (auto* field = dynamic_cast<InputField*>(old.get())) field->DeactivateInputField();
}

void UIEventSystem::SendText(std::string_view utf8) {
    if (auto* field = dynamic_cast<InputField*>(selected_.get()); field && field->isFocused())
        field->Type(utf8);
}

void UIEventSystem::SendBackspace() {
    if (auto* field = dynamic_cast<InputField*>(selected_.get()); field && field->isFocused())
        field->Backspace();
}

void UIEventSystem::SendSubmit() {
    if (auto* field = dynamic_cast<InputField*>(selected_.get()); field && field->isFocused())
        field->Submit();
}

bool UIEventSystem::IsPointerPressingUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // A press on empty space is tracked as down too, so the pressed object has to be checked as
    // well.
    return it != pointers_.end() && it->second.down && it->second.data.pointerPress;
}

}  // namespace Engine
