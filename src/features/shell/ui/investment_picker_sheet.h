#pragma once

#include <QWidget>
#include <vector>

#include "core/database/daos/investments_dao.h"

namespace cw {

// Chooses one investment account. Opened through openAdaptiveSheet; a tapped
// row closes the form route with that row's index in the list.
class InvestmentPickerSheet : public QWidget {
  Q_OBJECT
 public:
  InvestmentPickerSheet(const std::vector<InvestmentAccountWithSnapshot>& accounts, bool asDialog,
                        QWidget* parent = nullptr);

  // "Last: $1,234.00", else the account type, else "Investment".
  static QString subtitleFor(const InvestmentAccountWithSnapshot& account);
};

}  // namespace cw
