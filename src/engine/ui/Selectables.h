#pragma once
// UI controls that take input: buttons, text input fields and sliders.
//
// A control takes input only while it is interactable (its own flag and every CanvasGroup above
// it, see CanvasGroup::AllowsInteraction) and active and enabled. Programmatic calls that stand
// for user input (Button::Click, InputField::Type, ...) obey the same rule; setters that stand for
// code (SetText, SetValue) always work.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

/// How a control shows its state, for controls styled by a theme. The target graphic takes the
/// state's colour in place of its own (times its own alpha); the other graphics on the control's
/// object and under it (its label and icon, its content) change too: hovered, they move
/// `contentHighlight`'s alpha of the way toward its colour; pressed, they sink by `pressedOffset`
/// canvas units and are multiplied by `contentPressed`; not interactable, they turn grey (their
/// luminance) and are multiplied by `contentDisabled`.
struct SelectableLook {
    Color normal = Color::white();
    Color highlighted = Color::white();
    Color pressed = Color::white();
    Color disabled = Color::white();
    Color contentHighlight{1, 1, 1, 0};
    Color contentPressed = Color::white();
    Color contentDisabled{1, 1, 1, 0.5f};
    float pressedOffset = 0;
};

/// Base of the controls: the interactable flag, the pressed state, the graphic to tint.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    bool interactable = true;
    /// The graphic the renderer tints for the control's state (usually its background image).
    Ref<Graphic> targetGraphic;
    /// The state colours of a themed control; without one the renderer tints only the target
    /// graphic: darker while pressed, greyed when not interactable, lighter while hovered.
    std::optional<SelectableLook> look;

    /// `interactable` and every CanvasGroup above allows interaction.
    bool IsInteractable() const;
    /// Active in the hierarchy, enabled and not destroyed.
    bool IsActive() const { return isActiveAndEnabled(); }
    /// True while a pointer that pressed this control is held down.
    bool isPressed() const { return pressed_; }

    /// Marks the control pressed (when interactable).
    void OnPointerDown(const PointerEventData& data) override;
    /// Clears the pressed mark.
    void OnPointerUp(const PointerEventData& data) override;
    /// Points targetGraphic at the copy's own graphic.
    void OnCloned(const CloneMap& map) override;

  protected:
    void OnDisable() override { pressed_ = false; }

  private:
    bool pressed_ = false;
};

/// A push button.
class Button : public Selectable, public IPointerClickHandler {
  public:
    /// Raised by a click. Listeners wired by the scene builder are persistent.
    UIEvent<> onClick;

    /// Clicks the button: raises onClick, unless it is not interactable or not active and
    /// enabled, in which case nothing happens.
    void Click();
    /// A pointer click: Click().
    void OnPointerClick(const PointerEventData& data) override;
};

/// A one-line text input. The text never holds more than characterLimit characters (Unicode
/// code points; 0 = no limit): longer texts are cut, whoever sets them.
class InputField : public Selectable, public IPointerClickHandler {
  public:
    /// Caret blinks per second (0 = a steady caret), for the renderer.
    float caretBlinkRate = 0.85f;
    /// Raised with the new text whenever the text changes (typing, SetText, a lower limit).
    UIEvent<const std::string&> onValueChanged;
    /// Raised with the text when editing ends (Submit, DeactivateInputField while focused).
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    /// Sets the text (UTF-8), cut to the limit; raises onValueChanged if the text changed.
    void SetText(std::string value);
    int characterLimit() const { return limit_; }
    /// Sets the limit (negative = 0 = none) and cuts the current text to it.
    void SetCharacterLimit(int limit);

    /// Types characters (UTF-8) at the end as the user would: one by one, each raising
    /// onValueChanged, those beyond the limit refused. Nothing when not interactable/active.
    void Type(std::string_view characters);
    /// Deletes the last character as the user would.
    void Backspace();
    /// Ends editing as the Enter key does: raises onEndEdit and drops the focus.
    void Submit();

    bool isFocused() const { return focused_; }
    /// Unscaled time of the last edit or focus: the caret's blink starts there, shown.
    double caretSince() const { return caretSince_; }
    /// Takes the keyboard focus (when interactable and active).
    void ActivateInputField();
    /// Drops the focus; raises onEndEdit if it had it.
    void DeactivateInputField();

    /// A pointer click takes the focus.
    void OnPointerClick(const PointerEventData& data) override;

  protected:
    void OnDisable() override;

  private:
    void MarkCaret();

    std::string text_;
    int limit_ = 0;
    bool focused_ = false;
    double caretSince_ = 0;
};

/// A slider between minValue and maxValue.
class Slider : public Selectable, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    /// Raised with the new value whenever the value changes.
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    float value() const { return value_; }
    /// The bounds and the rounding re-clamp the value (raising onValueChanged if it changes).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    /// Clamped into [min, max] (NaN reads as min), then rounded to the nearest whole number
    /// (halves to even) when wholeNumbers; raises onValueChanged if the value changed.
    void SetValue(float v);
    /// As SetValue, without raising onValueChanged.
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 between min and max (0 when min == max).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    /// Pressing and dragging set the value from the pointer's place along the slider's rect.
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

  private:
    void Set(float v, bool notify);
    void FollowPointer(const PointerEventData& data);

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace Engine
