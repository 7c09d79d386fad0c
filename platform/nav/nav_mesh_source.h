#pragma once
#include "platform/core/component.h"

namespace bz {

// Marks static geometry for the navigation bake: the solid colliders on this object and its
// children go in, except those below a marker with `ignore` set (doors, so that a doorway
// stays walkable whether the door is open or shut). Colliders that move with a Rigidbody,
// triggers and character controllers never go in.
class NavMeshSource : public Component {
 public:
  bool ignore = false;
};

}  // namespace bz
