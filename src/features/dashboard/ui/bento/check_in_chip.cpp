/*
 * Shows today's check-in as a small rounded button and opens the whole tile over the window when
 * clicked. load() reads the day's steps from the database and feeds the ring, the label and the
 * chip's own visibility, so the chip stays away until a load finds at least one step. open() puts
 * a new DailyCheckInTile into a popover or a bottom sheet, by the window's width. When that
 * overlay finishes, the chip loads again and then emits closed(), so a listener runs after the
 * reload.
 */
#include "features/dashboard/ui/bento/check_in_chip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/error_logger.h"
#include "features/dashboard/ui/bento/daily_check_in_tile.h"
#include "shared/widgets/layout_show.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
// Room for the longest step title ("Check-in · Update bank balances" took
// more than 260); a longer one elides with its whole text on hover.
constexpr int kChipLabelMaxWidth = 340;
}  // namespace

CheckInChip::CheckInChip(AppDatabase& db, bool showLabel, QWidget* parent)
    : QAbstractButton(parent), db_(db), showLabel_(showLabel) {
  setObjectName(QStringLiteral("CheckInChip"));
  setToolTip(QStringLiteral("Daily check-in"));
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, showLabel ? 12 : 4, 4);
  row->setSpacing(8);
  ring_ = new CheckInRing(28, 3, 0, 0);
  // Mouse events pass through the ring, and through the label below, to the button itself;
  // otherwise a click on either child would not count as a click on the chip.
  ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(ring_);
  label_ = new ElidedLabel;
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  label_->setMaximumWidth(kChipLabelMaxWidth);
  setTextRole(label_, TextRole::LabelLarge);
  row->addWidget(label_, 1);
  label_->setVisible(showLabel);
  connect(this, &QAbstractButton::clicked, this, &CheckInChip::open);
  setVisible(false);  // no space until something is loaded
  load();
}

QString CheckInChip::labelText() const { return label_->text(); }

// A failed read is logged and leaves the ring, the label and the visibility as they were, so after
// a failed first load the chip stays hidden.
void CheckInChip::load() {
  try {
    today_ = CheckupProvider::loadToday(db_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Daily check-in chip"), e);
    return;
  }
  const int total = static_cast<int>(today_->steps.size());
  ring_->setCounts(today_->doneCount(), total);
  const std::optional<CheckupStep> next = today_->next();
  label_->setText(next ? QStringLiteral("Check-in · ") + next->title : QStringLiteral("Check-in done ✓"));
  setVisibleInPlace(this, total > 0);
  updateGeometry();
}

QSize CheckInChip::sizeHint() const {
  if (!today_ || today_->steps.empty()) return {0, 0};
  // Adds up the row's margins, ring and spacing: 36 without the label; a label of 200 gives 36 + 8
  // + 200 + 8 = 252, and a label at its limit of 340 gives 392.
  int w = 4 + 28 + 4;
  // The label's own measure, in its styled font.
  if (showLabel_) w += 8 + std::min(kChipLabelMaxWidth, label_->sizeHint().width()) + 8;
  return {w, 36};
}

void CheckInChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(appColors().outlineVariant, 1));
  p.setBrush(appColors().secondaryContainer);
  // Half a pixel in on each side, so the one-pixel outline falls inside the widget; a radius of
  // half the height makes round ends.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

void CheckInChip::open() {
  QWidget* window = this->window();
  auto* tile = new DailyCheckInTile(db_);
  auto* holder = new QWidget;
  auto* col = new QVBoxLayout(holder);
  ModalOverlay* overlay = nullptr;
  if (window->width() >= kPopoverWidth) {
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(makeScrollArea(tile));
    // The popover is placed against the chip's rectangle in window coordinates, hence the mapping.
    const QRect anchor(mapTo(window, QPoint(0, 0)), size());
    overlay = ModalOverlay::open(this, holder, OverlayOptions::anchoredTo(anchor, 420));
  } else {
    col->setContentsMargins(12, 8, 12, 16);
    col->setSpacing(8);
    col->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
    col->addWidget(makeScrollArea(tile), 1);
    overlay = ModalOverlay::open(this, holder, OverlayOptions::bottomSheet());
  }
  QPointer<CheckInChip> self(this);
  connect(overlay, &ModalOverlay::finished, this, [self] {
    if (!self) return;
    self->load();
    Q_EMIT self->closed();
  });
}

}  // namespace cw
