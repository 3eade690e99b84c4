#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/income/paycheck_preset_logic.h"

class QCheckBox;

namespace cw {

class FormMenu;
class FormTextInput;

// The preset's own fields: name, employer, income type, pay frequency,
// typical gross and net, the account the net lands in and the
// self-employed switch. Choices go to the screen through the actions.
class PresetFieldsSection : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void(const QString&)> incomeType;
    std::function<void(const QString&)> payFrequency;
    std::function<void(const std::optional<QString>&)> primaryAccount;
    std::function<void(bool)> selfEmployed;
  };

  PresetFieldsSection(const PresetFormValues& initial, const std::vector<BankAccountWithSnapshot>& bankAccounts,
                      Actions actions, QWidget* parent = nullptr);

  // The typed texts (the choices are the screen's).
  QString name() const;
  QString employer() const;
  QString typicalGross() const;
  QString typicalNet() const;

  FormTextInput* nameInput() const { return name_; }
  FormTextInput* employerInput() const { return employer_; }
  FormTextInput* grossInput() const { return gross_; }
  FormTextInput* netInput() const { return net_; }
  FormMenu* incomeTypeMenu() const { return type_; }
  FormMenu* frequencyMenu() const { return frequency_; }
  FormMenu* accountMenu() const { return account_; }
  QCheckBox* selfEmployedSwitch() const { return selfEmployed_; }

 private:
  FormTextInput* name_;
  FormTextInput* employer_;
  FormTextInput* gross_;
  FormTextInput* net_;
  FormMenu* type_;
  FormMenu* frequency_;
  FormMenu* account_;
  QCheckBox* selfEmployed_;
};

}  // namespace cw
