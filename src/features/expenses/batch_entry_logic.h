#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/categories_table.h"
#include "core/database/tables/merchant_category_map_table.h"

namespace cw {

class AppConfigDao;
class AppDatabase;

// The account a batch is typed for: a card (charges and credits) or a bank
// account (expenses and money received). A bank batch writes its id as
// given, also when there is none.
struct BatchTarget {
  std::optional<QString> bankAccountId;
  std::optional<QString> creditCardId;
  bool isCard() const { return creditCardId.has_value(); }
};

// One row of the batch grid, as typed.
struct BatchRowData {
  QString merchant;
  QString amountText;  // may hold thousands commas
  QString notes;
  QDateTime date;
  std::optional<QString> categoryId;
  QString sourceType = QStringLiteral("other");
  QString cashbackType = QStringLiteral("cashback");
  std::optional<QString> subscriptionId;
  std::optional<QString> localBillId;
  bool isPending = false;
  bool isIncome = false;

  // Trimmed, commas removed; 0 when it does not parse.
  double amount() const;
  // A trimmed merchant and an amount above 0.
  bool isValid() const;
  // Both texts blank.
  bool isEmpty() const;
};

double batchAmountOf(const QString& amountText);

// Name and pending flag every row of the batch starts with.
struct BatchDefaults {
  QString name;
  bool pending = false;
  bool isActive() const { return !name.isEmpty() || pending; }
};

// The merchant text a row takes when the default name changes from
// `oldName` to `newName`: rows left blank or still showing the old default
// (exactly) follow; typed ones keep theirs (nothing).
std::optional<QString> defaultNameFor(const QString& merchant, const QString& oldName, const QString& newName);

struct BatchTotals {
  double in = 0;       // income rows, pending included
  double out = 0;      // other rows that are not pending
  double pending = 0;  // other rows that are pending
  int validCount = 0;
  int rowCount = 0;
};

BatchTotals batchTotals(const std::vector<const BatchRowData*>& rows);

// What the totals bar shows; an empty text is not shown.
struct BatchTotalsTexts {
  QString in;       // "+ $5.00"
  QString out;      // "- $0.00" also when only pending rows carry amounts
  QString pending;  // "- $10.00"
  QString zero;     // "$0.00" when neither In nor Out shows
  QString valid;    // "2 / 3 valid" while some rows are invalid
  QString saveLabel;
  bool saveEnabled = false;
};

BatchTotalsTexts batchTotalsTexts(const BatchTotals& totals, bool saving);

// A credit type of a card credit row, or a built-in money-received type.
struct BatchTypeChoice {
  QString code;
  QString label;
  QString color;
};

const std::vector<BatchTypeChoice>& cardCreditTypes();

// Categories a row may choose, in the list's order: income rows get the
// user's own visible ones; other rows everything but the income ones.
std::vector<Category> offeredBatchCategories(const std::vector<Category>& categories, bool income);
bool isBatchCategoryOffered(const std::vector<Category>& categories, bool income, const std::optional<QString>& id);

inline constexpr int kMaxMerchantSuggestions = 7;

// Learned mappings (most used first) whose key contains the normalised
// text; none for an empty key; at most seven.
std::vector<MerchantCategoryMapData> merchantSuggestions(const std::vector<MerchantCategoryMapData>& maps,
                                                         const QString& typed);
// "joe s pizza" reads "Joe S Pizza".
QString merchantDisplay(const QString& normalized);

// Appends a custom money-received type to the stored list (read again
// first) and returns its code, "custom_" + the time.
QString addBatchSourceType(AppConfigDao& config, const QString& label, qint64 nowMs);

// Writes the rows in order, all in one transaction: a failure writes none
// of them, so saving them again writes each once. Each row first records
// its merchant's category as confirmed.
void saveBatchRows(AppDatabase& db, const BatchTarget& target, const std::vector<const BatchRowData*>& rows);

}  // namespace cw
