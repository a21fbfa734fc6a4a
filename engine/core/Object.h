// Scene objects: a name, a tag, an active flag, a transform in a parent/child tree, and the
// behaviours attached to it. The World owns every object; others hold weak Refs.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class World;
class Object;

// Position, rotation and scale relative to the parent (or the world when there is none).
class Transform {
 public:
  Vec3 localPosition() const { return mLocalPosition; }
  Quat localRotation() const { return mLocalRotation; }
  Vec3 localScale() const { return mLocalScale; }
  void setLocalPosition(Vec3 p) { mLocalPosition = p; }
  void setLocalRotation(Quat q) { mLocalRotation = q; }
  void setLocalScale(Vec3 s) { mLocalScale = s; }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  // World point of a point given in this transform's local space.
  Vec3 transformPoint(Vec3 local) const;

  Object* parent() const { return mParent; }
  // Keeps the world position unless `keepWorld` is false.
  void setParent(Object* parent, bool keepWorld = true);
  const std::vector<Object*>& children() const { return mChildren; }
  // Direct child by name, or nullptr.
  Object* find(std::string_view name) const;

 private:
  friend class Object;
  friend class World;
  Object* mOwner = nullptr;
  Object* mParent = nullptr;
  std::vector<Object*> mChildren;
  Vec3 mLocalPosition{};
  Quat mLocalRotation{};
  Vec3 mLocalScale = Vec3::one();
};

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(World& world, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return mName; }
  void setName(std::string name) { mName = std::move(name); }
  const std::string& tag() const { return mTag; }
  void setTag(std::string tag) { mTag = std::move(tag); }
  bool compareTag(std::string_view tag) const { return mTag == tag; }

  bool activeSelf() const { return mActive; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Transform& transform() { return mTransform; }
  const Transform& transform() const { return mTransform; }
  World& world() const { return *mWorld; }

  // Marks the object and its children for destruction at the end of the frame.
  void destroy();
  bool isDestroyPending() const { return mDestroyPending; }
  // Survives the next scene change (and every one after).
  void dontDestroyOnLoad();
  bool persistent() const;

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : mComponents) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : mComponents) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object's and its descendants' components, depth first.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    auto all = getComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  const std::vector<std::unique_ptr<Behaviour>>& components() const { return mComponents; }

 private:
  friend class World;
  friend class Transform;
  void attach(std::unique_ptr<Behaviour> component);
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : mComponents) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Object* child : mTransform.mChildren) child->collect<T>(out, includeInactive);
  }

  World* mWorld;
  std::string mName;
  std::string mTag = "Untagged";
  bool mActive = true;
  bool mDestroyPending = false;
  bool mPersistent = false;
  std::uint64_t mSerial = 0;
  Transform mTransform;
  std::vector<std::unique_ptr<Behaviour>> mComponents;
};

// A weak handle to an object's component (or the object itself with T = Object): it reads as
// absent once the object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* target);  // NOLINT: implicit, so fields can be assigned from raw pointers
  Ref(T& target) : Ref(&target) {}  // NOLINT
  T* get() const { return mOwner.expired() ? nullptr : mTarget; }
  T* operator->() const {
    T* t = get();
    assert(t && "dereferenced an absent or destroyed object");
    return t;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

 private:
  std::weak_ptr<Object> mOwner;
  T* mTarget = nullptr;
};

template <class T>
Ref<T>::Ref(T* target) : mTarget(target) {
  if (!target) return;
  if constexpr (std::is_same_v<T, Object>) {
    mOwner = target->weak_from_this();
  } else {
    mOwner = target->object().weak_from_this();
  }
}

}  // namespace engine
