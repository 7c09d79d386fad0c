#include "platform/core/view.h"

namespace bz {

namespace {
// Constant-initialised, so a finder set from a static initialiser is never overwritten.
View::EyeFinder gFinder = nullptr;
}  // namespace

void View::setEyeFinder(EyeFinder finder) { gFinder = finder; }
const Transform* View::eye() { return gFinder ? gFinder() : nullptr; }

}  // namespace bz
