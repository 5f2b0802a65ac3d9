#pragma once
// The five inputs of a unit that PlayerInput drives (the alternate character).

namespace Quillomb::Game {

class IControlable {
  public:
    virtual ~IControlable() = default;
    /// Steering, -1 (left) .. 1 (right).
    virtual float Horizontal() const = 0;
    virtual void SetHorizontal(float value) = 0;
    /// Forward, -1 .. 1.
    virtual float Vertical() const = 0;
    virtual void SetVertical(float value) = 0;
    virtual bool Fly() const = 0;
    virtual void SetFly(bool value) = 0;
    virtual bool Jump() const = 0;
    virtual void SetJump(bool value) = 0;
    virtual bool Attack() const = 0;
    virtual void SetAttack(bool value) = 0;
};

}  // namespace Quillomb::Game
