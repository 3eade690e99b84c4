/*
 * Shows a row of checkable buttons whose checks follow the owner, not the press. A click on a
 * value other than the selected one only emits chosen(); the look changes when the owner answers
 * with setSelected(). Segments and buttons sit in two vectors with matching indexes, which
 * setSelected() and button() rely on.
 */
#include "shared/widgets/segmented_button.h"

#include <QHBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

// Segments are owner-driven: a press never flips the check by itself.
class SegmentPush : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  // Qt calls this on a click to toggle a checkable button; left empty, the check moves only
  // through setChecked().
  void nextCheckState() override {}
};

}  // namespace

SegmentedButton::SegmentedButton(std::vector<Segment> segments, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const size_t n = segments_.size();
  for (size_t i = 0; i < n; ++i) {
    const Segment& s = segments_[i];
    auto* b = new SegmentPush(literalAmpersands(s.label));
    b->setObjectName(QStringLiteral("segment_") + s.value);
    // One of several choices: a radio button to a reader, not a check box.
    setAccessibleRole(b, QAccessible::RadioButton);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("segmented", true);
    // Three segments give first, middle, last; a lone one counts as last.
    b->setProperty("segment", n == 1 ? QStringLiteral("last") : i == 0 ? QStringLiteral("first")
                                                             : i + 1 == n ? QStringLiteral("last")
                                                                          : QStringLiteral("middle"));
    if (s.icon) {
      b->setIcon(materialIcon(*s.icon, appColors().onSurface));
      b->setIconSize(QSize(18, 18));
    }
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // selected_ is read at press time, so pressing the current segment again stays silent.
    connect(b, &QPushButton::clicked, this, [this, value = s.value] {
      if (value != selected_) Q_EMIT chosen(value);
    });
    row->addWidget(b);
    buttons_.push_back(b);
  }
}

void SegmentedButton::setSelected(const QString& value) {
  // A value that matches no segment unchecks them all, yet selected() still returns it.
  selected_ = value;
  for (size_t i = 0; i < segments_.size(); ++i) buttons_[i]->setChecked(segments_[i].value == value);
}

QPushButton* SegmentedButton::button(const QString& value) const {
  for (size_t i = 0; i < segments_.size(); ++i) {
    if (segments_[i].value == value) return buttons_[i];
  }
  return nullptr;
}

}  // namespace cw
