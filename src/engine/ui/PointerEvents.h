#pragma once
// Pointer events (mouse and touch) delivered to UI components by the UIEventSystem.
//
// A component receives an event by deriving from the handler interface as well as from
// Component, for example
//   class Knob : public Engine::Behaviour, public Engine::IPointerDownHandler { ... };
// Every live component of the receiving object that implements the interface gets the event, in
// the order the components were added.

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class GameObject;

/// One pointer event. Screen values are pixels with the origin at the lower-left corner, y up.
/// Transient: copy the values you need.
struct PointerEventData {
    /// 0 for the mouse's left button or the first touch.
    int pointerId = 0;
    /// Screen pixels.
    Vector2 position;
    /// Screen pixels moved since this pointer's previous event.
    Vector2 delta;
    /// Screen pixels where the press began.
    Vector2 pressPosition;
    /// `position` in units of the canvas that was hit (or of the pressed object's canvas).
    Vector2 canvasPosition;
    /// That canvas's size in canvas units.
    Vector2 canvasSize;
    /// The graphic hit under the pointer now (may be empty).
    Ref<GameObject> pointerCurrentRaycast;
    /// The object that received the press.
    Ref<GameObject> pointerPress;
    /// The object that receives the drag.
    Ref<GameObject> pointerDrag;
    /// True between begin-drag and end-drag.
    bool dragging = false;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

/// Sent to the object that received the press, wherever the pointer is released.
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

/// Sent when the pointer is pressed and released over the same object.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace Engine
