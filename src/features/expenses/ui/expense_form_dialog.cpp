/*
 * Frames a fields widget and a submit button from the caller as a dialog, either as one pane or as
 * two halves with a side panel. Two free functions decide this from the window width, what the
 * panel could show and whether a panel factory is registered. The choice is made once in the
 * constructor: the expand button just calls back, so the owner has to build a new dialog with the
 * other expanded value to change it. The factory must therefore be registered before a dialog that
 * should be wide is made.
 */
#include "features/expenses/ui/expense_form_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The factory lives in a function-local static, so it exists from the first call on, even if that
// comes from another file's static initialiser. The reference can be assigned to, which is how a
// factory is registered; until then it is empty and tests as false.
ExpenseRightPanelFactory& expenseRightPanelFactory() {
  static ExpenseRightPanelFactory factory;
  return factory;
}

// The limit is inclusive: a window 599 wide gets no button and one 600 wide does. Being without a
// portal address rules the button out, even if the AI part is enabled.
bool expenseDialogOffersExpand(const std::optional<QString>& portalUrl, int windowWidth) {
  return expenseRightPanelFactory() && portalUrl && windowWidth >= kExpenseDialogExpandWidth;
}

// Here either a portal address or the AI part is enough content, unlike in the button test above.
// The factory is checked too, and the dialog relies on that when it calls it.
bool expenseDialogIsWide(bool expanded, const std::optional<QString>& portalUrl, bool aiEnabled, int windowWidth) {
  const bool panelHasContent = portalUrl.has_value() || aiEnabled;
  return expenseRightPanelFactory() && expanded && panelHasContent && windowWidth >= kExpenseDialogExpandWidth;
}

ExpenseDialogHeader::ExpenseDialogHeader(const QString& title, bool expanded, bool showExpand,
                                         std::function<void()> onToggle, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(20, 12, 8, 12);
  QLabel* heading = makeLabel(title, TextRole::TitleMedium);
  heading->setObjectName(QStringLiteral("dialogTitle"));
  // The dialog's title names it for a reader.
  setAccessibleRole(heading, QAccessible::Heading);
  heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
  row->addWidget(heading, 1);
  if (showExpand) {
    // expand_ is set in this branch alone, so expandButton() returns null for a header without the
    // toggle.
    expand_ = makeIconButton(expanded ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore,
                             expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    expand_->setObjectName(QStringLiteral("expandToggle"));
    connect(expand_, &QToolButton::clicked, this, [cb = std::move(onToggle)] {
      if (cb) cb();
    });
    row->addWidget(expand_);
  }
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), true);
  close->setObjectName(QStringLiteral("dialogClose"));
  close->setIconSize(QSize(20, 20));
  markDismissControl(close);
  connect(close, &QToolButton::clicked, this, [this, cb = std::move(onClose)] { dismissThen(this, cb); });
  row->addWidget(close);
  column->addLayout(row);
  column->addWidget(makeDivider());
}

namespace {

// Just the fields scroll. The scroll area takes all spare height through its stretch of 1, while
// the header and the submit button keep their own height and stay in view however long the form
// is.
QWidget* formColumn(ExpenseDialogHeader* header, QWidget* fields, QWidget* submit, const QMargins& fieldPadding) {
  auto* pane = new QWidget;
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header);
  auto* padded = new QWidget;
  auto* p = new QVBoxLayout(padded);
  p->setContentsMargins(fieldPadding);
  p->addWidget(fields);
  column->addWidget(makeScrollArea(padded), 1);
  column->addWidget(makeDivider());
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setContentsMargins(20, 12, 20, 16);
  buttonRow->addWidget(submit);
  column->addLayout(buttonRow);
  return pane;
}

}  // namespace

ExpenseFormDialog::ExpenseFormDialog(const ExpenseFormDialogArgs& args, QWidget* parent)
    : QWidget(parent), fields_(args.fields) {
  setObjectName(QStringLiteral("expenseFormDialog"));
  wide_ = expenseDialogIsWide(args.expanded, args.portalUrl, args.aiEnabled, args.windowWidth);
  header_ = new ExpenseDialogHeader(args.title, args.expanded, expenseDialogOffersExpand(args.portalUrl, args.windowWidth),
                                    args.onToggleExpand, args.onClose);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, appColors().surfaceContainerLow);
  setPalette(pal);
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  // The narrow form ends here without calling the factory, so no side panel is created for it.
  if (!wide_) {
    root->addWidget(formColumn(header_, args.fields, args.submit, QMargins(20, 20, 20, 20)));
    return;
  }
  root->addWidget(formColumn(header_, args.fields, args.submit, QMargins(24, 8, 24, 16)), 1);
  root->addWidget(makeDivider(Qt::Vertical));
  // The values are matched to the struct's members by position. Three of them are optional
  // strings, so a changed order would still compile and put the wrong text in the panel.
  ExpenseRightPanelArgs panel{args.portalUrl, args.aiEnabled, args.institutionName, args.accountId, args.onFill};
  // The call needs a registered factory, since an empty std::function throws. wide_ can be true
  // only if one was there.
  QWidget* side = expenseRightPanelFactory()(panel);
  side->setObjectName(QStringLiteral("expenseRightPanel"));
  root->addWidget(side, 1);
}

// The width depends on the arrangement alone: 520 for one pane and 1040 for two. The height is
// that of the fields plus 160 for the rest of the frame, so fields 440 high ask for 600.
QSize ExpenseFormDialog::sizeHint() const {
  const QSize fieldsHint = fields_ ? fields_->sizeHint() : QSize(480, 600);
  const int width = wide_ ? 2 * kExpenseDialogCompactWidth : kExpenseDialogCompactWidth;
  return {width, fieldsHint.height() + 160};
}

}  // namespace cw
