/*
 * Compares the button's interactable flag with last frame's and, when it turns on, starts two
 * chained scale tweens.
 */
#include "ads/ButtonInterractibleAnimation.h"

#include "engine/tween/Tweens.h"

namespace Quillomb::Ad {

void ButtonInterractibleAnimation::Start() {
    button = GetComponent<Engine::Button>();
}

void ButtonInterractibleAnimation::OnEnable() {
    // Clearing the flag makes a button that is already clickable pulse each time it is enabled.
    if (button && button->interactable) lastFrameInterractible = false;
}

void ButtonInterractibleAnimation::Update() {
    Engine::Button* b = button.get();
    if (!b) return;
    if (!lastFrameInterractible && b->interactable) StartAnimation();
    lastFrameInterractible = b->interactable;
}

void ButtonInterractibleAnimation::StartAnimation() {
    auto& tweens = world().Service<Engine::Tweens>();
    Engine::Transform& t = transform();
    const Engine::Ref<Engine::Transform> ref(&t);
    // The way back starts when the first tween completes; it holds a Ref because the object may be
    // destroyed in those 0.3 s.
    tweens.ScaleTo(t, 1.2f, 0.3f).SetUpdate(true).OnComplete([ref] {
        if (Engine::Transform* tr = ref.get())
            tr->gameObject()
                .world()
                .Service<Engine::Tweens>()
                .ScaleTo(*tr, 1.0f, 0.3f)
                .SetUpdate(true);
    });
}

}  // namespace Quillomb::Ad
