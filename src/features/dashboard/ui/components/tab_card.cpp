/*
 * Fills a sheet in two stages. The constructor lays out the frame with a spinner in body_ and
 * queues load() for the next event-loop turn; load() calls request_ synchronously, stores the
 * answer in entries_ and has showEntries() swap the spinner for rows. An entries_ without a value
 * means no answer yet, which is different from an empty list.
 */
#include "features/dashboard/ui/components/tab_card.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/error_logger.h"
#include "features/dashboard/pinned_tiles_logic.h"
#include "shared/widgets/tinted_label.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/detail_rows.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::dashboard {

namespace {

// The sign is tested on the unrounded value, so only an exact zero gets the neutral outline
// colour.
QColor totalColor(double total) {
  if (total > 0) return QColor(kSuccessGreen);
  if (total < 0) return appColors().error;
  return appColors().outline;
}

// "+$1,000.00" in green for what adds to the balance, "-$150.00" in red for
// what takes from it; a term below zero (cards' credits beyond their charges)
// adds.
QWidget* formulaRow(const TabBreakdownEntry& entry) {
  // The type decides the direction and the amount's own sign can reverse it: a subtracting entry
  // of -20 has an effect of 20 and shows as a green plus. A zero effect also counts as adding. The
  // sign is written by hand, hence the absolute value below.
  const double effect = pinned::addsToBalance(entry.type) ? entry.amount : -entry.amount;
  const bool adds = effect >= 0;
  QWidget* row = makeSummaryRow(entry.label, (adds ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrency(std::abs(effect)),
                                adds ? QColor(kSuccessGreen) : appColors().error, true);
  row->setObjectName(QStringLiteral("breakdownRow"));
  return row;
}

}  // namespace

// The request keeps a reference to the dao, not a copy, so the dao must still exist when load()
// runs.
TabBreakdownSheet::TabBreakdownSheet(DashboardDao& dao, QWidget* parent)
    : TabBreakdownSheet(Request([&dao] { return dao.getTabBreakdown(); }), parent) {}

TabBreakdownSheet::TabBreakdownSheet(Request request, QWidget* parent) : QWidget(parent), request_(std::move(request)) {
  setObjectName(QStringLiteral("tabBreakdownSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 12, 24, 28);
  column->setSpacing(12);
  column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
  column->addWidget(makeBoldLabel(QStringLiteral("Balance Breakdown"), TextRole::TitleLarge));
  body_ = new QVBoxLayout;
  body_->setSpacing(8);
  column->addLayout(body_);
  auto* spinner = new BusySpinner(32, appColors().primary);
  spinner->setObjectName(QStringLiteral("breakdownSpinner"));
  body_->addWidget(spinner, 0, Qt::AlignHCenter);
  // Asked on the next turn, so the sheet shows its spinner first; a sheet
  // closed by then asks nothing.
  QTimer::singleShot(0, this, [this] { load(); });
}

ModalOverlay* TabBreakdownSheet::open(QWidget* context, DashboardDao& dao) {
  return ModalOverlay::open(context, new TabBreakdownSheet(dao), OverlayOptions::bottomSheet());
}

void TabBreakdownSheet::load() {
  try {
    // Assigned only once the request returns: if it throws, entries_ stays unset and isLoading()
    // remains true.
    entries_ = request_();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Balance breakdown"), e);
    return;
  }
  showEntries();
}

// Needs entries_ to hold a value, as it is dereferenced unchecked; load() calls this only after
// storing one.
void TabBreakdownSheet::showEntries() {
  clearLayoutLater(body_);
  if (entries_->empty()) {
    QLabel* empty = makeLabel(QStringLiteral("Add a bank snapshot to see your balance breakdown."),
                              TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("breakdownEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    body_->addWidget(empty);
    return;
  }
  for (const TabBreakdownEntry& entry : *entries_) body_->addWidget(formulaRow(entry));
  body_->addWidget(makeDivider());
  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(makeBoldLabel(QStringLiteral("True Available Balance"), TextRole::BodyLarge), 1);
  const double total = pinned::tabBreakdownTotal(*entries_);
  QLabel* amount = makeBoldLabel(formatCurrency(total), TextRole::TitleMedium);
  amount->setObjectName(QStringLiteral("breakdownTotal"));
  totalRow->addWidget(tintLabel(amount, totalColor(total)));
  body_->addLayout(totalRow);
}

}  // namespace cw::dashboard
