#include "app/read_only_storage_note.h"

#include "common/injected.h"
#include "engine/errors.h"

namespace app {

void ReadOnlyStorageNote::Inject(engine::Container& container) {
    _storage = &container.Resolve<platform::StorageStatus>();
}

void ReadOnlyStorageNote::OnCreate() {
    auto* note = _note.Get();
    if (!note) throw engine::NullReferenceError("ReadOnlyStorageNote.note is not set");
    note->SetActive(Injected(_storage, "ReadOnlyStorageNote").DataDirectoryReadOnly());
}

}  // namespace app
