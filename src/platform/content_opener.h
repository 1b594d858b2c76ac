#pragma once

#include <memory>
#include <string>

namespace platform {

enum class ContentOpenState {
    InProgress,
    Opened,       // the desktop's handler has the file
    FileMissing,  // nothing at the path; no handler was asked
    NoHandler,    // nothing on this machine opens files of this type
    Failed,       // anything else; Error() says what
};

const char* ContentOpenStateName(ContentOpenState state);

// One hand-over of a file or folder to the desktop. Polled from the main thread: the
// state moves from InProgress to one of the others once and then stays.
class ContentOpening {
  public:
    virtual ~ContentOpening() = default;
    virtual ContentOpenState State() = 0;
    // Empty unless the state is Failed or NoHandler.
    virtual std::string Error() const = 0;
};

// Hands files to the handlers of the desktop the app runs on (the phone build hands them
// to the host game instead).
class ContentOpener {
  public:
    virtual ~ContentOpener() = default;
    // Opens the file at the absolute `path` with the desktop's handler for its type.
    virtual std::unique_ptr<ContentOpening> Open(const std::string& path) = 0;
    // Opens the folder that holds the file at the absolute `path`.
    virtual std::unique_ptr<ContentOpening> ShowInFolder(const std::string& path) = 0;
    // Puts the text on the clipboard; false when the desktop refused it.
    virtual bool CopyText(const std::string& text) = 0;
};

}  // namespace platform
