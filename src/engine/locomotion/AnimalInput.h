#pragma once
// The input component of an animal: turns the Input service's axes and buttons into the
// controller's movement and named inputs. It runs inside the Animal's Update on the same object
// (so always right before the animal moves), while it is enabled:
//   1. reads h and v: the raw axes `horizontalAxis` and `verticalAxis` (v = 1 with
//      alwaysForward), and each row's value from its button;
//   2. runs the subclass hook OnInputStep(), then the added steps in the order added; they may
//      rewrite h and v and call the animal's inputs;
//   3. hands h and v to the animal, which moves;
//   4. evaluates the active rows: a Hold or Toggle row passes its value to the animal's input
//      of the same name when it changed since it last passed one; a Press row passes true in
//      the frame its button goes down (the animal consumes it).
// A disabled input component does nothing: the animal gets no movement from it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class Animal;

struct AnimalInputRow {
    enum class Mode {
        Hold,    ///< true while the button is held
        Press,   ///< true in the frame the button goes down
        Toggle,  ///< flips in each frame the button goes down
    };
    /// The animal input it drives ("Shift", "Attack1", "Jump", "Fly", ...).
    std::string name;
    /// The Input service's virtual button.
    std::string button;
    Mode mode = Mode::Hold;
    /// Inactive rows are read but pass nothing to the animal.
    bool active = true;

    /// This frame's value (read before the steps run).
    bool inputValue() const { return value_; }

  private:
    friend class AnimalInput;
    bool value_ = false;
    bool passed_ = false;
};

class AnimalInput : public Component {
  public:
    /// Rows "Shift" (button "Shift", hold), "Attack1" ("Attack1", press), "Jump" ("Jump",
    /// press) and "Fly" ("Flying", press).
    AnimalInput();
    /// A copy keeps the settings and rows but not the added steps: game code adds them again.
    AnimalInput(const AnimalInput& other);

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// Steering and forward values of this frame, -1..1; steps may rewrite them.
    float h = 0, v = 0;
    bool alwaysForward = false;
    std::vector<AnimalInputRow> inputs;

    /// The row named `name`, or nullptr. Transient (the vector may grow).
    AnimalInputRow* FindInput(std::string_view name);

    using Step = std::function<void(AnimalInput&)>;
    /// Adds a step run every frame after the reading (see the header comment); returns a token.
    int AddStep(Step step);
    /// Removes a step by its token; unknown tokens are ignored.
    void RemoveStep(int token);

    /// The controller on the same object, or nullptr. Transient.
    Animal* animal() const;

    // Called by the Animal's Update.
    /// Steps 1 to 3 of the header comment.
    void RunInputStep(Animal& animal);
    /// Step 4.
    void PassInputs(Animal& animal);

  protected:
    /// Subclass hook, run before the added steps.
    virtual void OnInputStep() {}

  private:
    struct Added {
        int token;
        Step step;
    };
    std::vector<Added> steps_;
    int nextToken_ = 1;
};

}  // namespace Engine
