/*
 * Registers the marker component together with its `ignore` field.
 */
#include "platform/nav/nav_mesh_source.h"

#include "platform/core/registry.h"

namespace bz {

BZ_COMPONENT(NavMeshSource) { t.field("ignore", &NavMeshSource::ignore); }

}  // namespace bz
