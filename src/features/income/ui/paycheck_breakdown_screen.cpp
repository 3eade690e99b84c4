/*
 * Shows, after a paycheck is logged, what falls due before the next pay date and how much of the
 * amount is left. showPaycheckBreakdownDialog puts the dialog in an overlay with a spinner and
 * starts load() from the event loop. load() then ends in showItems() or showFailure(), both of
 * which replace the content between the fixed title and footer. The span and amount are set at
 * construction, and the overlay's finished signal tells the caller that it has closed.
 */
#include "features/income/ui/paycheck_breakdown_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/schedule/schedule_dates.h"
#include "base/errors.h"
#include "features/income/paycheck_breakdown_logic.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/fitting_scroll_area.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The switch has no default, so compilers that check enum switches can warn when a new type lacks
// an icon. The return after it covers a value outside the enum.
MaterialIcon iconFor(BreakdownItemType type) {
  switch (type) {
    case BreakdownItemType::ccCharge: return MaterialIcon::CreditCard;
    case BreakdownItemType::recurringBill: return MaterialIcon::Repeat;
    case BreakdownItemType::subscription: return MaterialIcon::Subscriptions;
    case BreakdownItemType::scheduledTransfer: return MaterialIcon::SwapHoriz;
  }
  return MaterialIcon::Receipt;
}

QWidget* makeDueChip(qint64 dueMs) {
  // The colour depends on how the due date lies to today's date, taken from the app's clock at the
  // moment the chip is built. It is not refreshed while the dialog stays open.
  const QColor color = QColor::fromRgba(breakdownDueColor(dueMs, QDateTime::fromMSecsSinceEpoch(nowMs()).date()));
  auto* chip = makeLabel(formatDate(dueMs), TextRole::LabelSmall);
  chip->setObjectName(QStringLiteral("dueChip"));
  QColor fill = color, border = color;
  // One colour serves three parts: full for the text, about 10% opaque (25 of 255) for the fill
  // and about 31% (80 of 255) for the border.
  fill.setAlpha(25);
  border.setAlpha(80);
  // HexArgb is needed because the default name() leaves out the alpha, which would turn the fill
  // and border solid and hide the text.
  chip->setStyleSheet(QStringLiteral("QLabel#dueChip { color: %1; background: %2; border: 1px solid %3; "
                                     "border-radius: 8px; padding: 2px 8px; }")
                          .arg(color.name(QColor::HexArgb), fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
  // Kept as a property too, so the colour can be read without parsing the style sheet.
  chip->setProperty("dueColor", color);
  return chip;
}

QWidget* makeDeductionRow(const BreakdownItem& item) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("breakdownRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 6, 0, 6);
  h->setSpacing(12);
  h->addWidget(new IconView(iconFor(item.type), 20, appColors().onSurfaceVariant));
  auto* label = new ElidedLabel(item.label);
  setTextRole(label, TextRole::BodyMedium);
  // The label takes the spare width and is the part that gets shortened, so a long name does not
  // push out the date and the amount.
  h->addWidget(label, 1);
  h->addWidget(makeDueChip(item.dueMs));
  auto* amount = makeLabel(formatCurrency(item.amount), TextRole::BodyMedium);
  amount->setStyleSheet(QStringLiteral("font-weight: 600;"));
  h->addWidget(amount);
  return row;
}

}  // namespace

// Builds the frame and a spinner but reads nothing; load() has to be called separately. Only
// content_ is replaced later, so Close and Go to Dashboard are there during loading and after a
// failure as well.
PaycheckBreakdownDialog::PaycheckBreakdownDialog(const PaySpan& span, double amount, QWidget* parent)
    : QWidget(parent), span_(span), amount_(amount) {
  setObjectName(QStringLiteral("PaycheckBreakdownDialog"));
  setMaximumWidth(480);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* title = new QHBoxLayout;
  title->setContentsMargins(24, 16, 12, 12);
  auto* heading = makeLabel(QStringLiteral("Where Did My Paycheck Go?"), TextRole::TitleLarge);
  heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
  title->addWidget(heading, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("closeBreakdown"));
  connect(close, &QToolButton::clicked, this, [this] {
    // Outside an overlay there is nothing to finish, and the click does nothing.
    if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish();
  });
  title->addWidget(close);
  column->addLayout(title);
  column->addWidget(makeDivider());

  auto* body = new QWidget;
  content_ = new QVBoxLayout(body);
  content_->setContentsMargins(24, 16, 24, 16);
  content_->setSpacing(8);
  auto* loading = new QWidget;
  loading->setObjectName(QStringLiteral("breakdownLoading"));
  loading->setFixedHeight(120);
  auto* l = new QHBoxLayout(loading);
  l->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  content_->addWidget(loading);
  // The dialog grows to its rows and scrolls only once the window is too short.
  column->addWidget(makeFittingScrollArea(body), 1);

  column->addWidget(makeDivider());
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(24, 12, 24, 16);
  QPushButton* dashboard = makeButton(QStringLiteral("Go to Dashboard"), ButtonVariant::Filled);
  dashboard->setObjectName(QStringLiteral("goToDashboard"));
  dashboard->setIcon(materialIcon(MaterialIcon::Dashboard, appColors().onPrimary));
  connect(dashboard, &QPushButton::clicked, this, [this] {
    if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish();
    // The predicate accepts no entry, so the popping is not stopped at a page on the way. The
    // overlay is finished first, and from then on this handler uses no member of the dialog.
    if (AppNavigator* nav = AppNavigator::root()) nav->popUntil([](const AppNavigator::Entry&) { return false; });
  });
  footer->addWidget(dashboard, 1);
  column->addLayout(footer);
}

void PaycheckBreakdownDialog::load() {
  try {
    // Being locked is raised as an error so that it takes the same path as a failed query: it is
    // logged and its text is shown in place of the spinner.
    if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The app is locked"));
    showItems(incomeDao(AppSession::current()->database()).getPaycheckBreakdown(span_));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading paycheck breakdown"), e);
    showFailure(QString::fromUtf8(e.what()));
  }
}

// Replaces the spinner with the amount, the period and the rows. span_.end is the next pay date
// itself and lies outside the period, so an end of 15 June reads as "through" 14 June.
void PaycheckBreakdownDialog::showItems(const std::vector<BreakdownItem>& items) {
  loading_ = false;
  clearLayoutLater(content_);
  const ColorScheme& c = appColors();

  auto* header = new QFrame;
  header->setObjectName(QStringLiteral("breakdownHeader"));
  header->setStyleSheet(QStringLiteral("QFrame#breakdownHeader { background: %1; border-radius: 12px; } "
                                       "QFrame#breakdownHeader QLabel { color: %2; }")
                            .arg(cssColor(c.primaryContainer), cssColor(c.onPrimaryContainer)));
  auto* h = new QVBoxLayout(header);
  h->setContentsMargins(16, 12, 16, 12);
  h->setSpacing(4);
  h->addWidget(makeLabel(QStringLiteral("Paycheck logged"), TextRole::LabelMedium));
  auto* amount = makeLabel(formatCurrency(amount_), TextRole::HeadlineSmall);
  amount->setObjectName(QStringLiteral("breakdownAmount"));
  amount->setStyleSheet(QStringLiteral("font-weight: bold;"));
  h->addWidget(amount);
  // The span's last day: the next pay date is the next paycheck's.
  auto* through = makeWrappedLabel(QStringLiteral("Looking at commitments through ") +
                                       formatDate(localMidnight(span_.end.addDays(-1)).toMSecsSinceEpoch()),
                                   TextRole::BodySmall);
  through->setObjectName(QStringLiteral("breakdownThrough"));
  h->addWidget(through);
  content_->addWidget(header);
  content_->addSpacing(8);

  // With nothing due there is no subtraction to show. The whole amount is reported as available,
  // and the early return skips the rows and the total.
  if (items.empty()) {
    content_->addWidget(new IconView(MaterialIcon::CheckCircle, 40, c.primary), 0, Qt::AlignHCenter);
    auto* none = makeWrappedLabel(QStringLiteral("Nothing scheduled before your next expected pay date."), TextRole::BodyMedium);
    none->setObjectName(QStringLiteral("breakdownEmpty"));
    none->setAlignment(Qt::AlignCenter);
    content_->addWidget(none);
    auto* full = makeWrappedLabel(QStringLiteral("Your full ") + formatCurrency(amount_) + QStringLiteral(" is available."),
                                  TextRole::BodyMedium);
    full->setObjectName(QStringLiteral("breakdownFull"));
    full->setAlignment(Qt::AlignCenter);
    full->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(c.primary)));
    content_->addWidget(full);
    return;
  }

  auto* caption = makeLabel(QStringLiteral("COMING OUT BEFORE NEXT PAY"), TextRole::LabelSmall, true);
  caption->setStyleSheet(QStringLiteral("font-weight: bold; letter-spacing: 1px;"));
  content_->addWidget(caption);
  // The rows appear in the order the query returned them; nothing is sorted here.
  for (const auto& item : items) content_->addWidget(makeDeductionRow(item));
  content_->addWidget(makeDivider());
  const double remaining = breakdownRemaining(amount_, items);
  auto* last = new QHBoxLayout;
  auto* left = makeLabel(QStringLiteral("Genuinely Available"), TextRole::BodyLarge);
  left->setStyleSheet(QStringLiteral("font-weight: bold;"));
  last->addWidget(left, 1);
  auto* right = makeLabel(formatCurrency(remaining), TextRole::BodyLarge);
  right->setObjectName(QStringLiteral("breakdownRemaining"));
  // Exactly zero still counts as covered and keeps the primary colour. Only a negative rest, such
  // as -50 when the items exceed the paycheck, takes the error colour.
  const QColor color = remaining >= 0 ? c.primary : c.error;
  right->setProperty("amountColor", color);
  right->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(color)));
  last->addWidget(right);
  content_->addLayout(last);
}

// Clears content_ just as showItems() does, so the message takes the spinner's place and loading_
// ends on this path too.
void PaycheckBreakdownDialog::showFailure(const QString& message) {
  loading_ = false;
  clearLayoutLater(content_);
  auto* line = makeWrappedLabel(QStringLiteral("Couldn't load what falls due: ") + message, TextRole::BodyMedium);
  line->setObjectName(QStringLiteral("breakdownError"));
  line->setProperty("errorText", true);
  content_->addWidget(line);
}

ModalOverlay* showPaycheckBreakdownDialog(QWidget* context, const PaySpan& span, double amount,
                                          std::function<void()> onClosed) {
  auto* dialog = new PaycheckBreakdownDialog(span, amount);
  OverlayOptions options;
  // A click beside the dialog does not close it; leaving goes through its buttons.
  options.barrierDismissible = false;
  options.maxWidth = 480;
  options.minWidth = 280;
  options.verticalMargin = 64;
  // Caps the dialog at 82% of the window height, rounded down, so a window 905 high allows 742.
  // Longer lists then scroll inside the dialog. The height is measured once, at opening, and
  // without a context no cap is set.
  if (QWidget* window = context ? context->window() : nullptr) dialog->setMaximumHeight(int(window->height() * 0.82));
  ModalOverlay* overlay = ModalOverlay::open(context, dialog, options);
  QPointer<PaycheckBreakdownDialog> guard(dialog);
  // Loaded once the dialog has been drawn; a late result is dropped.
  QTimer::singleShot(0, dialog, [guard] {
    if (guard) guard->load();
  });
  // Both buttons end the overlay through finish(), so this one connection serves either way out.
  // The callback is captured by value because it runs after this function has returned.
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [onClosed](const QVariant&) {
    // The callback is optional, and calling an empty std::function would throw.
    if (onClosed) onClosed();
  });
  return overlay;
}

}  // namespace cw
