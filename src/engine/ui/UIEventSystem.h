#pragma once
// Routes pointer input to the UI: the window's mouse and touch input, and tests, call it.
//
//   auto& ui = world.Service<Engine::UIEventSystem>();
//   ui.PointerDown({120, 40}, {1280, 720});   // screen pixels, origin lower left, y up
//   ui.PointerMove({160, 40}, {1280, 720});
//   ui.PointerUp({160, 40}, {1280, 720});
//
// Hit test: over every active Canvas (higher sortingOrder first), the graphics with
// raycastTarget set, active and enabled, with a RectTransform containing the point and not
// under a CanvasGroup that blocks raycasts; of those the topmost wins: the last one in drawing
// order (depth first, parents before children, siblings in Transform order).
//
// Delivery, as usual for pointer UIs: the press goes to the nearest object from the hit upwards
// with an IPointerDownHandler (else one with an IPointerClickHandler); the release goes to that
// same object (IPointerUpHandler), and a click follows when the nearest click handler under the
// release point is that object. A drag starts at the nearest IDragHandler above the pressed hit
// once the pointer has moved dragThreshold pixels; it gets OnBeginDrag, OnDrag per move and
// OnEndDrag on release. Every live component of the receiving object that implements the
// interface is called. A press also selects the nearest Selectable (text typed with SendText
// goes to a selected, focused InputField); pressing elsewhere deselects it (ending its edit).
// Handlers run synchronously inside these calls; call them from the Input phase (or outside a
// frame in tests). Objects destroyed by a handler are skipped safely.

#include <string_view>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class World;
class GameObject;
class Canvas;
class Selectable;

class UIEventSystem {
  public:
    explicit UIEventSystem(World& world) : world_(world) {}

    /// Screen pixels a pressed pointer must travel before a drag begins.
    float dragThreshold = 10;

    /// The topmost raycast-target graphic's object at screen point `screenPoint` on a screen of
    /// `screenSize` pixels, or nullptr. Transient.
    GameObject* Raycast(Vector2 screenPoint, Vector2 screenSize) const;

    /// A pointer (mouse button or touch `pointerId`) went down at `screenPoint`.
    void PointerDown(Vector2 screenPoint, Vector2 screenSize, int pointerId = 0);
    /// The pointer moved (delivers drags while it is down).
    void PointerMove(Vector2 screenPoint, Vector2 screenSize, int pointerId = 0);
    /// The pointer was released at `screenPoint`.
    void PointerUp(Vector2 screenPoint, Vector2 screenSize, int pointerId = 0);
    /// Press and release at one point.
    void Tap(Vector2 screenPoint, Vector2 screenSize, int pointerId = 0) {
        PointerDown(screenPoint, screenSize, pointerId);
        PointerUp(screenPoint, screenSize, pointerId);
    }

    /// Text typed on the keyboard (UTF-8), for the focused InputField.
    void SendText(std::string_view utf8);
    void SendBackspace();
    /// The Enter key: submits the focused InputField.
    void SendSubmit();

    /// The selected control, or nullptr. Transient.
    Selectable* selected() const { return selected_.get(); }
    /// Selects `s` (nullptr clears); a focused InputField losing the selection ends its edit.
    void SetSelected(Selectable* s);

    /// The control under the mouse (pointer 0) where it last moved: the nearest Selectable from
    /// the topmost hit upwards, or nullptr. Touches do not hover. Transient.
    Selectable* hovered() const { return hovered_.get(); }
    /// The mouse left the window: nothing is hovered.
    void PointerLeft() { hovered_.Reset(); }

    /// True while pointer `pointerId` is down over an object that took the press.
    bool IsPointerPressingUI(int pointerId = 0) const;

  private:
    struct Hit {
        GameObject* object = nullptr;
        const Canvas* canvas = nullptr;
        Vector2 canvasPoint;
        Vector2 canvasSize;
    };
    struct PointerState {
        PointerEventData data;
        bool down = false;
        Vector2 last;
    };
    Hit RaycastHit(Vector2 screenPoint, Vector2 screenSize) const;
    void Fill(PointerState& s, const Hit& hit, Vector2 screenPoint, Vector2 screenSize) const;

    World& world_;
    std::unordered_map<int, PointerState> pointers_;
    Ref<Selectable> selected_;
    Ref<Selectable> hovered_;
};

}  // namespace Engine
