#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace cw {

// The bank account a loan payment came out of (or, `received`, went into),
// with the confirmation that none of the user's accounts was involved. It
// shows what it is given; choices are reported, and the owner calls
// setSelection with the new state.
class LoanAccountField : public QWidget {
  Q_OBJECT
 public:
  LoanAccountField(std::vector<BankAccountWithSnapshot> accounts, std::optional<QString> selectedAccountId,
                   std::function<void(std::optional<QString>)> onAccountChanged, bool noAccountConfirmed,
                   std::function<void(bool)> onNoAccountConfirmedChanged, bool received, QWidget* parent = nullptr);

  void setAccounts(std::vector<BankAccountWithSnapshot> accounts);
  void setSelection(std::optional<QString> selectedAccountId, bool noAccountConfirmed);

  QComboBox* combo() const { return combo_; }
  QCheckBox* confirmBox() const { return confirm_; }
  QLabel* note() const { return note_; }
  QLabel* confirmSubtitle() const { return confirmSubtitle_; }

 private:
  void refill();
  void refresh();

  std::vector<BankAccountWithSnapshot> accounts_;
  std::optional<QString> selected_;
  bool confirmed_;
  bool received_;
  std::function<void(std::optional<QString>)> onAccountChanged_;
  std::function<void(bool)> onConfirmedChanged_;
  QComboBox* combo_ = nullptr;
  QLabel* note_ = nullptr;
  QWidget* confirmRow_ = nullptr;
  QCheckBox* confirm_ = nullptr;
  QLabel* confirmSubtitle_ = nullptr;
};

}  // namespace cw
