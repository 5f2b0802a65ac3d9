/*
 * Works back from what a label shows to the key it came from: the current language's table is
 * turned round into a map from text to key, and the scene's labels are looked up in it. The match
 * is by exact text, so this has to run before the language changes.
 */
#include "content/Localization.h"

#include <map>
#include <vector>

#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LocalizedText.h"

namespace Quillomb::Content {

namespace {

// Whether keys `a` and `b` read the same in every loaded language.
bool SameEverywhere(const Engine::TextService& texts, const std::string& a, const std::string& b) {
    for (const std::string& code : texts.LanguageCodes()) {
        const std::string* ta = texts.TextIn(code, a);
        const std::string* tb = texts.TextIn(code, b);
        // A key missing from one language counts as a difference.
        if (!ta || !tb || *ta != *tb) return false;
    }
    return true;
}

}  // namespace

int LocalizeSceneTexts(Engine::World& world) {
    const auto& texts = world.Service<Engine::TextService>();
    const std::string& current = texts.CurrentLanguage();
    // Text -> the one key it stands for (empty: keys that disagree somewhere share it).
    std::map<std::string, std::string, std::less<>> keyOf;
    for (const std::string& key : texts.Keys(current)) {
        const std::string* text = texts.TextIn(current, key);
        if (!text || text->empty()) continue;
        auto [it, added] = keyOf.emplace(*text, key);
        // The entry is emptied, not erased: a third key with the same text then finds the place
        // taken and cannot claim it.
        if (!added && !it->second.empty() && !SameEverywhere(texts, it->second, key))
            it->second.clear();
    }
    int tagged = 0;
    for (Engine::Text* label : world.FindObjectsOfType<Engine::Text>(true)) {
        if (label->text.empty() || label->GetComponent<Engine::LocalizedText>()) continue;
        auto it = keyOf.find(label->text);
        if (it == keyOf.end() || it->second.empty()) continue;
        Engine::Localize(*label, it->second);
        ++tagged;
    }
    return tagged;
}

}  // namespace Quillomb::Content
