#include "engine/ui/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/ui/Graphics.h"

namespace Engine {

void LocalizedText::OnEnable() {
    Refresh();
    if (!subscribed_) {
        subscription_ = world().Service<TextService>().LanguageChanged.Add([this] { Refresh(); });
        subscribed_ = true;
    }
}

void LocalizedText::OnDisable() {
    if (subscribed_) world().Service<TextService>().LanguageChanged.Remove(subscription_);
    subscribed_ = false;
}

namespace {
// Whether `shown` is the text of `key` in one of the languages.
bool ShowsKey(const TextService& texts, const std::string& key, const std::string& shown) {
    for (const std::string& code : texts.LanguageCodes())
        if (const std::string* t = texts.TextIn(code, key); t && *t == shown) return true;
    return false;
}
}  // namespace

void LocalizedText::Refresh() {
    Text* label = GetComponent<Text>();
    if (!label || key.empty()) return;
    const TextService& texts = world().Service<TextService>();
    if (label->text != written_ && !ShowsKey(texts, key, label->text)) return;
    label->text = texts.Get(key);
    const std::string font = texts.FontName();
    if (!font.empty()) label->font = font;
    written_ = label->text;
}

LocalizedText& Localize(Text& label, std::string key) {
    GameObject& go = label.gameObject();
    LocalizedText* l = go.GetComponent<LocalizedText>();
    // Added to an active object it is enabled at once and refreshes with no key yet, which
    // changes nothing; the key is bound right after.
    if (!l) l = &go.AddComponent<LocalizedText>();
    l->Bind(std::move(key), label.text);
    l->Refresh();
    return *l;
}

}  // namespace Engine
