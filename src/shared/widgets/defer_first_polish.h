#pragma once

namespace cw {

// While one lives (on the window's thread), repolish leaves alone the widgets
// that were never polished and have no parent yet: their first polish, when
// placed or shown, reads the same properties. For builders that make many
// labels apart and place them at once; nothing may read a style-sheet colour
// or margin of such a widget before it is placed.
class DeferFirstPolish {
 public:
  DeferFirstPolish();
  ~DeferFirstPolish();
  DeferFirstPolish(const DeferFirstPolish&) = delete;
  DeferFirstPolish& operator=(const DeferFirstPolish&) = delete;
};

}  // namespace cw
