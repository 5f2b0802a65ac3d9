/*
 * Copies the slider's normalized value into the fill amount and the handle's anchors each late
 * update: 0.25 puts the handle a quarter along.
 */
#include "content/SliderView.h"

#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Content {

void SliderView::LateUpdate() {
    const Engine::Slider* s = slider.get();
    if (!s) return;
    const float t = s->normalizedValue();
    if (Engine::Image* f = fill.get()) f->SetFillAmount(t);
    if (Engine::RectTransform* h = handle.get()) h->anchorMin = h->anchorMax = {t, 0.5f};
}

}  // namespace Quillomb::Content
