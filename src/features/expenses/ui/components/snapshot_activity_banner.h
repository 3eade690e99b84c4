#pragma once

#include <QColor>
#include <QDate>
#include <QWidget>
#include <optional>

#include "core/database/change_notifier.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "features/expenses/account_ledger_logic.h"

class QLabel;
class QVBoxLayout;

namespace cw {

class SnapshotCheckLine;

// The dot colour, label and text colour of a snapshot status.
struct SnapshotStatusLook {
  QColor color;
  QString label;
  QColor textColor;
};
SnapshotStatusLook snapshotStatusLook(SnapshotStatusKind kind);

// A 10-pixel dot and the status label; "today" is read when it is made.
class SnapshotStatusDot : public QWidget {
  Q_OBJECT
 public:
  explicit SnapshotStatusDot(const AccountSnapshotSummary& summary, QWidget* parent = nullptr);
  SnapshotStatusKind kind() const { return kind_; }
  QString label() const;

 private:
  SnapshotStatusKind kind_;
  QLabel* label_;
};

// A value over its label (and an optional second label), as the snapshot
// rows lay out their figures.
QWidget* makeSnapshotZone(const QString& value, const QString& label, const QString& subLabel = {},
                          std::optional<QColor> valueColor = std::nullopt);

// Follows one account's snapshot summary, rebuilding on every value.
class AccountSummaryView : public QWidget {
  Q_OBJECT
 public:
  const std::optional<AccountSnapshotSummary>& summary() const { return summary_; }

 protected:
  AccountSummaryView(QString accountId, QWidget* parent);
  virtual void rebuild() = 0;
  QString accountId_;
  std::optional<AccountSnapshotSummary> summary_;
  // The account's estimate with its terms: the one balance every screen shows.
  std::optional<AccountBalanceTerms> terms_;
  QVBoxLayout* column_;

 private:
  Subscription watch_;
  Subscription termsWatch_;
};

// The latest snapshot's balance over "last snapshot" and its date.
class SnapshotStatusChip : public QWidget {
  Q_OBJECT
 public:
  explicit SnapshotStatusChip(const AccountSnapshotSummary& summary, QWidget* parent = nullptr);
};

// Over an account's ledger: in the compact form the predicted balance, the
// last snapshot and the status dot; in the full form the check line. It
// follows the account's summary and shows nothing while locked, before the
// summary came or without a snapshot.
class SnapshotActivityBanner : public AccountSummaryView {
  Q_OBJECT
 public:
  SnapshotActivityBanner(QString accountId, bool compact, QWidget* parent = nullptr);

  bool compact() const { return compact_; }
  SnapshotCheckLine* checkLine() const { return checkLine_; }
  // The status shown by the compact form, if any.
  std::optional<SnapshotStatusKind> statusKind() const;
  // The compact form's figures (predicted, last snapshot), empty otherwise.
  QStringList zoneValues() const;

 protected:
  void rebuild() override;

 private:
  bool compact_;
  QWidget* compactRow_ = nullptr;
  SnapshotCheckLine* checkLine_ = nullptr;
  std::optional<SnapshotStatusKind> shownKind_;
};

}  // namespace cw
