/*
 * Keeps the World in step with changes to an object. Assigning a tag or layer, switching the
 * object on or off and attaching a component each change the local state first and then call the
 * World, which so finds the new state in place. Assigning an unchanged value returns early without
 * a call.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), world_(world), transform_(*this) {}

GameObject::~GameObject() = default;

Tag& Tag::Set(std::string v) {
    if (v == static_cast<const std::string&>(*this)) return *this;
    // Saved before the overwrite because TagChanged takes the old text as well.
    std::string old = std::move(static_cast<std::string&>(*this));
    std::string::operator=(std::move(v));
    // Copied tags have no owner and change silently.
    if (owner_) owner_->world().TagChanged(*owner_, old);
    return *this;
}

Layer& Layer::Set(int v) {
    if (v == value_) return *this;
    value_ = v;
    if (owner_) owner_->world().LayerChanged();
    return *this;
}

bool GameObject::activeInHierarchy() const {
    if (!IsAlive() || template_) return false;
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || !IsAlive()) return;
    activeSelf_ = value;
    world_.RefreshHierarchy(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Set before the World calls below, as the component reaches its object and World through it.
    ref.owner_ = this;
    components_.push_back(std::move(c));
    if (!template_) world_.RegisterComponent(ref);
    world_.RefreshComponent(ref);
}

}  // namespace Engine
