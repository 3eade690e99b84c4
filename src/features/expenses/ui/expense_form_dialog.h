#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

#include "shared/models/option_labels.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace cw {

// What the side panel beside the fields gets.
struct ExpenseRightPanelArgs {
  std::optional<QString> portalUrl;
  bool showAi = false;
  std::optional<QString> portalName;
  std::optional<QString> bankAccountId;
  std::function<void(const ParsedRecord&)> onFill;
};

// The side panel (bank website, receipt reader) is built by the
// add-transaction dialog's feature; until it registers here the dialog
// offers no expand button.
using ExpenseRightPanelFactory = std::function<QWidget*(const ExpenseRightPanelArgs&)>;
ExpenseRightPanelFactory& expenseRightPanelFactory();

// From this window width the dialog may show its side panel.
inline constexpr int kExpenseDialogExpandWidth = 600;
inline constexpr int kExpenseDialogCompactWidth = 520;

class ExpenseDialogHeader : public QWidget {
  Q_OBJECT
 public:
  ExpenseDialogHeader(const QString& title, bool expanded, bool showExpand, std::function<void()> onToggle,
                      std::function<void()> onClose, QWidget* parent = nullptr);
  QToolButton* expandButton() const { return expand_; }

 private:
  QToolButton* expand_ = nullptr;
};

struct ExpenseFormDialogArgs {
  QWidget* fields = nullptr;
  QWidget* submit = nullptr;
  QString title;
  bool expanded = false;
  std::optional<QString> portalUrl;
  bool aiEnabled = false;
  std::optional<QString> institutionName;
  std::optional<QString> accountId;
  std::function<void(const ParsedRecord&)> onFill;
  std::function<void()> onToggleExpand;
  std::function<void()> onClose;
  int windowWidth = 0;
};

// Whether the expand button shows and whether the two-pane arrangement is
// used, for a window width.
bool expenseDialogOffersExpand(const std::optional<QString>& portalUrl, int windowWidth);
bool expenseDialogIsWide(bool expanded, const std::optional<QString>& portalUrl, bool aiEnabled, int windowWidth);

// The form's dialog frame: header, scrolling fields, divider and submit
// button; with the side panel, two halves. Takes the fields and button.
class ExpenseFormDialog : public QWidget {
  Q_OBJECT
 public:
  explicit ExpenseFormDialog(const ExpenseFormDialogArgs& args, QWidget* parent = nullptr);
  bool isWide() const { return wide_; }
  ExpenseDialogHeader* header() const { return header_; }
  QSize sizeHint() const override;

 private:
  bool wide_ = false;
  ExpenseDialogHeader* header_ = nullptr;
  QWidget* fields_ = nullptr;
};

}  // namespace cw
