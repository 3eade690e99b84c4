#pragma once

#include <QPointer>

#include "features/expenses/ui/components/mixed_ledger_body.h"

class QLineEdit;

namespace cw {

struct MixedRecentBodyArgs {
  QString accountId;
  AccountPageBuilder accountPageBuilder;
  // The host's search field: when given there is no search bar here and
  // searchText is what is searched.
  QPointer<QLineEdit> searchController;
  QString searchText;
};

// One bank account's latest rows (at most kLimit), newest first.
class MixedRecentBody : public MixedLedgerBody {
  Q_OBJECT
 public:
  static constexpr int kLimit = 100;
  explicit MixedRecentBody(MixedRecentBodyArgs args, QWidget* parent = nullptr);
  void setArgs(MixedRecentBodyArgs args);

 protected:
  bool titleWithNotes() const override { return false; }
  QString searchText() const override;
  QString emptyListText() const override { return QStringLiteral("No transactions yet."); }
  bool bodyStyleEmptyText() const override { return true; }
  bool ready() override;

 private:
  void subscribe();

  MixedRecentBodyArgs args_;
  bool subscribed_ = false;
};

}  // namespace cw
