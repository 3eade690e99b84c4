#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace cw {

// Lets the user stop a running update download. The download registers a
// handler; cancel() runs it once (at once when registered after a cancel).
class DownloadCancel {
 public:
  void cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    auto handlers = std::move(handlers_);
    handlers_.clear();
    for (auto& h : handlers) h();
  }
  bool isCancelled() const { return cancelled_; }
  void onCancel(std::function<void()> handler) {
    if (cancelled_) return handler();
    handlers_.push_back(std::move(handler));
  }

 private:
  bool cancelled_ = false;
  std::vector<std::function<void()>> handlers_;
};

using DownloadCancelToken = std::shared_ptr<DownloadCancel>;

}  // namespace cw
