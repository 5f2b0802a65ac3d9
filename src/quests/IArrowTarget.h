#pragma once
// Something the quest arrow may point at.

namespace Engine {
class Transform;
}

namespace Quillomb::Data::Levels {

class IArrowTarget {
  public:
    virtual ~IArrowTarget() = default;
    /// Where the target is.
    virtual Engine::Transform& GetTransform() = 0;
    /// Whether the arrow may point at it.
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool value) = 0;
    /// Metres from the arrow within which the arrow hides while this is the nearest target.
    virtual float DistDrawArrow() const = 0;
};

}  // namespace Quillomb::Data::Levels
