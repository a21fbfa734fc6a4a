/*
 * Works out world transforms, active state and persistence by walking up the parents on each call.
 * Nothing is cached, so a change to a parent shows in its descendants at once. Activation changes,
 * destruction and newly attached components are passed on to the World.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

Vec3 Transform::position() const {
  if (!mParent) return mLocalPosition;
  return mParent->transform().transformPoint(mLocalPosition);
}

Quat Transform::rotation() const {
  if (!mParent) return mLocalRotation;
  return mParent->transform().rotation() * mLocalRotation;
}

Vec3 Transform::lossyScale() const {
  if (!mParent) return mLocalScale;
  // Multiplies axis by axis and leaves rotation out, so it is only approximate when a parent with
  // uneven scale has a rotated child.
  return mParent->transform().lossyScale() * mLocalScale;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  // Scale, then rotation, then translation; setPosition undoes them in reverse.
  return position() + rotation() * (lossyScale() * local);
}

void Transform::setPosition(Vec3 world) {
  if (!mParent) {
    mLocalPosition = world;
    return;
  }
  const Transform& p = mParent->transform();
  const Vec3 s = p.lossyScale();
  // With an unrotated parent at x = 10 and scale 2, world x = 14 becomes 4 here and 2 after the
  // division. An axis of scale zero cannot be undone, so its local coordinate becomes 0.
  const Vec3 unrotated = p.rotation().inverse() * (world - p.position());
  mLocalPosition = {s.x != 0 ? unrotated.x / s.x : 0, s.y != 0 ? unrotated.y / s.y : 0,
                    s.z != 0 ? unrotated.z / s.z : 0};
}

void Transform::setRotation(Quat world) {
  mLocalRotation = mParent ? mParent->transform().rotation().inverse() * world : world;
}

void Transform::setParent(Object* parent, bool keepWorld) {
  // Read before the parent changes, since both are derived from it. The local scale is not
  // adjusted, so the world scale can change with the new parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const bool wasActive = mOwner->activeInHierarchy();
  if (mParent) std::erase(mParent->transform().mChildren, mOwner);
  mParent = parent;
  if (parent) parent->transform().mChildren.push_back(mOwner);
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
  }
  const bool nowActive = mOwner->activeInHierarchy();
  if (wasActive != nowActive) mOwner->world().activationChanged(*mOwner, nowActive);
}

Object* Transform::find(std::string_view name) const {
  for (Object* child : mChildren) {
    if (child->name() == name) return child;
  }
  return nullptr;
}

Object::Object(World& world, std::string name) : mWorld(&world), mName(std::move(name)) {
  mTransform.mOwner = this;
}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->mTransform.mParent) {
    if (!o->mActive) return false;
  }
  return true;
}

void Object::setActive(bool active) {
  if (mActive == active) return;
  const bool was = activeInHierarchy();
  mActive = active;
  const bool now = activeInHierarchy();
  // Under an inactive parent the object's own flag changes but its effective state does not, so
  // the world is not told.
  if (was != now) mWorld->activationChanged(*this, now);
}

void Object::destroy() { mWorld->markDestroy(*this); }

void Object::dontDestroyOnLoad() {
  // Only whole trees survive a scene change: the root carries the mark.
  Object* root = this;
  while (root->mTransform.mParent) root = root->mTransform.mParent;
  root->mPersistent = true;
}

bool Object::persistent() const {
  const Object* root = this;
  while (root->mTransform.mParent) root = root->mTransform.mParent;
  return root->mPersistent;
}

void Object::attach(std::unique_ptr<Behaviour> component) {
  // Set before the world hears of the component, so that object() already works by then.
  component->mObject = this;
  Behaviour& b = *component;
  mComponents.push_back(std::move(component));
  mWorld->componentAttached(b);
}

}  // namespace engine
