/*
 * Tests whether a point lies within a radius of a centre.
 */
#include "gameplay/mining_area_restriction.h"

#include <glm/geometric.hpp>

#include "engine/type_registry.h"

namespace app {

void MiningAreaRestriction::Describe(engine::TypeDescription<MiningAreaRestriction>& d) {
    d.Field("center", &MiningAreaRestriction::center)
        .Field("radius", &MiningAreaRestriction::radius);
}

bool MiningAreaRestriction::IsWithinArea(glm::vec3 position) const {
    // Height counts too: 3 across and 4 up is a distance of 5.
    return glm::distance(center, position) <= radius;
}

}  // namespace app
