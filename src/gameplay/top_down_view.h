#pragma once

#include <memory>
#include <vector>

#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui/ui_fwd.h"

namespace app {

class MapShape;

// Draws the world from above on its interface rectangle: one marker per MapShape (world x to
// the right, z upwards), the sun along the top edge and the background lit by the first light:
// full day when it points straight down, dusk at the horizon, night when it points up.
// A marker whose object's animation controller fired a trigger swells for a moment. Labels are
// light text on a dark plate, readable on the lit map, the night one and every marker; one
// that would cover another label moves above, beside or further from its marker.
class TopDownView : public engine::Component {
  public:
    // Interface units per world unit.
    float unitsPerWorldUnit = 60.0f;
    engine::Color dayColor{0.80f, 0.72f, 0.52f, 1.0f};
    engine::Color nightColor{0.16f, 0.18f, 0.28f, 1.0f};
    int labelSize = 26;
    engine::Color labelColor{0.96f, 0.96f, 0.96f, 1.0f};
    engine::Color labelPlateColor{0.07f, 0.08f, 0.11f, 0.78f};

    void OnFrame() override;

    std::size_t MarkerCount() const { return _markers.size(); }

    static void Describe(engine::TypeDescription<TopDownView>& d);

  private:
    struct Marker {
        std::weak_ptr<engine::Component> shape;
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::Image> image;
        engine::Ref<engine::RectTransform> plate;
        engine::Ref<engine::Text> label;
        int order = 0;
        double flashUntil = -1;
    };
    void Sync(const std::vector<MapShape*>& shapes);
    Marker MakeMarker(MapShape& shape);
    void Place(Marker& marker, MapShape& shape, double now);
    // Every label beside its marker, none over another.
    void LayOutLabels();

    std::vector<Marker> _markers;
};

}  // namespace app
