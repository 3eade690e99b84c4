#pragma once

namespace cw {

// While one lives (on the window's thread), repolish leaves alone the widgets
// that were never polished and have no parent yet: their first polish, when
// placed or shown, reads the same properties. For builders that make many
// labels apart and place them at once. What the put-off polish would have
// fixed stays fixed: a font or palette set on such a widget afterwards is
// dropped, as the sheet style's next polish drops it. Nothing may read a
// style-sheet colour or margin of such a widget before it is placed, nor set
// a palette on one that the sheet styles before the builder ends.
class DeferFirstPolish {
 public:
  DeferFirstPolish();
  ~DeferFirstPolish();
  DeferFirstPolish(const DeferFirstPolish&) = delete;
  DeferFirstPolish& operator=(const DeferFirstPolish&) = delete;
};

}  // namespace cw
