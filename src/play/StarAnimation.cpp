/*
 * Puts the stars and the button into their starting look at once, then queues delayed tweens that
 * bring them to normal.
 */
#include "play/StarAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphics.h"

namespace Quillomb::Game {

void PlayStarAnimation(Engine::Tweens& tweens,
                       const std::array<Engine::Ref<Engine::Image>, 3>& stars,
                       Engine::Transform* button) {
    // With 0.8 s per star they land back to back at 2.0, 2.8 and 3.6 s; the button starts at 3.1
    // s, before the third has landed.
    constexpr float kStarDelays[3] = {1.2f, 2.0f, 2.8f};
    constexpr float kStarSeconds = 0.8f;
    for (int i = 0; i < 3; ++i) {
        Engine::Image* star = stars[i].get();
        if (!star) continue;
        Engine::Transform& t = star->transform();
        // A second opening restarts the animation from its beginning.
        tweens.Kill(t);
        tweens.Kill(*star);
        star->color = Engine::Color(1, 1, 1, 0);
        t.SetLocalScale(Engine::Vector3::one() * 3.0f);
        // SetUpdate(true) keeps the tween on real time; the windows that play it hold the time
        // scale at 0.
        tweens.ColorTo(*star, Engine::Color(1, 1, 1, 1), kStarSeconds)
            .SetDelay(kStarDelays[i])
            .SetUpdate(true);
        tweens.ScaleTo(t, 1.0f, kStarSeconds).SetDelay(kStarDelays[i]).SetUpdate(true);
    }
    if (button) {
        tweens.Kill(*button);
        button->SetLocalScale(Engine::Vector3::zero());
        tweens.ScaleTo(*button, 1.0f, 1.0f).SetDelay(3.1f).SetUpdate(true);
    }
}

}  // namespace Quillomb::Game
