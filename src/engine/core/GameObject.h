#pragma once
// Scene objects: a name, a tag, a layer, one Transform and a list of components.
//
// Objects are created through their World (World::CreateObject, World::CreateTemplate,
// World::Instantiate) and owned by it. A template object is never active and never found or
// updated: it is the source that Instantiate and the object pool copy.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

class World;
class GameObject;

/// An object's tag: a string whose assignments keep the World's index of tags up to date, so
/// that finding by tag does not scan every object. Change it by assignment.
class Tag : public std::string {
  public:
    explicit Tag(GameObject& owner) : std::string("Untagged"), owner_(&owner) {}
    /// A copy is a plain value that belongs to no object.
    Tag(const Tag& other) : std::string(other) {}
    Tag& operator=(const Tag& v) { return Set(v); }
    Tag& operator=(const std::string& v) { return Set(v); }
    Tag& operator=(std::string&& v) { return Set(std::move(v)); }
    Tag& operator=(std::string_view v) { return Set(std::string(v)); }
    Tag& operator=(const char* v) { return Set(std::string(v)); }

  private:
    Tag& Set(std::string v);
    GameObject* owner_ = nullptr;
};

/// An object's layer (0..31): an int whose changes the World counts (World::layerChanges), so
/// that services placing objects by layer need not look at every object each step. Change it
/// by assignment.
class Layer {
  public:
    explicit Layer(GameObject& owner) : owner_(&owner) {}
    /// A copy is a plain value that belongs to no object.
    Layer(const Layer& other) : value_(other.value_) {}
    Layer& operator=(const Layer& v) { return Set(v.value_); }
    Layer& operator=(int v) { return Set(v); }
    operator int() const { return value_; }  // NOLINT: reads like the int it is

  private:
    Layer& Set(int v);
    int value_ = 0;
    GameObject* owner_ = nullptr;
};

class GameObject : public Object {
  public:
    std::string name;
    Tag tag{*this};
    /// 0..31
    Layer layer{*this};

    GameObject(World& world, std::string objectName);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself, every parent active, and not a template.
    bool activeInHierarchy() const;
    /// Activates or deactivates the object; its and its children's components receive
    /// Awake/OnEnable or OnDisable at once, and deactivation ends their routines.
    void SetActive(bool value);
    bool isTemplate() const { return template_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    /// Adds a component constructed from `args`; Awake and OnEnable run at once if the object
    /// is active. The returned reference is transient: keep a Ref<T> across frames.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        if constexpr (std::is_copy_constructible_v<T>)
            static_cast<Component&>(ref).cloner_ = [](const Component& src) -> Component* {
                return new T(static_cast<const T&>(src));
            };
        Attach(std::move(c));
        return ref;
    }

    /// The first live component of type T (or derived), or nullptr. Transient.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            GameObject& go = child->gameObject();
            if (!go.IsAlive()) continue;
            if (auto* t = go.GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object first, then up the parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    /// All components, destroyed ones included until the end of the frame. Transient.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Scene handle this object belongs to (0 = the objects that survive scene loads).
    int sceneHandle() const { return scene_; }

  private:
    friend class World;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy())
            for (auto* t : GetComponents<T>())
                out.push_back(t);
        for (Transform* child : transform_.children())
            if (child->gameObject().IsAlive())
                child->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);

    World& world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool template_ = false;
    bool hierarchyActive_ = false;  // state the last callbacks announced
    int scene_ = 0;
    std::uint64_t serial_ = 0;  // creation order
};

inline Transform& Component::transform() const {
    return owner_->transform();
}
inline World& Component::world() const {
    return owner_->world();
}
inline const std::string& Component::name() const {
    return owner_->name;
}
inline bool Component::CompareTag(std::string_view t) const {
    return owner_->CompareTag(t);
}
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace Engine
