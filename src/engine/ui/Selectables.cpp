/*
 * Carries out the controls' state changes and raises their events. Text edits, whoever makes them,
 * end in InputField::SetText, and slider changes end in Slider::Set. Both apply the limits, return
 * early when nothing changed and store the new value before raising onValueChanged, so a listener
 * reads the new state. Calls that stand for clicking, typing or dragging first check IsActive and
 * IsInteractable; the setters skip that check. Text is UTF-8, counted and cut by code point, not
 * by byte.
 */
#include "engine/ui/Selectables.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx: in C3 A9, one code point, only A9
// matches.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += IsContinuation(c) ? 0 : 1;
    return n;
}

// Byte length of the first `count` code points of `s`.
std::size_t PrefixBytes(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    // Stops at the lead byte after the counted code points, so a cut never splits one: bytes 61 C3
    // A9 62 with count 2 give 3. A larger count gives the full length.
    for (std::size_t seen = 0; i < s.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            if (seen == count) break;
            ++seen;
        }
    }
    return i;
}

}  // namespace

// ---- Selectable ----------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

// Not gated by IsInteractable: a control switched off while held must still lose its pressed mark.
void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}

void Selectable::OnCloned(const CloneMap& map) {
    map.Remap(targetGraphic);
}

// ---- Button --------------------------------------------------------------------------------

void Button::Click() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

// ---- InputField ----------------------------------------------------------------------------

void InputField::SetText(std::string value) {
    if (limit_ > 0 && CodePoints(value) > static_cast<std::size_t>(limit_))
        value.resize(PrefixBytes(value, static_cast<std::size_t>(limit_)));
    // Compared after the cut, so a text that differs only beyond the limit raises no event.
    if (value == text_) return;
    text_ = std::move(value);
    MarkCaret();
    onValueChanged.Invoke(text_);
}

void InputField::MarkCaret() {
    if (IsAlive()) caretSince_ = static_cast<double>(world().time().unscaledTime());
}

void InputField::SetCharacterLimit(int limit) {
    limit_ = limit < 0 ? 0 : limit;
    SetText(text_);
}

void InputField::Type(std::string_view characters) {
    if (!IsActive() || !IsInteractable()) return;
    std::size_t i = 0;
    while (i < characters.size()) {
        std::size_t len = PrefixBytes(characters.substr(i), 1);
        // With limit 3 and text "ab", typing "cd" appends "c" and stops here before "d".
        if (limit_ > 0 && CodePoints(text_) >= static_cast<std::size_t>(limit_)) return;
        std::string next = text_;
        next.append(characters.substr(i, len));
        SetText(std::move(next));
        i += len;
    }
}

void InputField::Backspace() {
    if (!IsActive() || !IsInteractable() || text_.empty()) return;
    std::size_t n = CodePoints(text_);
    SetText(text_.substr(0, PrefixBytes(text_, n - 1)));
}

void InputField::Submit() {
    if (!IsActive() || !IsInteractable()) return;
    // Cleared before the event, so a listener that disables or deactivates the field does not
    // raise onEndEdit a second time.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable()) return;
    focused_ = true;
    MarkCaret();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

// ---- Slider --------------------------------------------------------------------------------

void Slider::Set(float v, bool notify) {
    // NaN fails both comparisons below and would otherwise be stored as the value.
    if (std::isnan(v)) v = min_;
    if (v < min_)
        v = min_;
    else if (v > max_)
        v = max_;
    if (whole_) v = std::nearbyint(v);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    // Re-clamps the current value: 0.5 becomes 0.7, with an event, when the minimum rises to 0.7.
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(min_ + (max_ - min_) * Mathf::Clamp01(t));
}

void Slider::FollowPointer(const PointerEventData& data) {
    if (!IsActive() || !IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Affine2 inv;
    // Working in local space makes scaled and rotated sliders follow the pointer; a zero scale has
    // no inverse, so the value stays.
    if (!rt->LocalToCanvas(data.canvasSize).Inverse(inv)) return;
    Vector2 p = inv.Apply(data.canvasPosition);
    Rect r = rt->rect(rt->ParentRect(data.canvasSize).size());
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float extent = horizontal ? r.width : r.height;
    if (extent <= 0) return;
    // Local x starts at the pivot: with r.x = -100 and width 200, p.x = -50 gives 0.25, or 0.75
    // once flipped for RightToLeft.
    float t = horizontal ? (p.x - r.x) / extent : (p.y - r.y) / extent;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    FollowPointer(data);
}

void Slider::OnDrag(const PointerEventData& data) {
    FollowPointer(data);
}

}  // namespace Engine
