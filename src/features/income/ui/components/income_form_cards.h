#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/tables/categories_table.h"
#include "features/income/income_form_models.h"
#include "shared/widgets/form_rows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;

namespace cw {

// Runs the action once the current event has been handled, so no list
// changes while its rows are being drawn; none stays none.
std::function<void()> postFrameCallbackOpt(QObject* context, std::function<void()> action);

// Label above a line edit with its error line below.
class FormTextInput : public QWidget {
  Q_OBJECT
 public:
  FormTextInput(const QString& label, const QString& hint, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QLabel* labelWidget() const { return label_; }
  void setError(const QString& text);
  QString error() const;

 private:
  QLabel* label_;
  QLineEdit* edit_;
  QLabel* error_;
};

// An amount field: "$" prefix, thousands separators, no negatives. Every
// change is handed to onText.
FormTextInput* makeAmountInput(const QString& label, const QString& hint, const QString& text,
                               std::function<void(const QString&)> onText);

// Label above a drop-down with its error line below.
class FormMenu : public QWidget {
  Q_OBJECT
 public:
  FormMenu(const QString& label, QWidget* parent = nullptr);
  QComboBox* combo() const { return combo_; }
  QLabel* labelWidget() const { return label_; }
  void setError(const QString& text);
  // Refills the entries (text, id) and selects `selected`; a choice of the
  // user reaches onChosen.
  void setEntries(const std::vector<std::pair<QString, QString>>& entries, const std::optional<QString>& selected,
                  const QString& placeholder);

 Q_SIGNALS:
  void chosen(const QString& id);

 private:
  QLabel* label_;
  QComboBox* combo_;
  QLabel* error_;
  bool filling_ = false;
};

// "Name", or "Name - Institution" for an account with an institution.
QString bankAccountMenuText(const BankAccountWithSnapshot& account);
QString investmentAccountMenuText(const InvestmentAccount& account);

// A 12-pixel dot in a category's colour (the outline colour when unreadable).
class ColorDot : public QWidget {
  Q_OBJECT
 public:
  explicit ColorDot(const std::optional<QString>& color, QWidget* parent = nullptr);
  QColor color() const { return color_; }
  QSize sizeHint() const override { return {12, 12}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
};

struct SplitCardErrors {
  QString account, amount;
};

class SplitCard : public QWidget {
  Q_OBJECT
 public:
  SplitCard(int index, IncomeSplit& split, const std::vector<BankAccountWithSnapshot>& choices,
            const SplitCardErrors& errors, std::function<void()> onRemove,
            std::function<void(const QString&)> onAccount, QWidget* parent = nullptr);
  FormMenu* accountMenu() const { return account_; }
  FormTextInput* amountInput() const { return amount_; }

 private:
  FormMenu* account_;
  FormTextInput* amount_;
};

class DeductionCard : public QWidget {
  Q_OBJECT
 public:
  DeductionCard(int index, PayrollDeduction& deduction, const std::vector<Category>& categories,
                const QString& amountError, std::function<void()> onRemove,
                std::function<void(const std::optional<QString>&)> onCategory, QWidget* parent = nullptr);
  FormMenu* categoryMenu() const { return category_; }  // null without categories
  FormTextInput* amountInput() const { return amount_; }

 private:
  FormMenu* category_ = nullptr;
  FormTextInput* amount_;
};

struct InvContribCardErrors {
  QString account, contribution, match;
};

class InvContribCard : public QWidget {
  Q_OBJECT
 public:
  InvContribCard(int index, InvContribEntry& entry, const std::vector<InvestmentAccountWithSnapshot>& choices,
                 const InvContribCardErrors& errors, std::function<void()> onRemove,
                 std::function<void(const QString&)> onAccount, QWidget* parent = nullptr);
  FormMenu* accountMenu() const { return account_; }

 private:
  FormMenu* account_;
};

}  // namespace cw
