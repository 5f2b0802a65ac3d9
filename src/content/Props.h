#pragma once
// The knockable props of the game scene, from "props.json": crates, barrels and fence pieces
// standing in the world, each with a Destructible and a solid collider, and the pool template of
// their break effect.
//
// Each prop is an object named after its kind and number ("Crate1", "Fence2", ...) on the
// content's layer with the content's tag, its pivot on the ground at the start point + `at`
// (metres east and north) turned `turn` degrees about the vertical. A box kind gets a
// BoxCollider of `size`, a capsule kind an upright CapsuleCollider `size.x` wide and `size.y`
// tall; both stand on the pivot. A PropSpot on the object remembers its kind, colour and size
// (for its look) and where it was placed.
//
// The break effect "effect.name" is a pool template carrying a BreakBurst: a burst of splinters
// that grows and fades over `effect.seconds` game seconds; the props ask the pool for it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class World;
class GameObject;
}  // namespace Engine

namespace Quillomb::Content {

struct WorldInfo;

struct PropKind {
    enum class Shape { Box, Capsule };
    std::string name;
    Shape shape = Shape::Box;
    /// Width (x), height (y) and depth (z), metres.
    Engine::Vector3 size{1, 1, 1};
    Engine::Color color{1, 1, 1, 1};
};

struct PropPlacement {
    /// Index into PropsConfig::kinds.
    std::size_t kind = 0;
    /// Metres east and north of the start point.
    Engine::Vector2 at;
    /// Degrees about the vertical.
    float turn = 0;
};

struct PropsConfig {
    std::string layer;
    std::string tag;
    std::string effectName;
    int effectPrepared = 0;
    float effectSeconds = 1;
    std::vector<PropKind> kinds;
    std::vector<PropPlacement> props;
};

/// Parses the text of a props file; `file` names it in errors. Throws ContentError naming the
/// field at fault: every field is required, unknown fields are faults, a prop names a kind the
/// file defines.
PropsConfig ParsePropsConfig(const std::string& text, const std::string& file = "props.json");
/// Reads "props.json" from `contentDir`. Throws ContentError.
PropsConfig LoadPropsConfig(const std::filesystem::path& contentDir);

/// What a prop remembers of its placement, for its look and for the walkthroughs.
class PropSpot : public Engine::Component {
  public:
    std::string kind;
    PropKind::Shape shape = PropKind::Shape::Box;
    Engine::Vector3 size{1, 1, 1};
    Engine::Color color{1, 1, 1, 1};
    /// World position it was placed at.
    Engine::Vector3 start;
};

/// The props' content for the World's life: the configuration and the break effect's template.
struct PropsContent {
    PropsConfig config;
    Engine::Ref<Engine::GameObject> effectTemplate;
};

/// Makes the break effect's template (a World template, kept for the World's life).
std::shared_ptr<PropsContent> MakePropsContent(Engine::World& world, PropsConfig config);

/// Registers the break effect with the pool and places the props of `content` into the active
/// scene under one root "Props" (destroyed with the scene). A spot under water is logged and
/// left empty.
Engine::GameObject& BuildProps(Engine::World& world, const PropsContent& content,
                               const WorldInfo& info);

}  // namespace Quillomb::Content
