/*
 * Builds one tappable row per investment account, with a subtitle chosen from what is known about
 * it, and answers with a position instead of the account itself.
 */
#include "features/shell/ui/investment_picker_sheet.h"

#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

InvestmentPickerSheet::InvestmentPickerSheet(const std::vector<InvestmentAccountWithSnapshot>& accounts, bool asDialog,
                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("investmentPicker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(0);
  const QString title = QStringLiteral("Select Investment Account");
  addSheetHeader(column, title, asDialog);
  const ColorScheme& c = appColors();
  for (size_t i = 0; i < accounts.size(); ++i) {
    const InvestmentAccountWithSnapshot& a = accounts[i];
    ClickableRow* row = makePickerRow(makeIconTile(MaterialIcon::TrendingUp, 40, 10, c.primaryContainer,
                                                   c.onPrimaryContainer),
                                      a.account.name, subtitleFor(a), false);
    row->setObjectName(QStringLiteral("investmentRow"));
    // The index is captured by value and must match the order of `accounts`, because the opener
    // uses it to look the account up again.
    connect(row, &ClickableRow::clicked, this, [this, i] {
      if (FormRoute* route = FormRoute::of(this)) route->close(int(i));
    });
    column->addWidget(row);
  }
}

// Tests for presence, not amount: a recorded balance of 0 still gives a "Last:" line. An account
// type that is set but empty counts as missing and falls through to the fixed word.
QString InvestmentPickerSheet::subtitleFor(const InvestmentAccountWithSnapshot& a) {
  if (a.latestBalance) return QStringLiteral("Last: ") + formatCurrency(*a.latestBalance);
  if (a.account.accountType && !a.account.accountType->isEmpty()) return *a.account.accountType;
  return QStringLiteral("Investment");
}

}  // namespace cw
