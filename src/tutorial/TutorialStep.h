#pragma once
// One step of the guided tutorial: the message it shows, the objects it switches, the element it
// pulses and the element it lifts above the message window while it runs.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Game {

class GameMessage;

class TutorialStep {
  public:
    /// Where a lifted element came from, to put it back when the step ends.
    class ChangeParent {
      public:
        class ImageState {
          public:
            /// Whether the image took touches before the lift.
            bool raycastTarget = false;
            Engine::Ref<Engine::Image> image;
        };

        Engine::Ref<Engine::Transform> parent;
        std::int32_t indexInParent = 0;
        std::vector<ImageState> imageStates;

        ChangeParent() = default;
        /// Records `obj`'s parent, sibling index and the touch flag of every image on it and its
        /// active descendants, then applies MakeClickable(clickable).
        ChangeParent(Engine::RectTransform& obj, bool clickable);
        /// false: every recorded image ignores touches; true: each takes its recorded flag back.
        void MakeClickable(bool clickable);
    };

    /// Localisation key of the message's short line; may be empty.
    std::string shortLocalizationMessage;
    /// Localisation key of the message body; may be empty.
    std::string localizationMessage;
    std::vector<Engine::Ref<Engine::GameObject>> setActiveElements;
    /// Deactivated when the step ends; empty when there are none.
    std::vector<Engine::Ref<Engine::GameObject>> setInactiveOnExitStepElements;
    std::vector<Engine::Ref<Engine::GameObject>> setInActiveElements;
    /// Lifted above the message window while the step runs; may be absent.
    Engine::Ref<Engine::RectTransform> objOnFirstPlane;
    /// Whether the lifted element still takes touches.
    bool clickable = false;
    /// Whether the pulse runs in real time.
    bool timeIndependent = false;
    /// Pulsed when the step starts; may be absent.
    Engine::Ref<Engine::RectTransform> scaleObj;
    /// Set at run time.
    ChangeParent changedObj;
    /// Set at run time.
    Engine::Ref<GameMessage> message;
    /// The step asks for an action (steering, attack, jump): its message is a hint that leaves
    /// the game running and has no button to go on, so only the action ends the step.
    bool waitsForAction = false;
    /// The screen elements the step names: the tutorial frames each of them while the step runs.
    std::vector<Engine::Ref<Engine::RectTransform>> pointAt;
    bool changeShortMessagePos = false;
    /// The short line's new anchored y, canvas units.
    float shortMessageHeight = 0;

    /// Pulses, switches, lifts, then shows the step's message (or hides the window when both
    /// keys are empty).
    void StartStep(GameMessage& message);
    /// Puts the lifted element back and deactivates the exit objects.
    void EndStep();
    /// Lifts `obj` under the message window at sibling index 1, keeping its place on screen.
    void TeleportOnFirstPlane(Engine::RectTransform& obj, GameMessage& message, bool clickable);
    /// Five elastic pulses of the x and y scale to 1.1, one second each.
    void Twining(Engine::RectTransform& obj);
};

}  // namespace Quillomb::Game
