/*
 * Keeps the backing enabled only while its text is active in the hierarchy and not empty; an unset
 * text counts as hidden.
 */
#include "content/TextBacking.h"

#include "engine/core/World.h"

namespace Quillomb::Content {

void TextBacking::Follow() {
    if (!backing) return;
    const bool shown = text && text->gameObject().activeInHierarchy() && !text->text.empty();
    if (backing->enabled() != shown) backing->SetEnabled(shown);
}

void TextBacking::OnCloned(const Engine::CloneMap& map) {
    map.Remap(text);
    map.Remap(backing);
}

}  // namespace Quillomb::Content
