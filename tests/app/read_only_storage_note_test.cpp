/*
 * Checks that the note object is active exactly when storage reports a read-only folder, and that
 * a missing reference is reported by component name.
 */
#include "app/read_only_storage_note.h"

#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace app::testing {
namespace {

TEST_F(ShellTest, TheReadOnlyNoteShowsOnlyOnAReadOnlyDataFolder) {
    Write("templates/note.json", R"({"name": "Menu", "rect": {},
        "components": [{"type": "ReadOnlyStorageNote", "note": "Note"}],
        "children": [{"name": "Note", "rect": {}}]})");
    // The last false follows a true, so a result remembered from the read-only pass would show.
    for (const bool readOnly : {false, true, false}) {
        SCOPED_TRACE(readOnly);
        storage.readOnly = readOnly;
        auto& menu = Create("note.json");
        Frame();
        EXPECT_EQ(menu.Find("Note")->ActiveSelf(), readOnly);
        Scene().Destroy(menu);
        Frame();
    }
}

TEST_F(ShellTest, AReadOnlyNoteWithoutItsObjectFailsByName) {
    Write("templates/note.json",
          R"({"name": "Menu", "rect": {}, "components": [{"type": "ReadOnlyStorageNote"}]})");
    // Create returns normally; the failure appears only in the log.
    Create("note.json");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Exception, "ReadOnlyStorageNote"));
}

}  // namespace
}  // namespace app::testing
