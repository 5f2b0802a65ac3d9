/*
 * Carries out a single tutorial step: StartStep changes the scene and the message window, and
 * EndStep reverts the lift and switches off the exit objects. changedObj links the two, holding
 * the lifted element's old parent, sibling index and image flags from the lift until the end.
 * Objects switched by setActiveElements and setInActiveElements are not switched back by EndStep.
 */
#include "tutorial/TutorialStep.h"

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "hud/GameMessage.h"

namespace Quillomb::Game {

TutorialStep::ChangeParent::ChangeParent(Engine::RectTransform& obj, bool clickable) {
    Engine::Transform& t = obj.transform();
    parent = t.parent();
    indexInParent = t.GetSiblingIndex();
    for (Engine::Image* image : obj.gameObject().GetComponentsInChildren<Engine::Image>())
        imageStates.push_back({image->raycastTarget, Engine::Ref<Engine::Image>(image)});
    // Must follow the loop: it overwrites the live flags that the loop has just recorded.
    MakeClickable(clickable);
}

void TutorialStep::ChangeParent::MakeClickable(bool clickable) {
    // An image that ignored touches before the lift stays that way: recorded false gives false
    // even when clickable is true.
    for (ImageState& state : imageStates)
        if (state.image) state.image->raycastTarget = clickable && state.raycastTarget;
}

void TutorialStep::StartStep(GameMessage& m) {
    message = Engine::Ref<GameMessage>(&m);
    if (scaleObj) Twining(*scaleObj);
    for (auto& go : setActiveElements)
        if (go) go->SetActive(true);
    // Runs second, so an object named in both lists ends up inactive.
    for (auto& go : setInActiveElements)
        if (go) go->SetActive(false);
    // Done after the switching, because the lift records images on active descendants, including
    // those this step has just activated.
    if (objOnFirstPlane) TeleportOnFirstPlane(*objOnFirstPlane, m, clickable);
    // One key is enough to show the message; the window is hidden when both are empty.
    if (!localizationMessage.empty() || !shortLocalizationMessage.empty()) {
        if (waitsForAction)
            m.ShowHint(localizationMessage, shortLocalizationMessage);
        else
            m.ShowWithPause(localizationMessage, shortLocalizationMessage);
    } else
        m.Hide();
    if (changeShortMessagePos) m.ChangeShortMessagePosition(shortMessageHeight);
}

namespace {

// Reparents `rect` keeping where it shows on screen.
void MoveKeepingPlacement(Engine::RectTransform& rect, Engine::Transform* parent) {
    const auto& app = rect.world().Service<Engine::Application>();
    const Engine::Vector2 screen{static_cast<float>(app.screenWidth()),
                                 static_cast<float>(app.screenHeight())};
    const Engine::Canvas* canvas = rect.rootCanvas();
    // Without a root canvas the raw screen size in pixels stands in for the canvas size.
    rect.SetParentKeepingPlacement(parent, canvas ? canvas->CanvasSize(screen) : screen);
}

}  // namespace

void TutorialStep::EndStep() {
    if (objOnFirstPlane) {
        if (!clickable) changedObj.MakeClickable(true);
        // An element with no recorded parent is not moved. Otherwise the parent comes first, since
        // a sibling index counts among the children of the current parent.
        if (changedObj.parent) {
            MoveKeepingPlacement(*objOnFirstPlane, changedObj.parent.get());
            objOnFirstPlane->transform().SetSiblingIndex(changedObj.indexInParent);
        }
    }
    for (auto& go : setInactiveOnExitStepElements)
        if (go) go->SetActive(false);
}

void TutorialStep::TeleportOnFirstPlane(Engine::RectTransform& obj, GameMessage& m,
                                        bool isClickable) {
    // Recorded before the move; afterwards the parent and index would be those under the message
    // window.
    changedObj = ChangeParent(obj, isClickable);
    Engine::Transform& under = m.window ? m.window->transform() : m.transform();
    MoveKeepingPlacement(obj, &under);
    obj.transform().SetSiblingIndex(1);
}

void TutorialStep::Twining(Engine::RectTransform& obj) {
    obj.gameObject().SetActive(true);
    auto& tweens = obj.world().Service<Engine::Tweens>();
    const Engine::Ref<Engine::RectTransform> target(&obj);
    // Sets the whole scale to 1 whatever it was before, so a pulsed element should normally rest
    // at scale 1. The reference covers an element destroyed during the 5 seconds of pulsing.
    auto reset = [target] {
        if (target) target->SetLocalScale({1, 1, 1});
    };
    Engine::Transform& t = obj.transform();
    tweens.ScaleXTo(t, 1.1f, 1)
        .SetEase(Engine::Ease::OutElastic)
        .SetLoops(5)
        .SetUpdate(timeIndependent)
        .OnComplete(reset);
    tweens.ScaleYTo(t, 1.1f, 1)
        .SetEase(Engine::Ease::OutElastic)
        .SetLoops(5)
        .SetUpdate(timeIndependent)
        .OnComplete(reset);
}

}  // namespace Quillomb::Game
