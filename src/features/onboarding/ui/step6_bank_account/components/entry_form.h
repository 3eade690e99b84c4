#pragma once

#include "shared/widgets/card_frame.h"

class QLabel;

namespace cw {

class AccountFields;

// The inline form of the next account: "Account <n>" over its fields. The
// screen keeps the choices; the form keeps whether "Advanced" is open.
class EntryForm : public CardFrame {
  Q_OBJECT
 public:
  explicit EntryForm(QWidget* parent = nullptr);
  AccountFields* fields() const { return fields_; }
  // The number of the account typed here, which also counts the accounts with it.
  void setAccountNumber(int number);

 private:
  QLabel* header_;
  AccountFields* fields_;
};

}  // namespace cw
