#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/web/web_reason_texts.h"
#include "platform/web/web_request.h"

namespace platform {

struct WebRequestOptions {
    // 0 means no limit on the whole transfer.
    std::chrono::milliseconds timeout{0};
    std::chrono::milliseconds connectTimeout{30000};
    // A transfer that receives nothing for this long ends with "Request timeout".
    std::chrono::milliseconds stallTimeout{60000};
    // Local copies move this much per step; an abort is seen between steps.
    std::size_t localChunkBytes = 8u << 20;
};

// Local locations (a path, absolute or inside the asset folder, or file://) are copied with
// the kernel's file-to-file copy; http(s) goes through libcurl, set up on first use.
class DesktopWebRequestFactory : public WebRequestFactory {
  public:
    explicit DesktopWebRequestFactory(std::string assetsDir, WebRequestOptions options = {});
    std::unique_ptr<WebRequest> CreateGet(const std::string& location) override;

  private:
    std::string assetsDir_;
    WebRequestOptions options_;
};

}  // namespace platform
