#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace cw {

// Bank account types, value and label, in the order forms offer them.
const std::vector<std::pair<QString, QString>>& bankAccountTypeOptions();

// The label of a type value; a value outside the table comes back unchanged.
QString kBankAccountTypeLabel(const QString& value);

// The lookup every option table uses.
QString optionLabel(const std::vector<std::pair<QString, QString>>& options, const QString& value);

}  // namespace cw
