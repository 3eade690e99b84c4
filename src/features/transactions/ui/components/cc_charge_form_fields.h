#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/categories_table.h"
#include "core/database/tables/credit_cards_table.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QVBoxLayout;

namespace cw {

class BusySpinner;
class DecoratedField;
class QuickDateRow;
class SegmentedButton;

// "Amount is required" when blank, "Enter a valid amount" when not a number or 0.
std::optional<QString> validateChargeAmount(const QString& text);
// The green note a negative amount shows: logged as a refund or credit.
QWidget* makeRefundNotice();

// What the field column shows beyond its own text fields.
struct CcChargeFieldsState {
  std::vector<CreditCard> cards;
  std::optional<QString> selectedCardId;
  std::optional<QString> portalUrl;
  std::vector<Category> categories;
  std::optional<QString> categoryId;
  QDateTime date;
  QString status = QStringLiteral("pending");  // "pending" or "billed"
  bool saving = false;
  bool isRefund = false;
  bool showScheduledRow = false;
  std::optional<QString> scheduledName;  // set once a bill or subscription is linked
};

struct CcChargeFieldsCallbacks {
  std::function<void(const QString&)> cardChanged;
  std::function<void()> openPortal;
  std::function<void(const QString&)> categoryChanged;
  std::function<void(const QDateTime&)> dayChosen;
  std::function<void()> pickDate;
  std::function<void(const QString&)> statusChanged;
  std::function<void()> save;
  std::function<void()> amountChanged;
  std::function<void(const QString&)> merchantChanged;
  std::function<void()> pickScheduled;
  // Earlier merchants containing the text (asked from 2 characters on).
  std::function<QStringList(const QString&)> merchantOptions;
};

// The charge form's fields, top to bottom: card, merchant with earlier
// merchants offered, amount (negative for a refund), day, status, category,
// notes, the scheduled-payment row and the submit button.
class CcChargeFormFields : public QWidget {
  Q_OBJECT
 public:
  explicit CcChargeFormFields(CcChargeFieldsCallbacks callbacks, QWidget* parent = nullptr);

  void show(const CcChargeFieldsState& state);
  // Field messages shown; true when merchant and amount are valid.
  bool validate();

  QLineEdit* merchantEdit() const { return merchant_; }
  QLineEdit* amountEdit() const { return amount_; }
  QPlainTextEdit* notesEdit() const { return notes_; }
  QPushButton* submitButton() const { return submit_; }
  SegmentedButton* statusChoice() const { return status_; }
  QuickDateRow* dateRow() const { return dates_; }
  QCompleter* merchantCompleter() const { return completer_; }
  // Puts a text in the merchant field without it counting as typing.
  void setMerchantText(const QString& text);
  QString merchantError() const;
  QString amountError() const;

 private:
  void offerMerchants(const QString& text);

  CcChargeFieldsCallbacks cb_;
  bool settingMerchant_ = false;
  QVBoxLayout* cardSlot_ = nullptr;
  QLineEdit* merchant_ = nullptr;
  DecoratedField* merchantBox_ = nullptr;
  QCompleter* completer_ = nullptr;
  QStringListModel* merchantModel_ = nullptr;
  QLineEdit* amount_ = nullptr;
  DecoratedField* amountBox_ = nullptr;
  QWidget* refund_ = nullptr;
  QuickDateRow* dates_ = nullptr;
  SegmentedButton* status_ = nullptr;
  QVBoxLayout* categorySlot_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QVBoxLayout* scheduledSlot_ = nullptr;
  QPushButton* submit_ = nullptr;
  BusySpinner* spinner_ = nullptr;
};

}  // namespace cw
