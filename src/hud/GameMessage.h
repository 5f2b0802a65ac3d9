#pragma once
// A modal message with a localised main text and a short description. Showing it pauses the
// game; closing it resumes the game one frame after the press and raises MessageShown.

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Game {

class GameTimeController;

class GameMessage : public Engine::Behaviour {
  public:
    /// Raised once per close, after time was resumed and the message hidden.
    Engine::Event<> MessageShown;
    Engine::Ref<Engine::GameObject> messageObject;
    Engine::Ref<Engine::Text> messageText;
    Engine::Ref<Engine::Text> shortDescriptionText;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Button> closeButton2;
    Engine::Ref<GameTimeController> timeController;
    Engine::Ref<Engine::GameObject> window;

    /// Shows the texts of the keys `v` and `shortDescripton` (an empty key shows an empty short
    /// text) and pauses the game.
    void ShowWithPause(const std::string& v, const std::string& shortDescripton);
    /// Shows the texts of the keys as a hint while the game runs on: no pause, no close buttons,
    /// and the backdrop neither dims nor takes touches, so that the player can do what the hint
    /// asks. The next ShowWithPause brings the buttons and the backdrop back.
    void ShowHint(const std::string& v, const std::string& shortDescripton);
    /// True while the shown message is a hint (ShowHint).
    bool ShowsHint() const { return hint_; }
    /// Shows an empty message (the game stays paused) and hides the window.
    void Hide();
    /// Replaces every run-time listener of both close buttons with the closing step.
    void SetupButtons();
    /// Runs the close button's listeners as a press would.
    void InvokeCloseButton();
    /// Moves the short text to anchored y = `height`, keeping x.
    void ChangeShortMessagePosition(float height);

  protected:
    // The shown texts follow the language and the device in use.
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Close();
    void RetakeTexts();
    Engine::Routine Closing();
    void SetTexts(const std::string& v, const std::string& shortDescripton);
    /// Hint or message: the close buttons and the backdrop.
    void SetModal(bool modal);

    bool hint_ = false;
    std::string shownKey_, shownShortKey_;
    Engine::EventToken textsChanged_{};
    bool subscribed_ = false;
    // The backdrop's own colour and touch flag, kept while a hint shows.
    Engine::Color backdropColor_;
    bool backdropTouches_ = true;
};

}  // namespace Quillomb::Game
