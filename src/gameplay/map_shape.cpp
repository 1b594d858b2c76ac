/*
 * Binds the shape's field names to its members; the component only carries values and draws
 * nothing itself.
 */
#include "gameplay/map_shape.h"

#include "engine/type_registry.h"

namespace app {

void MapShape::Describe(engine::TypeDescription<MapShape>& d) {
    d.Field("color", &MapShape::color)
        .Field("size", &MapShape::size)
        .Field("round", &MapShape::round)
        .Field("label", &MapShape::label)
        .Field("order", &MapShape::order);
}

}  // namespace app
