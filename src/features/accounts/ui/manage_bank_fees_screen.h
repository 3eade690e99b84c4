#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/bank_account_fees_dao.h"
#include "core/database/tables/bank_account_fees_table.h"
#include "features/accounts/bank_fees_logic.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace cw {

class DecoratedField;
class FormRoute;
class ModalOverlay;

// The add / edit sheet of one fee. Submitting runs readFeeForm: an amount
// that is not a positive number does nothing; range problems show on the
// fields; otherwise the sheet closes and hands the values on.
class BankFeeEditSheet : public QWidget {
  Q_OBJECT
 public:
  using Submit = std::function<void(const BankAccountFeeValues& values, bool active)>;
  BankFeeEditSheet(const std::optional<BankAccountFee>& fee, bool asDialog, Submit onSubmit, QWidget* parent = nullptr);
  void setFeeType(const QString& type);
  void submit();
  QString dayError() const;
  QString monthError() const;
  bool monthShown() const;

 private:
  bool editing_;
  Submit onSubmit_;
  QString feeType_;
  QComboBox* type_;
  QLineEdit* amount_;
  QLineEdit* day_;
  QLineEdit* month_;
  QLineEdit* waive_;
  QLineEdit* notes_;
  QCheckBox* active_;
  DecoratedField* dayBox_;
  DecoratedField* monthBox_;
};

// The recurring fees of one bank account, live, with add, edit, suspend and delete.
class ManageBankFeesScreen : public QWidget {
  Q_OBJECT
 public:
  ManageBankFeesScreen(QString accountId, QString accountName, bool asDialog, QWidget* parent = nullptr);
  FormRoute* showEditSheet(const std::optional<BankAccountFee>& fee);
  ModalOverlay* confirmDelete(const BankAccountFee& fee);
  const std::vector<BankAccountFee>& fees() const { return fees_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void render();
  void write(const std::optional<BankAccountFee>& fee, const BankAccountFeeValues& values, bool active);

  QString accountId_;
  QString accountName_;
  bool asDialog_;
  std::vector<BankAccountFee> fees_;
  QVBoxLayout* list_ = nullptr;
  QToolButton* fab_ = nullptr;
  // The live query reads through it: it lives as long as the subscription.
  std::unique_ptr<BankAccountFeesDao> feesDao_;
  Subscription watch_;
};

}  // namespace cw
