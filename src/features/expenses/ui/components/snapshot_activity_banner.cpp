/*
 * Shows how an account's balance stands against its last snapshot, as a status dot, a balance chip
 * and a banner. The base view watches the account's summary and balance terms in the database,
 * keeps the latest of each and asks for a rebuild after every change. The banner then hides
 * itself, updates its check line or replaces its compact row, depending on the summary and its
 * compact flag. The dot and the chip are built from one summary and do not follow later changes.
 */
#include "features/expenses/ui/components/snapshot_activity_banner.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/ui/components/snapshot_check_line.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/layout_show.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Takes the local date from the app's clock function, the same source the post prompt uses for
// today.
QDate bannerToday() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }

// The colour is joined straight onto the label's existing style text, so that text must be empty
// or bare declarations ending in a semicolon.
QLabel* colouredLabel(const QString& text, TextRole role, const QColor& colour, bool bold = false) {
  QLabel* l = bold ? makeBoldLabel(text, role) : makeLabel(text, role);
  // Added to the bold label's own rule, which replacing would drop.
  l->setStyleSheet(l->styleSheet() + QStringLiteral("color: %1;").arg(cssColor(colour)));
  return l;
}

}  // namespace

// Gives the dot colour, the label and the text colour of a status. The two waiting states share
// the same orange pair, so only their labels can tell them apart. The orange and green pairs are
// fixed, while the error colour comes from the current theme.
SnapshotStatusLook snapshotStatusLook(SnapshotStatusKind kind) {
  const ColorScheme& c = appColors();
  switch (kind) {
    case SnapshotStatusKind::awaitingNext:
    case SnapshotStatusKind::needsUpdate:
      return {QColor(0xFFFF9800), snapshotStatusLabel(kind), QColor(0xFFF57C00)};
    case SnapshotStatusKind::reconciled:
      return {QColor(0xFF4CAF50), snapshotStatusLabel(kind), QColor(0xFF388E3C)};
    case SnapshotStatusKind::discrepancy:
      // Leaves the switch for the final return, which also covers a value outside the enum. With
      // no default case, compilers can warn when a new kind is left out.
      break;
  }
  return {c.error, snapshotStatusLabel(kind), c.error};
}

// The kind is worked out once, against today's date. A dot that stays on screen past midnight
// keeps its old status until a new one is built.
SnapshotStatusDot::SnapshotStatusDot(const AccountSnapshotSummary& summary, QWidget* parent)
    : QWidget(parent), kind_(snapshotStatusKind(summary, bannerToday())) {
  setObjectName(QStringLiteral("SnapshotStatusDot"));
  const SnapshotStatusLook look = snapshotStatusLook(kind_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* dot = new QLabel;
  dot->setPixmap(colorDotIcon(look.color, 10).pixmap(10, 10));
  row->addWidget(dot, 0, Qt::AlignVCenter);
  label_ = colouredLabel(look.label, TextRole::LabelSmall, look.textColor);
  row->addWidget(label_);
  // Maximum makes the size hint the upper limit, so a layout with room to spare does not stretch
  // the dot and its label.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

QString SnapshotStatusDot::label() const { return label_->text(); }

// Stacks a bold value over a muted label and, when not empty, a second muted line. The zone has no
// parent yet, so the caller must add it to a layout. Without a value colour the normal text colour
// is used.
QWidget* makeSnapshotZone(const QString& value, const QString& label, const QString& subLabel,
                          std::optional<QColor> valueColor) {
  const ColorScheme& c = appColors();
  auto* zone = new QWidget;
  zone->setObjectName(QStringLiteral("snapshotZone"));
  auto* v = new QVBoxLayout(zone);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QLabel* valueLabel = colouredLabel(value, TextRole::LabelMedium, valueColor.value_or(c.onSurface), true);
  // zoneValues() finds the value labels by this name, so both places must change together.
  valueLabel->setObjectName(QStringLiteral("snapshotZoneValue"));
  v->addWidget(valueLabel);
  v->addSpacing(2);
  v->addWidget(colouredLabel(label, TextRole::LabelSmall, c.outline));
  if (!subLabel.isEmpty()) v->addWidget(colouredLabel(subLabel, TextRole::LabelSmall, c.outline));
  return zone;
}

// Shows the balance and date of the last snapshot, without its status.
SnapshotStatusChip::SnapshotStatusChip(const AccountSnapshotSummary& summary, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SnapshotStatusChip"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(makeSnapshotZone(formatCurrency(summary.snapshotBalance), QStringLiteral("last snapshot"),
                                formatDate(summary.snapshotDateMs)));
}

// Without a current session neither watch starts and the summary stays empty. The two watches
// report separately, so a rebuild can run when only one value has arrived. A failed read is only
// logged, and the values already held stay in place.
AccountSummaryView::AccountSummaryView(QString accountId, QWidget* parent)
    : QWidget(parent), accountId_(std::move(accountId)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  if (AppSession* session = AppSession::current())
    watch_ = dashboardAccountTx(session->database())
                 .watchSnapshotSummary(
                     accountId_,
                     [this](const AccountSnapshotSummary& s) {
                       summary_ = s;
                       rebuild();
                     },
                     [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading balance"), e); });
  if (AppSession* session = AppSession::current())
    termsWatch_ = balanceDao(session->database())
                      .watchBalanceTerms(
                          accountId_,
                          [this](const std::optional<AccountBalanceTerms>& t) {
                            terms_ = t;
                            rebuild();
                          },
                          [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading balance"), e); });
}

SnapshotActivityBanner::SnapshotActivityBanner(QString accountId, bool compact, QWidget* parent)
    : AccountSummaryView(std::move(accountId), parent), compact_(compact) {
  setObjectName(QStringLiteral("SnapshotActivityBanner"));
  // Sets the first state without waiting for the watches: with no summary yet, the banner hides
  // itself.
  rebuild();
}

// Empty while the banner is hidden and also in the full form, as only the compact row sets a kind.
std::optional<SnapshotStatusKind> SnapshotActivityBanner::statusKind() const { return shownKind_; }

QStringList SnapshotActivityBanner::zoneValues() const {
  QStringList out;
  // There are no zones while the banner is hidden or in its full form.
  if (!compactRow_) return out;
  for (const QLabel* l : compactRow_->findChildren<QLabel*>(QStringLiteral("snapshotZoneValue"))) out << l->text();
  return out;
}

void SnapshotActivityBanner::rebuild() {
  // Cleared before any early return, so a kind from an earlier compact row is not reported once
  // that row is gone.
  shownKind_.reset();
  // A summary alone is not enough: once the session has ended the banner hides, even though the
  // last summary is still held.
  const bool shown = AppSession::current() && summary_ && hasSnapshot(*summary_);
  if (!shown) {
    discardWidget(compactRow_);
    // Cleared so that zoneValues() and the next rebuild do not use the discarded row.
    compactRow_ = nullptr;
    if (checkLine_) checkLine_->hide();
    setVisibleInPlace(this, false);
    return;
  }
  const AccountSnapshotSummary& s = *summary_;
  if (!compact_) {
    // The check line is created once and then given each new summary, unlike the compact row,
    // which is built anew every time.
    if (!checkLine_) {
      checkLine_ = new SnapshotCheckLine(accountId_, s);
      column_->addWidget(checkLine_);
    } else {
      checkLine_->setSummary(accountId_, s);
    }
    // The banner follows the line's own hidden flag. isVisible() would not do here: it is false
    // whenever a parent is hidden, so a hidden banner could never show itself again.
    setVisibleInPlace(this, !checkLine_->isHidden());
    return;
  }
  const ColorScheme& c = appColors();
  discardWidget(compactRow_);
  compactRow_ = new QWidget;
  compactRow_->setObjectName(QStringLiteral("snapshotCompactRow"));
  // A plain child widget does not paint its palette's window colour unless this is on.
  compactRow_->setAutoFillBackground(true);
  QPalette pal = compactRow_->palette();
  pal.setColor(QPalette::Window, c.surfaceContainerLow);
  compactRow_->setPalette(pal);
  auto* row = new QHBoxLayout(compactRow_);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(8);
  const double predicted = predictedSnapshotBalance(s);
  // Spare width is shared 2 to 1 between the zones, and the dot gets none. A predicted balance of
  // 0 keeps the normal colour; -0.01 already takes the error colour.
  row->addWidget(makeSnapshotZone(formatCurrency(predicted), QStringLiteral("predicted"), {},
                                  predicted >= 0 ? c.onSurface : c.error),
                 2, Qt::AlignTop);
  row->addWidget(makeSnapshotZone(formatCurrency(s.snapshotBalance), QStringLiteral("last snapshot"),
                                  formatDate(s.snapshotDateMs)),
                 1, Qt::AlignTop);
  auto* dot = new SnapshotStatusDot(s);
  // Taken from the dot rather than worked out again, so statusKind() matches what is on screen
  // even if the date changes in between.
  shownKind_ = dot->kind();
  row->addWidget(dot, 0, Qt::AlignTop);
  column_->addWidget(compactRow_);
  setVisibleInPlace(this, true);
}

}  // namespace cw
