#pragma once

#include <QString>
#include <optional>

namespace cw {

// One bank account as the setup step lists it. Never changed in place: an
// edit builds a new draft.
struct AccountDraft {
  QString name;
  std::optional<QString> institutionId;  // a stored institution, "inst-local-bank", none for "Other"
  std::optional<QString> institutionName;
  std::optional<QString> customInstitution;  // the typed bank name
  double balance = 0;
  bool includeInTab = true;
  std::optional<QString> accountType;
  std::optional<QString> accountTier;
  std::optional<double> apy;  // in percent: 4.5 is 4.5 %
  std::optional<int> statementDay;
  std::optional<QString> notes;
  bool isGoalAccount = false;
  std::optional<QString> id;  // the stored row, none until stored

  AccountDraft withId(std::optional<QString> rowId) const {
    AccountDraft copy = *this;
    copy.id = std::move(rowId);
    return copy;
  }
  bool operator==(const AccountDraft&) const = default;
};

// How much of the entry form is typed: neither name nor balance, one, or both.
enum class FormFillState { empty, partial, complete };

}  // namespace cw
