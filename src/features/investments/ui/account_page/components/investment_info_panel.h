#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/crypto_cost_basis_table.h"

class QVBoxLayout;

namespace cw {

class InvestmentPageProvider;
class InfoPanelFrame;

// The yearly employee 401(k) limit the info panel's bar is measured against.
inline constexpr double k401kYearlyLimit = 24500.0;

// A crypto purchase's texts: "BTC - Bitcoin"; "0.5 @ $60,000.00 each" (the
// shortest round-trip quantity, ".0" after a whole one; no price for 0).
QString cryptoLotTitle(const CryptoCostBasi& lot);
QString cryptoLotSubtitle(const CryptoCostBasi& lot);

// The account's crypto purchases, live and read-only, newest first.
class InvestmentCryptoBasisSection : public QWidget {
  Q_OBJECT
 public:
  explicit InvestmentCryptoBasisSection(QString accountId, QWidget* parent = nullptr);

 private:
  void render(const std::vector<CryptoCostBasi>& lots);

  QVBoxLayout* list_;
  Subscription watch_;
};

// "Account details": 401(k) this year, check-ins, account facts, crypto
// purchases, notes and the archive action. Built only while the provider
// holds the account; on-archived runs only after the archive succeeded.
class InvestmentInfoPanel : public QWidget {
  Q_OBJECT
 public:
  InvestmentInfoPanel(InvestmentPageProvider& provider, std::function<void()> onClose,
                      std::function<void()> onArchived, QWidget* parent = nullptr);
  void archive();

 private:
  InvestmentPageProvider& provider_;
  std::function<void()> onClose_;
  std::function<void()> onArchived_;
};

}  // namespace cw
