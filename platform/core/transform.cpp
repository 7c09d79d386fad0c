/*
 * Computes world poses from local ones and maintains the parent-child tree. Local setters store a
 * value and mark the subtree dirty; world setters convert into the parent's space and then use the
 * local ones. localToWorldMatrix() rebuilds on demand up through dirty parents, so a clean node
 * has clean ancestors. Changes to the tree are also reported to the World.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace bz {

void Transform::markDirty() {
  if (dirty_) {
    // Already dirty: children are too, unless they were read since; walk anyway but cheaply.
  }
  dirty_ = true;
  // Bumped even if already dirty, so that a change shows in version() whether or not the matrix
  // was read since the last one.
  ++version_;
  for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) { localPosition_ = p; markDirty(); }
void Transform::setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); markDirty(); }
void Transform::setLocalScale(const Vec3& s) { localScale_ = s; markDirty(); }

const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // A point is scaled, then rotated, then moved. Local (1,0,0) under an unrotated parent at
    // (10,0,0) with scale 2 ends at (12,0,0).
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(localToWorldMatrix()[3]);
}

void Transform::setPosition(const Vec3& p) {
  // Needs a parent matrix that can be inverted, which a zero scale on an ancestor rules out.
  setLocalPosition(parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p);
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  // Built from the local rotations rather than the matrix, whose axes also carry scale.
  for (Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

void Transform::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

// Multiplies scales axis by axis and ignores rotation, so it can differ from the matrix's real
// scale when a rotation lies between unequal scales.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

Vec3 Transform::forward() const { return rotation() * kForward; }
Vec3 Transform::right() const { return rotation() * kRight; }
Vec3 Transform::up() const { return rotation() * kUp; }

void Transform::translate(const Vec3& d, Space space) {
  // The step is turned but not scaled: (1,0,0) moves one world unit whatever the object's own
  // scale.
  setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(const Vec3& euler, Space space) {
  const Quat r = quatFromEuler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) setLocalRotation(localRotation_ * r);
  else setRotation(r * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  if (glm::length(axis) < 1e-9f) return;
  const Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) setLocalRotation(localRotation_ * r);
  else setRotation(r * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  if (glm::length(axis) < 1e-9f) return;
  const Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Turns the offset from the point: position (1,0,0) turned 90 degrees about +Y around the origin
  // goes to (0,0,-1).
  setPosition(point + r * (position() - point));
  setRotation(r * rotation());
}

void Transform::lookAt(const Vec3& p, const Vec3& up) {
  const Vec3 d = p - position();
  if (glm::length(d) < 1e-9f) return;
  setRotation(lookRotation(d, up));
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->isChildOf(this)) return;  // would make a cycle
  // The world pose is read before relinking, as these getters follow parent_.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  const bool wasRoot = parent_ == nullptr;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  World::get().structureChanged();
  if (owner_ && owner_->inWorld_) {
    World& w = World::get();
    // A move from one parent to another leaves the root list alone.
    if (wasRoot && parent_) w.removeRoot(owner_);
    if (!wasRoot && !parent_) w.addRoot(owner_);
  }
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    if (parent_) {
      const Vec3 ps = parent_->lossyScale();
      // World scale 6 under a parent scale of 2 becomes local 3. An axis where the parent's scale
      // is 0 cannot be divided and takes the world value as it is.
      setLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    } else {
      setLocalScale(ws);
    }
  } else {
    // The setters above mark the subtree dirty; in this branch nothing else would.
    markDirty();
  }
  if (owner_ && owner_->inWorld_) {
    // The object's active state may change with its new parent.
    owner_->refreshActive(parent_ ? parent_->owner_->activeInHierarchy() : true, true);
  }
}

// An empty path gives this transform. At each level the first child with the name wins and there
// is no going back: with two children A, "A/B" searches only the first.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name == part) { next = c; break; }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::isChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so an index past the end means last: with 3 siblings, 5 becomes 2.
  index = std::clamp(index, 0, int(s.size()));
  s.insert(s.begin() + index, this);
  World::get().structureChanged();
}

uint64_t Transform::version() const {
  // A parent's change marks children dirty and bumps their versions, so our own is enough.
  return version_;
}

}  // namespace bz
