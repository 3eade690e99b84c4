#pragma once

#include <QHash>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>

#include "features/ai/data/action_plan_models_base.h"

namespace cw {

// Below this an action starts unchecked and shows the verify line.
inline constexpr double kConfidentThreshold = 0.7;

// Loan and card payments and the three snapshot kinds need a stored record;
// they are unmatched while its resolved id is empty.
bool isActionUnmatched(const ParsedAction& action);

// The two lines of a row, per kind.
QString actionRowTitle(const ParsedAction& action);
std::optional<QString> actionRowSubtitle(const ParsedAction& action);
// The line the review shows: an expense's or card charge's category as it
// will be saved (its picked category's name; else "Uncategorized", with the
// model's hint after it in brackets), then the date; other kinds as above.
std::optional<QString> actionRowSubtitle(const ParsedAction& action, const QHash<QString, QString>& categoryNames);
// "Confidence N% -- verify before applying" below the threshold, else none.
std::optional<QString> actionConfidenceLine(const ParsedAction& action);
inline const QString kActionNotMatchedLine = QStringLiteral("Account not matched -- edit to select");
// A card payment's paying account as its row shows it: "Paid from" and the
// account's name, or that the account is not known.
QString actionPaidFromText(const std::optional<QString>& accountName);

// What one line of the review list shows (Qt::UserRole + n).
namespace review_roles {
enum : int {
  ItemType = Qt::UserRole + 1,  // ReviewItemType
  Title,
  Subtitle,
  ConfidenceLine,
  Unmatched,
  Checked,
  ActionIndex,
  Lines,  // QStringList of the summary card's lines after the title
};
}

enum class ReviewItemType { Summary, Warning, SectionHeader, Action, Spacer };

// Paints the review list: the summary card, warning rows, section headers,
// action rows (checkbox, title with "Edit", subtitle, verify and not-matched
// lines) and the space after the last row.
class ActionRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Where an action row's checkbox is drawn inside its item rect.
  static QRect checkboxRect(const QRect& itemRect);
};

}  // namespace cw
