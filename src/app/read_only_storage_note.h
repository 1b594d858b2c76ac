#pragma once

#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"
#include "platform/storage_status.h"

namespace app {

// Shows its note only when the data folder is read-only, so that failing installs and
// unsaved settings do not come as a surprise.
class ReadOnlyStorageNote : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

    static void Describe(engine::TypeDescription<ReadOnlyStorageNote>& d) {
        d.Field("note", &ReadOnlyStorageNote::_note);
    }

  private:
    engine::Ref<engine::SceneObject> _note;
    platform::StorageStatus* _storage = nullptr;
};

}  // namespace app
