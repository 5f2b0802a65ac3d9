#pragma once
// Keeps a Text label in the current language: the label shows the localisation service's text
// for `key` (and its language's font) from the moment the component is enabled, and again after
// every language change while it is enabled, or when it is enabled again after one.
//
// A label that some other code has written since (its text is neither what this component
// wrote last nor the key's text in any language) belongs to that code: it is left as it is, and
// picked up again only once it shows such a text again.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {

class Text;
class TextService;

class LocalizedText : public Component {
  public:
    LocalizedText() = default;
    /// Copies (Instantiate) keep the key and the written text, not the subscription.
    LocalizedText(const LocalizedText& other)
        : Component(other), key(other.key), written_(other.written_) {}

    /// The localisation key.
    std::string key;

    /// Puts the key's text into the label, unless other code has written it (see above).
    void Refresh();
    /// What Refresh wrote last (the label's text when the key was given, until the first
    /// Refresh).
    const std::string& written() const { return written_; }
    /// Sets the key and what the label shows for it now.
    void Bind(std::string k, const std::string& shown) {
        key = std::move(k);
        written_ = shown;
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::string written_;
    EventToken subscription_{};
    bool subscribed_ = false;
};

/// Adds a LocalizedText for `key` to the object of `label`, which shows that key's text now.
/// Replaces the key of one already there.
LocalizedText& Localize(Text& label, std::string key);

}  // namespace Engine
