/*
 * Steps an index through a list of texts, writing one entry to a child label per call.
 */
#include "ads/ChangeButtonText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphics.h"

void ChangeButtonText::Start() {
    if (!AnimationNames.empty()) AnimationSelected = AnimationNames.front();
}

void ChangeButtonText::ChangeText() {
    if (AnimationNames.empty()) return;
    if (ValuetoGet < 0 || ValuetoGet >= static_cast<int>(AnimationNames.size())) ValuetoGet = 0;
    if (auto* label = gameObject().GetComponentInChildren<Engine::Text>(true))
        label->text = AnimationNames[static_cast<std::size_t>(ValuetoGet)];
    // With three texts the index goes 0, 1, 2, 0; it moves on even when no label was found.
    ValuetoGet = (ValuetoGet + 1) % static_cast<int>(AnimationNames.size());
}
