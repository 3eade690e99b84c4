#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step6_bank_account/account_draft.h"

class QLabel;
class QPushButton;

namespace cw {

class AccountFields;
class CardFrame;

// One entered account: a row with its number, name, bank and balance that
// opens into a form editing the account in place. While open it keeps what
// was typed; closed, it follows the draft it is given.
class AccountCard : public QWidget {
  Q_OBJECT
 public:
  // Gives true when the edited draft was stored.
  using OnUpdate = std::function<bool(const AccountDraft& edited)>;
  AccountCard(OnUpdate onUpdate, std::function<void()> onRemove, QWidget* parent = nullptr);

  void setDraft(const AccountDraft& draft, int number, int total, const std::vector<FinancialInstitution>& institutions);
  const AccountDraft& draft() const { return draft_; }
  bool isOpen() const { return editing_; }
  void setOpen(bool open);
  AccountFields* fields() const { return fields_; }
  QString subtitleText() const;
  // Save: checks the form, hands the edited draft over and closes on success.
  void save();
  void cancel();

 private:
  void fill();
  void refresh();

  OnUpdate onUpdate_;
  std::function<void()> onRemove_;
  AccountDraft draft_;
  bool filled_ = false;
  bool editing_ = false;
  CardFrame* box_;
  QLabel* badge_;
  QLabel* name_;
  QLabel* subtitle_;
  QLabel* balance_;
  QLabel* chevron_;
  QWidget* body_;
  AccountFields* fields_;
  int number_ = 0;
};

}  // namespace cw
