#pragma once
// A one-line notice that fades out by itself, on game time or (while paused) on real time.

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

namespace Quillomb::Game {

class GUITextFadeOut : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Text> textUI;
    /// Shown while the notice is visible.
    Engine::Ref<Engine::GameObject> objectToFade;

    /// Shows `text` at full opacity and fades it out over about 4 game seconds (frozen while
    /// paused). A running fade is restarted.
    void Write(const std::string& text);
    /// As Write, on real time: 4 real seconds at full opacity, then about 5 real seconds of fading.
    void WriteRealtime(const std::string& text);
    /// Hides the notice.
    void Reset();

  private:
    void Begin(const std::string& text);
    Engine::Routine FadeGameTime();
    Engine::Routine FadeRealtime();
    void SetAlpha(float alpha);
    Engine::RoutineHandle fade_;
};

}  // namespace Quillomb::Game
