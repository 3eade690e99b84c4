/*
 * Lists the recorded disputes and registers the three dispute screens with the ScreenRegistry. The
 * constructor opens the DAO and subscribes to it; the list then arrives through render(), which
 * builds the page anew from the full set on each call. With no DAO there is no subscription and
 * render() is not called, so the frame stays as attach() left it.
 */
#include "features/disputes/ui/financial_disputes_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/disputes/ui/dispute_detail_screen.h"
#include "features/disputes/ui/dispute_parts.h"
#include "features/disputes/ui/document_bank_error_screen.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/list_page_parts.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

FinancialDisputesScreen::FinancialDisputesScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FinancialDisputesScreen"));
  frame_.attach(this, QStringLiteral("Financial Disputes"));
  if (auto opened = openDisputesDao()) dao_.emplace(*opened);
  // The callback uses this and, through render(), frame_. watch_ is declared after dao_ and
  // frame_, so it is destroyed before them; keep that order.
  if (dao_) watch_ = dao_->watchAllDisputes([this](std::vector<FinancialDisputeRecord> all) { render(all); });
}

void FinancialDisputesScreen::render(const std::vector<FinancialDisputeRecord>& disputes) {
  if (disputes.empty()) {
    frame_.showEmpty(MaterialIcon::VerifiedUser, QStringLiteral("No disputes recorded"),
                     QStringLiteral("Discrepancies detected when you record a bank balance will appear here."),
                     QStringLiteral("disputesEmpty"));
    return;
  }
  QVBoxLayout* column = frame_.showList(48);
  for (size_t i = 0; i < disputes.size(); ++i) {
    const FinancialDisputeRecord& d = disputes[i];
    // The row carries the dispute's id; the detail screen registered below is built from an "id"
    // argument.
    auto* tile = new RouteRow(QStringLiteral("/disputes/detail"), d.id, QStringLiteral("disputeTile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    // Zero takes the upward icon, matching discrepancyText(), which calls it "extra".
    const bool missing = d.discrepancyAmount < 0;
    row->addWidget(new IconView(missing ? MaterialIcon::TrendingDown : MaterialIcon::TrendingUp, 24,
                                discrepancyColor(d.discrepancyAmount)));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new ElidedLabel(d.accountName);
    title->setObjectName(QStringLiteral("disputeAccount"));
    setTextRole(title, TextRole::BodyLarge);
    text->addWidget(title);
    QLabel* sub = makeLabel(formatDate(d.windowEndMs) + QStringLiteral(" · ") + discrepancyText(d.discrepancyAmount),
                            TextRole::BodySmall, true);
    sub->setObjectName(QStringLiteral("disputeSubtitle"));
    text->addWidget(sub);
    row->addLayout(text, 1);
    row->addWidget(makeDisputeStatusBadge(d.status, false));
    column->addWidget(tile);
    // Dividers stand between rows only: three disputes get two.
    if (i + 1 < disputes.size()) column->addWidget(makeDivider());
  }
  column->addStretch();
}

// Each factory returns a new widget without a parent, so the receiver has to adopt it.
void registerDisputeScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("FinancialDisputesScreen"),
                            [](const RouteArgs&) -> QWidget* { return new FinancialDisputesScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("DisputeDetailScreen"), [](const RouteArgs& args) -> QWidget* {
    return new DisputeDetailScreen(args.value(QStringLiteral("id")).toString());
  });
  ScreenRegistry::registerScreen(QStringLiteral("DocumentBankErrorScreen"), [](const RouteArgs& args) -> QWidget* {
    // The result must be stored as an ImpliedBalanceResult itself: for a type it cannot convert,
    // value<T>() gives a default-constructed one instead of reporting an error.
    return new DocumentBankErrorScreen(args.value(QStringLiteral("accountId")).toString(),
                                       args.value(QStringLiteral("accountName")).toString(),
                                       args.value(QStringLiteral("result")).value<ImpliedBalanceResult>());
  });
}

}  // namespace cw
