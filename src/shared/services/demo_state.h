#pragma once

namespace cw {

// The shared demo-mode state. The guided tour is not built yet, so the flag
// stays false unless a caller sets it.
class DemoState {
 public:
  static DemoState& instance() {
    static DemoState state;
    return state;
  }
  bool tourActive() const { return tourActive_; }
  void setTourActive(bool active) { tourActive_ = active; }

 private:
  bool tourActive_ = false;
};

}  // namespace cw
