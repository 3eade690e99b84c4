#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/app_database.h"
#include "features/security/ui/security_settings_services.h"

class QStackedLayout;
class QVBoxLayout;

namespace cw {

class ModalOverlay;

// Lists the archived bank accounts and cards and brings them back. A bank
// account returns alone ("Fresh Start") or with the rows archived with it
// ("Full History").
class RecoverAccountsScreen : public QWidget {
  Q_OBJECT
 public:
  enum class RestoreChoice { freshStart, fullHistory };

  explicit RecoverAccountsScreen(SecuritySettingsServices services, QWidget* parent = nullptr);

  bool waiting() const { return !accounts_ || !cards_; }
  const std::vector<BankAccount>& archivedAccounts() const { return shownAccounts_; }
  const std::vector<CreditCard>& archivedCards() const { return shownCards_; }

 private:
  void render();
  void showRestoreDialog(const BankAccount& account);
  void restoreCard(const CreditCard& card);
  void clearRows();

  SecuritySettingsServices services_;
  std::optional<std::vector<BankAccount>> accounts_;
  std::optional<std::vector<CreditCard>> cards_;
  std::vector<BankAccount> shownAccounts_;
  std::vector<CreditCard> shownCards_;
  Subscription accountsWatch_;
  Subscription cardsWatch_;

  QStackedLayout* stack_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
};

}  // namespace cw
