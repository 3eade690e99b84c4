#pragma once

#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step6_bank_account/bank_account_actions.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace cw {

class ApySlider;
class ChipButton;
class DaySlider;
class OnboardingTextField;
class SegmentedButton;

// "Account type": a segmented control from 300 pixels of width, choice chips below.
class AccountTypeSegmented : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSegmentedMinWidth = 300;
  explicit AccountTypeSegmented(QWidget* parent = nullptr);
  void setValue(const QString& value);
  bool showsSegmented() const;

 Q_SIGNALS:
  void chosen(const QString& value);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  SegmentedButton* segmented_;
  QWidget* chips_;
  std::vector<ChipButton*> chipButtons_;
};

// "Account tier": three segments with what each means under them.
class AccountTierSegmented : public QWidget {
  Q_OBJECT
 public:
  explicit AccountTierSegmented(QWidget* parent = nullptr);
  void setValue(const QString& value);

 Q_SIGNALS:
  void chosen(const QString& value);

 private:
  SegmentedButton* segmented_;
};

// "Advanced" in the primary colour with a chevron (up while expanded).
class AdvancedToggleRow : public QWidget {
  Q_OBJECT
 public:
  explicit AdvancedToggleRow(QWidget* parent = nullptr);
  void setExpanded(bool expanded);

 Q_SIGNALS:
  void tapped();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QLabel* chevron_;
};

// Notes two lines high of at most `maxLength` characters (500 unless
// given); control characters other than the line feed (with `lineBreaks`
// off, all of them) are dropped as they are typed or pasted.
class NotesField : public QWidget {
  Q_OBJECT
 public:
  explicit NotesField(QWidget* parent = nullptr);
  NotesField(const QString& label, const QString& hint, int maxLength, bool lineBreaks, QWidget* parent = nullptr);
  QPlainTextEdit* edit() const { return edit_; }
  QString text() const;
  void setText(const QString& text);
  bool validate();

 private:
  void clean();
  QPlainTextEdit* edit_;
  QLabel* error_;
  int maxLength_;
  bool lineBreaks_;
};

// What differs between the entry form and an open card.
struct AccountFieldsOptions {
  QString balanceLabel;
  QString balanceHelper;
  bool formatBalance = false;           // the entry form groups thousands as typed
  bool apyOutsideForSavings = false;    // the entry form shows the APY up front for savings
  bool institutionErrorBelowBankName = false;
};

// The fields of one bank account: name, balance, institution, type and the
// advanced part. It holds the choices and reports each change.
class AccountFields : public QWidget {
  Q_OBJECT
 public:
  explicit AccountFields(AccountFieldsOptions options, QWidget* parent = nullptr);

  OnboardingTextField* nameField() const { return name_; }
  OnboardingTextField* balanceField() const { return balance_; }
  OnboardingTextField* bankNameField() const { return bankName_; }
  NotesField* notesField() const { return notes_; }
  ApySlider* apySlider() const { return apy_; }
  QCheckBox* goalSwitch() const { return goal_; }
  QLabel* institutionError() const { return institutionError_; }
  AccountTypeSegmented* typeControl() const { return type_; }

  AccountTexts texts() const;
  void setTexts(const AccountTexts& texts);
  const AccountChoices& choices() const { return choices_; }
  void setChoices(const AccountChoices& choices);
  void setInstitutions(const std::vector<FinancialInstitution>& institutions);
  const std::vector<FinancialInstitution>& institutions() const { return institutions_; }
  // Accounts on the screen counting this one: the goal switch needs two.
  void setTotalAccounts(int total);
  bool advancedShown() const { return advanced_; }
  void setAdvancedShown(bool shown);
  // Whether the APY control sits outside the advanced part.
  bool apyOutside() const;
  // Checks every field and shows the messages; true when all pass.
  bool validate();

 Q_SIGNALS:
  void choicesChanged(const AccountChoices& choices);

 private:
  void change(const std::function<void(AccountChoices&)>& edit);
  void rebuildPicker();
  void refresh();
  bool validateInstitution();

  AccountFieldsOptions options_;
  AccountChoices choices_;
  std::vector<FinancialInstitution> institutions_;
  int total_ = 1;
  bool advanced_ = false;

  OnboardingTextField* name_;
  OnboardingTextField* balance_;
  QVBoxLayout* pickerSlot_;
  OnboardingTextField* bankName_;
  QLabel* institutionError_;
  QWidget* picker_ = nullptr;  // the institution's chips now in the slot
  AccountTypeSegmented* type_;
  QVBoxLayout* apyOutsideSlot_;
  AdvancedToggleRow* advancedRow_;
  QWidget* advancedBox_;
  QCheckBox* tab_;
  AccountTierSegmented* tier_;
  QVBoxLayout* apyInsideSlot_;
  ApySlider* apy_;
  DaySlider* day_;
  NotesField* notes_;
  QWidget* goalRow_;
  QCheckBox* goal_;
};

}  // namespace cw
