/*
 * Lays out one card charge as an inner widget that slides left over a strip in the error colour
 * with a delete icon. The constructor makes the texts once from a copy of the charge, so changed
 * data needs a new row. Press, move and release share pressed_, dragged_, pressX_ and offset_; a
 * release ends in open() for a tap, in askHide() for a long enough swipe, or in a slide back. Both
 * database writes check that the session is unlocked and run inside runReportingErrors, which gets
 * their failures.
 */
#include "features/credit_cards/ui/components/charge_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "base/errors.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/tx_leading_icon.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QColor kChargeRowRewardGreen(0x43, 0xA0, 0x47);
constexpr int kTwoLineHeight = 60;
constexpr int kThreeLineHeight = 84;
// A sideways move of up to 8 pixels still counts as a tap; from 9 on it is a drag.
constexpr int kChargeDragSlop = 8;

}  // namespace

// A flag without a wording here is shown as it stands, so a new kind of flag still gets a readable
// chip instead of an empty one.
QString ChargeSubscriptionChip::textFor(const QString& flag) {
  if (flag == QLatin1String("monthly")) return QStringLiteral("Recurring monthly");
  if (flag == QLatin1String("annual")) return QStringLiteral("Annual");
  if (flag == QLatin1String("quarterly")) return QStringLiteral("Quarterly");
  return flag;
}

ChargeSubscriptionChip::ChargeSubscriptionChip(const QString& flag, QWidget* parent) : QLabel(textFor(flag), parent) {
  setObjectName(QStringLiteral("chargeSubscriptionChip"));
  const ColorScheme& c = appColors();
  setTextRole(this, TextRole::LabelSmall);
  setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 1px 6px; }")
                    .arg(cssColor(c.onSecondaryContainer), cssColor(c.secondaryContainer)));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ChargeRow::ChargeRow(const CcChargeRow& charge, bool showCardName, std::optional<CreditCardWithStats> card,
                     QWidget* parent)
    : QWidget(parent), charge_(charge), showCardName_(showCardName), card_(std::move(card)) {
  setObjectName(QStringLiteral("ChargeRow"));
  setProperty("chargeId", charge.id);
  const ColorScheme& c = appColors();
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("chargeRowContent"));
  // The row paints the delete strip behind this widget, so it must fill its own background or the
  // strip would show through the texts during a swipe.
  content_->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(16, 8, 8, 8);
  row->setSpacing(12);
  TxLeadingIconSpec dot;
  // The dot takes the category's colour, else the card's, else the theme's primary: the inner call
  // works out the fallback for the outer one.
  dot.color = QColor::fromRgba(
      parseCategoryColor(charge.categoryColor, parseCategoryColor(charge.cardColor, c.primary.rgba())));
  row->addWidget(new TxLeadingIcon(dot), 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  auto* title = new QHBoxLayout;
  QLabel* merchant = makeLabel(charge.merchant, TextRole::BodyLarge);
  merchant->setObjectName(QStringLiteral("chargeMerchant"));
  merchant->setStyleSheet(QStringLiteral("font-weight: 500;"));
  title->addWidget(merchant, 1);
  QLabel* amount = makeLabel(formatCurrency(charge.amount), TextRole::BodyLarge);
  amount->setObjectName(QStringLiteral("chargeAmount"));
  amount->setStyleSheet(QStringLiteral("font-weight: 600;"));
  title->addWidget(amount);
  column->addLayout(title);
  QLabel* date = makeLabel(dateLine(), TextRole::BodySmall);
  date->setObjectName(QStringLiteral("chargeDateLine"));
  date->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  column->addWidget(date);
  if (charge.subscriptionFlag) {
    column->addWidget(new ChargeSubscriptionChip(*charge.subscriptionFlag));
    threeLine_ = true;
  }
  const std::optional<double> reward = charge.rewardEarned();
  // A missing reward and one under a cent get no line: 0.004 is left out, 0.01 is shown.
  if (reward && *reward >= kRewardShownFrom) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("rewardLine"));
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(new IconView(MaterialIcon::Star, 14, kChargeRowRewardGreen));
    QLabel* text = makeLabel(QStringLiteral("Earned ") + formatCurrency(*reward) + QStringLiteral(" back"),
                             TextRole::BodySmall);
    text->setObjectName(QStringLiteral("rewardText"));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kChargeRowRewardGreen)));
    h->addWidget(text);
    h->addStretch(1);
    column->addWidget(line);
    threeLine_ = true;
  }
  if (charge.notes && !charge.notes->isEmpty()) {
    auto* notes = new ElidedLabel(*charge.notes);
    notes->setObjectName(QStringLiteral("chargeNotes"));
    setTextRole(notes, TextRole::BodySmall);
    notes->setStyleSheet(QStringLiteral("font-style: italic;"));
    column->addWidget(notes);
    threeLine_ = true;
  }
  row->addLayout(column, 1);
  // Other states get no button, so markBilled_ stays null and markBilledButton() returns null for
  // them.
  if (charge.status == QLatin1String("pending")) {
    markBilled_ = makeIconButton(MaterialIcon::Receipt, QStringLiteral("Mark as billed"), true, c.primary);
    markBilled_->setObjectName(QStringLiteral("markBilled"));
    connect(markBilled_, &QToolButton::clicked, this, [this] { markBilled(); });
    row->addWidget(markBilled_, 0, Qt::AlignVCenter);
  }
  // Chip, reward and notes share one flag, so one of them or all three give the same minimum of
  // 84. Where the texts need more, sizeHint() gives the larger height.
  setMinimumHeight(threeLine_ ? kThreeLineHeight : kTwoLineHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Without a card there is no detail to open, so the row gets no hand cursor and Tab passes it
  // by.
  if (card_) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
}

void ChargeRow::open() {
  if (card_) showCcChargeDetail(this, charge_, *card_);
}

void ChargeRow::keyPressEvent(QKeyEvent* e) {
  const bool press = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
  // Enter on the number pad carries KeypadModifier, so that bit is masked out before asking for no
  // modifiers. With Ctrl or Shift held, or without a card, the key goes on to the base class.
  if (press && card_ && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A held key is swallowed after its first press, otherwise each repeat would open another
    // detail.
    if (!e->isAutoRepeat()) open();
    return;
  }
  QWidget::keyPressEvent(e);
}

// A pending charge with the card name shown reads as date, card name and "Pending" with dots
// between; a billed one without the name is just the date.
QString ChargeRow::dateLine() const {
  QStringList parts{formatDate(charge_.chargeDate)};
  if (showCardName_) parts << charge_.cardName;
  if (charge_.status == QLatin1String("pending")) parts << QStringLiteral("Pending");
  return parts.join(QStringLiteral("  ·  "));
}

void ChargeRow::markBilled() {
  runReportingErrors(this, QStringLiteral("Error updating charge"), [this] {
    // Thrown inside the lambda, so a locked session is reported in the same way as a failed write.
    if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The database is locked."));
    creditCardsDao(AppSession::current()->database()).markAsBilled(charge_.id);
  });
}

ModalOverlay* ChargeRow::askHide() {
  AlertSpec spec;
  spec.title = QStringLiteral("Hide Charge?");
  spec.content = makeWrappedLabel(QStringLiteral("Hide \"") + charge_.merchant + QStringLiteral("\" (") +
                                      formatCurrency(charge_.amount) + QStringLiteral(")?"),
                                  TextRole::BodyMedium);
  spec.content->setObjectName(QStringLiteral("hideQuestion"));
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("cancelHide")},
                  {QStringLiteral("Hide"), ButtonVariant::DangerText, true, QStringLiteral("confirmHide")}};
  // The answer may come after the list has dropped this row. The guarded pointer tells that, and
  // the id is copied so that the write needs nothing from the row.
  QPointer<ChargeRow> self(this);
  const QString id = charge_.id;
  return showYesNoDialog(this, spec, [self, id](bool yes) {
    if (!self) return;
    if (!yes) {
      self->setOffset(0);  // the line returns
      return;
    }
    // The row disappears before the write runs, so errors are reported on the window, which is
    // still visible.
    self->hide();
    runReportingErrors(self->window(), QStringLiteral("Error hiding charge"), [id] {
      if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The database is locked."));
      creditCardsDao(AppSession::current()->database()).hideCharge(id);
    });
  });
}

void ChargeRow::setOffset(int offset) {
  // Drags to the right are cut off at 0, so offset_ is 0 or negative; paintEvent() and the release
  // test rely on that sign.
  offset_ = std::min(0, offset);
  content_->move(offset_, 0);
  update();
}

void ChargeRow::mousePressEvent(QMouseEvent* e) {
  // Other buttons keep the default handling and leave pressed_ false, so the moves and the release
  // that follow them are passed on too.
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  pressed_ = true;
  dragged_ = false;
  pressX_ = static_cast<int>(e->position().x());
  e->accept();
}

void ChargeRow::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_) return QWidget::mouseMoveEvent(e);
  // Measured in the row's own coordinates. The row stays put while content_ moves, so the shift
  // doesn't feed back into the distance.
  const int dx = static_cast<int>(e->position().x()) - pressX_;
  // Once set, this holds until the next press: dragging out and back to the start is not a tap.
  if (std::abs(dx) > kChargeDragSlop) dragged_ = true;
  // Only a swipe towards the start moves the line.
  if (dragged_) setOffset(dx);
}

void ChargeRow::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_) return QWidget::mouseReleaseEvent(e);
  pressed_ = false;
  if (!dragged_) {
    // A press that is let go outside the row opens nothing.
    if (rect().contains(e->position().toPoint())) open();
    return;
  }
  // With a width of 400 the limit is 140: a swipe of 150 asks, one of 130 slides back.
  if (-offset_ >= width() * kSwipeShare) {
    // The line is parked fully out of view while the question is open; a "no" brings it back
    // through setOffset(0).
    setOffset(-width());
    askHide();
  } else {
    setOffset(0);
  }
}

void ChargeRow::paintEvent(QPaintEvent*) {
  // At rest content_ covers the whole row, so there is nothing to paint behind it.
  if (offset_ >= 0) return;
  QPainter p(this);
  p.fillRect(rect(), appColors().error);
  // The icon is 24 wide and ends 20 from the right edge, the side a left swipe uncovers. In a row
  // of 400 by 60 it sits at x 356, y 18.
  const QRect iconBox(width() - 44, (height() - 24) / 2, 24, 24);
  p.drawPixmap(iconBox, materialIcon(MaterialIcon::Delete, appColors().onError).pixmap(24, 24));
}

QSize ChargeRow::sizeHint() const {
  const QSize hint = content_->sizeHint();
  // The vertical policy is Fixed, so this height is the one a layout gives the row.
  return {hint.width(), std::max(hint.height(), minimumHeight())};
}

void ChargeRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // content_ is in no layout, so it is sized by hand here, and the current offset is kept so that
  // a resize during a swipe doesn't make the line jump.
  content_->setGeometry(offset_, 0, width(), height());
}

}  // namespace cw
