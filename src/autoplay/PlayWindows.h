#pragma once
// What the scripted players do, as a person would, about the windows that stop play: close the
// one that is open, and find the way back into play after a death.

namespace Engine {
class World;
}

namespace Quillomb::Autoplay {

/// Presses what closes the first window over play that a person would close: a message's close
/// button, the game-over screen's Restart (counted in `restarts`; a quest's countdown that ran
/// out ends a play as a death does, the player alive), the pause screen's Continue. Whether it
/// pressed one.
bool CloseWindowOverPlay(Engine::World& world, int& restarts);

/// The way back into play `deadSeconds` real seconds after a death: Restart on the game-over
/// screen from `restartDelay` on, or, when nothing offers a way on by `deadTimeout`, the game
/// scene loaded anew as the menu's Play would (both counted in `restarts`). Whether it
/// restarted the play.
bool RestartAfterDeath(Engine::World& world, float deadSeconds, float restartDelay,
                       float deadTimeout, int& restarts);

}  // namespace Quillomb::Autoplay
