#pragma once
// Lays out the active children of its object in a row or a column, in sibling order, each at its
// own size: a stand-in for an editor's layout group, for lists whose items are made at run time.
// It runs in LateUpdate, so items made during a frame are placed before that frame is drawn.

#include "engine/core/Component.h"

namespace Engine {

class StackLayout : public Behaviour {
  public:
    enum class Axis { Vertical, Horizontal };
    Axis axis = Axis::Vertical;
    /// Canvas units between two items.
    float spacing = 0;
    /// Canvas units before the first item (from the top, or from the left).
    float padding = 0;

    /// Places the children now: a vertical stack hangs them from the top edge, centred
    /// horizontally; a horizontal one lines them up from the left edge, centred vertically.
    void Layout();

  protected:
    void LateUpdate() override { Layout(); }
};

}  // namespace Engine
