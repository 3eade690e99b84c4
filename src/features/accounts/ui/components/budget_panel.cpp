/*
 * Lays the categories out as one section per budget group, each holding tiles that edit a
 * category's budget or group. Data runs one way: a category subscription hands the panel new rows,
 * and the panel throws its body away and builds sections and tiles again from them. Tiles hold
 * copies and do not update themselves; an edit goes through a dialog to the categories DAO, and
 * the new text appears when the subscription delivers the changed rows. Spending averages take a
 * separate path, read in the constructor and passed down as recommendations.
 */
#include "features/accounts/ui/components/budget_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/accounts/budget_logic.h"
#include "features/accounts/ui/budget_progress_screen.h"
#include "features/accounts/ui/components/budget_panel_dialog.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kBudgetPanelMaxWidth = 700;
// Fixed and opaque, whereas the other sections take their colours from the theme's scheme.
constexpr QRgb kSavingsGreen = 0xFF43A047;

QLabel* budgetPanelDot(const QColor& color, int px = 10) {
  auto* d = new QLabel;
  d->setPixmap(colorDotIcon(color, px).pixmap(px, px));
  return d;
}

// Runs when the dialog closes, which can be long after it opened, so the session is checked again
// before current() is dereferenced; with a locked session the edit is dropped. A failing write is
// reported under the given title instead of escaping into the signal handler.
void saveBudget(QWidget* context, const QString& id, const CategoryBudget& budget) {
  if (!AppSession::isUnlocked()) return;
  runReportingErrors(context, QStringLiteral("Error saving budget"),
                     [&] { categoriesDao(AppSession::current()->database()).setCategoryBudget(id, budget); });
}

}  // namespace

// The parameter has been moved into category_, so the body reads the member. subtitle() depends on
// category_ and recommended_, both set before the body runs.
BudgetCategoryTile::BudgetCategoryTile(Category category, std::optional<double> recommended, QWidget* parent)
    : QWidget(parent), category_(std::move(category)), recommended_(recommended) {
  setObjectName(QStringLiteral("budgetCategoryTile"));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(4, 6, 0, 6);
  h->setSpacing(10);
  h->addWidget(budgetPanelDot(QColor::fromRgba(parseCategoryColor(category_.color, c.outline.rgba()))));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  texts->addWidget(makeLabel(category_.name, TextRole::BodyMedium));
  auto* sub = makeLabel(subtitle(), TextRole::BodySmall);
  sub->setObjectName(QStringLiteral("budgetTileSubtitle"));
  // Weight and colour separate a budget that was set from a mere suggestion or an empty state,
  // which are both in italics.
  sub->setStyleSheet(category_.budgetAmount
                         ? QStringLiteral("color: %1; font-weight: 500;").arg(cssColor(c.primary))
                         : QStringLiteral("color: %1; font-style: italic;").arg(cssColor(c.onSurfaceVariant)));
  texts->addWidget(sub);
  h->addLayout(texts, 1);
  auto* swap = makeIconButton(MaterialIcon::SwapHoriz, QStringLiteral("Change budget group"), true);
  swap->setObjectName(QStringLiteral("changeBudgetGroup"));
  // The button consumes its own clicks, so tapping it does not also reach mouseReleaseEvent and
  // open the budget dialog.
  connect(swap, &QToolButton::clicked, this, &BudgetCategoryTile::showGroupPicker);
  h->addWidget(swap);
}

// A set budget wins over a recommendation. With no budget and an average of 250 the text is
// "Recommended: ", the formatted 250 and "/mo -- tap to set"; with neither it is "No budget set".
QString BudgetCategoryTile::subtitle() const {
  if (!category_.budgetAmount) {
    if (recommended_)
      return QStringLiteral("Recommended: ") + formatCurrency(*recommended_) + QStringLiteral("/mo -- tap to set");
    return QStringLiteral("No budget set");
  }
  QString out = formatCurrency(*category_.budgetAmount) + budgetPeriodSuffix(category_.budgetPeriod);
  // A label equal to the category name would show the same word twice in the tile, so just a
  // differing one is added: "Weekly shop" on "Groceries" gives the amount, the period suffix and "
  // · Weekly shop".
  if (category_.budgetLabel && *category_.budgetLabel != category_.name)
    out += QStringLiteral(" · ") + *category_.budgetLabel;
  return out;
}

// Acts on release and within the tile's bounds, so a press that is dragged off the tile before
// letting go does nothing.
void BudgetCategoryTile::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openBudgetDialog();
  QWidget::mouseReleaseEvent(e);
}

// Fills the dialog's input from the tile's copy of the category and saves what comes back. The
// callback holds the id and a guarded window, not the tile, because a rebuild of the panel can
// delete the tile while the dialog is still open.
void BudgetCategoryTile::openBudgetDialog() {
  BudgetEditorInput in;
  in.categoryId = category_.id;
  in.categoryName = category_.name;
  in.currentAmount = category_.budgetAmount;
  in.currentLabel = category_.budgetLabel;
  in.currentPeriod = category_.budgetPeriod;
  in.currentResetType = category_.budgetResetType;
  // The reset fields are optional and narrowed to int one by one; an unset one leaves the input's
  // own initial value in place.
  if (category_.budgetResetDay) in.currentResetDay = static_cast<int>(*category_.budgetResetDay);
  if (category_.budgetResetWeekday) in.currentResetWeekday = static_cast<int>(*category_.budgetResetWeekday);
  if (category_.budgetResetNth) in.currentResetNth = static_cast<int>(*category_.budgetResetNth);
  in.recommended = recommended_;
  QPointer<BudgetCategoryTile> self(this);
  QWidget* context = window();
  const QString id = category_.id;
  QPointer<QWidget> ctx(context);
  showBudgetEditDialog(context, in, [ctx, id](std::optional<CategoryBudget> b) {
    // No value means the dialog was cancelled. Clearing a budget arrives as a value and is
    // therefore written like any other edit.
    if (ctx && b) saveBudget(ctx, id, *b);
  });
}

// In this callback an empty optional is a real choice, "Not classified", and is written as such; a
// cancelled picker does not call back at all. That is the opposite of the budget dialog, where an
// empty optional means cancel.
void BudgetCategoryTile::showGroupPicker() {
  QPointer<QWidget> ctx(window());
  const QString id = category_.id;
  showBudgetGroupPicker(window(), category_.budgetGroup, [ctx, id](std::optional<QString> group) {
    if (!ctx || !AppSession::isUnlocked()) return;
    runReportingErrors(ctx, QStringLiteral("Error saving budget group"), [&] {
      categoriesDao(AppSession::current()->database()).updateCategoryBudgetGroup(id, group);
    });
  });
}

// Builds the header, the count and one tile per category. The averages are keyed by category id
// and cover the whole panel, so each section looks up just its own rows.
BudgetGroupSection::BudgetGroupSection(const QString& title, const QString& targetLabel, const QColor& color,
                                       const QString& description, const std::vector<Category>& categories,
                                       const QHash<QString, double>& averages, QWidget* parent)
    : QFrame(parent), title_(title) {
  setObjectName(QStringLiteral("budgetGroupSection"));
  const ColorScheme& c = appColors();
  // The selector names this frame, which keeps the border and background from spreading to the
  // widgets inside it.
  setStyleSheet(QStringLiteral("#budgetGroupSection { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(c.surfaceContainerLow), cssColor(c.outlineVariant)));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 8);
  v->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(budgetPanelDot(color));
  head->addWidget(makeBoldLabel(title, TextRole::TitleSmall));
  // A copy is made translucent for the fill so the badge text can keep the full colour.
  QColor badgeFill = color;
  badgeFill.setAlphaF(0.15);
  auto* badge = makeLabel(targetLabel, TextRole::LabelSmall);
  badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 8px;"
                                      " font-weight: 700;")
                           .arg(cssColor(badgeFill), cssColor(color)));
  head->addWidget(badge);
  head->addStretch(1);
  // Counts the categories with an amount set: two out of three give "2/3 budgeted", and an empty
  // section gives "0/0 budgeted".
  int budgeted = 0;
  for (const Category& cat : categories)
    if (cat.budgetAmount) ++budgeted;
  countText_ = QStringLiteral("%1/%2 budgeted").arg(budgeted).arg(categories.size());
  auto* count = makeLabel(countText_, TextRole::LabelMedium, true);
  count->setObjectName(QStringLiteral("budgetedCount"));
  head->addWidget(count);
  v->addLayout(head);
  v->addWidget(makeWrappedLabel(description, TextRole::BodySmall, true));
  v->addWidget(makeDivider());
  if (categories.empty()) {
    auto* none = makeLabel(QStringLiteral("No categories assigned."), TextRole::BodySmall, true);
    none->setStyleSheet(QStringLiteral("font-style: italic;"));
    v->addWidget(none);
  }
  for (const Category& cat : categories) {
    // A lookup by iterator tells "no average" from an average of zero. Reading the hash by value
    // would yield 0 for a missing id, and the tile would then recommend zero.
    const auto it = averages.constFind(cat.id);
    v->addWidget(new BudgetCategoryTile(cat, it == averages.constEnd() ? std::nullopt : std::optional<double>(*it)));
  }
}

// The first rebuild() runs before any rows exist and so shows the spinner. With a locked session
// the constructor stops there, and the spinner stays.
BudgetPanel::BudgetPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BudgetPanel"));
  holder_ = new QVBoxLayout(this);
  holder_->setContentsMargins(0, 0, 0, 0);
  rebuild();
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  // Read once per panel; a failure leaves no recommendations.
  try {
    // Loaded before the subscription starts, because rebuild() reads averages_ and the first rows
    // should already find it filled.
    averages_ = analyticsDao(db).getCategoryMonthlyAverages();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("BudgetPanel (averages)"), e);
  }
  QPointer<BudgetPanel> self(this);
  // Every delivery replaces the whole row set and rebuilds. The guarded pointer turns a delivery
  // after the panel's destruction into a no-op; a stream error goes to the log and leaves the rows
  // last shown.
  sub_ = categoriesDao(db).watchCategories(
      [self](const std::vector<Category>& rows) {
        if (!self) return;
        self->categories_ = rows;
        self->rebuild();
      },
      logStreamError("BudgetPanel", "categories"));
}

BudgetPanel::~BudgetPanel() { sub_.cancel(); }

// Searches the current body, so the list is empty while the spinner shows. The pointers go stale
// with the next rebuild(), so callers should not keep them.
QList<BudgetGroupSection*> BudgetPanel::sections() const {
  return body_ ? body_->findChildren<BudgetGroupSection*>() : QList<BudgetGroupSection*>();
}

// Replaces body_ entirely instead of patching it, which means a new scroll area that starts at the
// top after every change. On the first call body_ is still null.
void BudgetPanel::rebuild() {
  discardWidget(body_);
  // Unset means that no rows have arrived yet. An empty list is different: it passes this check
  // and gives sections that say "No categories assigned."
  if (!categories_) {
    body_ = new QWidget;
    auto* v = new QVBoxLayout(body_);
    v->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
    holder_->addWidget(body_);
    return;
  }
  const ColorScheme& c = appColors();
  auto* outer = new QWidget;
  auto* centre = new QHBoxLayout(outer);
  centre->setContentsMargins(16, 16, 16, 24);
  // The inner widget carries the width cap and the outer one fills the scroll area, so the content
  // stays centred in a wide window.
  auto* content = new QWidget;
  content->setMaximumWidth(kBudgetPanelMaxWidth);
  centre->addWidget(content);
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(12);

  auto* info = new QFrame;
  info->setObjectName(QStringLiteral("budgetInfoCard"));
  info->setStyleSheet(QStringLiteral("#budgetInfoCard { background: %1; border-radius: 12px; }")
                          .arg(cssColor(c.secondaryContainer)));
  auto* ih = new QHBoxLayout(info);
  ih->setContentsMargins(14, 12, 14, 12);
  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(MaterialIcon::Info, 20, c.onSecondaryContainer));
  ih->addWidget(icon, 0, Qt::AlignTop);
  ih->addWidget(makeWrappedLabel(
                    QStringLiteral("Set a spending limit for each category. Tap a category to add or update its budget. "
                                   "Budgets can reset monthly, weekly, or yearly. Tap the swap icon to change its "
                                   "50/30/20 group."),
                    TextRole::BodySmall),
                1);
  v->addWidget(info);
  auto* progress = makeButton(QStringLiteral("View Budget Progress"), ButtonVariant::Tonal);
  progress->setObjectName(QStringLiteral("viewBudgetProgress"));
  progress->setIcon(materialIcon(MaterialIcon::BarChart, c.onSecondaryContainer));
  connect(progress, &QPushButton::clicked, this,
          [this] { openScreenAsPage(this, QStringLiteral("BudgetProgressScreen"), {}); });
  v->addWidget(progress, 0, Qt::AlignLeft);

  // Compares optionals, so an empty argument selects exactly the categories that have no group.
  // The strings passed below must match the values the group picker stores.
  auto inGroup = [this](const std::optional<QString>& group) {
    std::vector<Category> out;
    for (const Category& cat : *categories_)
      if (cat.budgetGroup == group) out.push_back(cat);
    return out;
  };
  const QColor wants = c.tertiary.isValid() ? c.tertiary : c.secondary;
  v->addWidget(new BudgetGroupSection(QStringLiteral("Needs"), QStringLiteral("50%"), c.primary,
                                      QStringLiteral("Essentials: rent, groceries, utilities, insurance"),
                                      inGroup(QStringLiteral("needs")), averages_));
  // The title and the stored key differ here: "Wants" is kept as "discretionary".
  v->addWidget(new BudgetGroupSection(QStringLiteral("Wants"), QStringLiteral("30%"), wants,
                                      QStringLiteral("Lifestyle: dining out, entertainment, subscriptions"),
                                      inGroup(QStringLiteral("discretionary")), averages_));
  v->addWidget(new BudgetGroupSection(QStringLiteral("Savings"), QStringLiteral("20%"), QColor::fromRgba(kSavingsGreen),
                                      QStringLiteral("Future: savings goals, investments, debt paydown"),
                                      inGroup(QStringLiteral("savings")), averages_));
  const std::vector<Category> unclassified = inGroup(std::nullopt);
  // The three named groups show even when empty; this one appears just while some category still
  // lacks a group.
  if (!unclassified.empty())
    v->addWidget(new BudgetGroupSection(QStringLiteral("Unclassified"), QStringLiteral("--"), c.outline,
                                        QStringLiteral("Not counted in 50/30/20 -- tap to assign a group"),
                                        unclassified, averages_));
  v->addStretch(1);
  body_ = makeScrollArea(outer);
  holder_->addWidget(body_);
}

}  // namespace cw
