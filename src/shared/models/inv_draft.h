#pragma once

#include <QString>
#include <optional>

#include "shared/models/option_labels.h"

namespace cw {

// One investment account as the setup step lists it. Never changed in
// place: an edit builds a new draft.
struct InvDraft {
  QString name;
  std::optional<QString> institution;  // the broker's name, stored as text
  std::optional<QString> accountType;  // a kInvestmentTypes() value
  std::optional<QString> notes;
  bool track401k = false;
  bool trackCrypto = false;
  std::optional<double> balance;  // the current value; none when not above 0
  double totalContributions = 0;
  std::optional<QString> id;  // the stored investment_accounts row

  std::optional<QString> accountTypeLabel() const {
    return accountType ? std::optional<QString>(kInvestmentTypeLabel(*accountType)) : std::nullopt;
  }
  InvDraft withId(std::optional<QString> rowId) const {
    InvDraft copy = *this;
    copy.id = std::move(rowId);
    return copy;
  }
  bool operator==(const InvDraft&) const = default;
};

}  // namespace cw
