#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/categories_table.h"
#include "core/database/tables/cc_payments_table.h"

class QComboBox;
class QDateTime;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cw {

class BatchChargesBody;
class BusySpinner;
class FormRoute;
class FormSubmitButton;
class ModalOverlay;
class NotesEdit;

// The banner of a card payment whose bank debit has not posted yet.
class PendingPostingBanner : public QFrame {
  Q_OBJECT
 public:
  PendingPostingBanner(bool busy, std::function<void()> onConfirm, std::function<void()> onRevert,
                       QWidget* parent = nullptr);
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }

 private:
  bool busy_ = false;
  QPushButton* confirm_;
  QPushButton* revert_;
  BusySpinner* spinner_;
};

// Names a card payment and gives it notes and a category.
class EditBatchSheet : public QWidget {
  Q_OBJECT
 public:
  EditBatchSheet(const CcPayment& payment, std::function<void()> onSaved, QWidget* parent = nullptr);
  QLineEdit* nameField() const { return name_; }
  NotesEdit* notesField() const { return notes_; }
  QComboBox* categoryBox() const { return category_; }
  const std::optional<QString>& heldCategoryId() const { return categoryId_; }
  void save();

 private:
  CcPayment payment_;
  std::function<void()> onSaved_;
  std::optional<QString> categoryId_;
  std::vector<Category> categories_;
  QLineEdit* name_;
  NotesEdit* notes_;
  QComboBox* category_;
  FormSubmitButton* submit_;
};

// One card payment with the charges it cleared. A pending payment can be
// confirmed (with the posting date) or reverted; its name, notes and
// category can be edited; a payment not reverted can be deleted, which
// undoes exactly what it placed.
class PaymentBatchScreen : public QWidget {
  Q_OBJECT
 public:
  explicit PaymentBatchScreen(const CcPayment& payment, QWidget* parent = nullptr);

  const CcPayment& payment() const { return payment_; }
  QString title() const;
  BatchChargesBody* body() const { return body_; }
  PendingPostingBanner* banner() const { return banner_; }
  bool isBusy() const { return busy_; }

  ModalOverlay* confirmBankPayment();
  ModalOverlay* revertBankPayment();
  FormRoute* showEditSheet();
  void confirmDelete();
  // The writes behind the prompts.
  void applyConfirm(const QDateTime& postedAt);
  void applyRevert();

 private:
  void loadSourceAccount();
  void reloadPayment();
  void setBusy(bool busy);
  void addHeader(QVBoxLayout* column);

  CcPayment payment_;
  bool openedPending_;
  bool busy_ = false;
  std::optional<QString> sourceAccountName_;
  QLabel* title_ = nullptr;
  BatchChargesBody* body_ = nullptr;
  QPointer<PendingPostingBanner> banner_;
};

// Lets other screens open the payment screens by id ("paymentId",
// "batchId") through the router's registry.
void registerCardPaymentScreens();

}  // namespace cw
