/*
 * Shows spending against budget for each category and lets the user set a budget where there is
 * none. The screen watches the budget progress stream, stores each delivery in items_ and rebuilds
 * its body as a spinner, an empty state or a scrolled list. The list puts budgeted categories on
 * cards and the others on rows with a button. That button leads through quickBudget() to a modal
 * dialog, whose result travels as a variant map through the overlay, is turned back into a typed
 * result and is then written to the database.
 */
#include "features/accounts/ui/budget_progress_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/budget_logic.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kBudgetProgressMaxWidth = 700;
// Both constants are in ARGB order with full alpha in the top byte, which is why they go through
// QColor::fromRgba.
constexpr QRgb kBudgetAmber = 0xFFFFA000;
constexpr QRgb kBudgetGreen = 0xFF43A047;

QColor statusColor(BudgetStatus s) {
  switch (s) {
    case BudgetStatus::overBudget: return appColors().error;
    case BudgetStatus::nearLimit: return QColor::fromRgba(kBudgetAmber);
    // Leaves the switch for the green at the end, so the function also returns a colour for a
    // value outside the enumeration.
    case BudgetStatus::onTrack: break;
  }
  return QColor::fromRgba(kBudgetGreen);
}

QLabel* budgetDot(const std::optional<QString>& color, int px = 10) {
  auto* d = new QLabel;
  d->setPixmap(colorDotIcon(QColor::fromRgba(parseCategoryColor(color, appColors().outline.rgba())), px).pixmap(px, px));
  return d;
}

QWidget* makeBudgetChip(const QString& text, const QColor& color, MaterialIcon icon) {
  auto* pill = new QFrame;
  pill->setObjectName(QStringLiteral("budgetChip"));
  // One colour serves the whole chip: 12 percent opaque for the fill, 30 percent for the border
  // and full strength for text and icon. The selectors go by object name, which keeps the border
  // and fill off the labels inside.
  pill->setStyleSheet(QStringLiteral("#budgetChip { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                     " #budgetChip QLabel { color: %3; font-weight: 600; }")
                          .arg(cssColor(withAlpha(color, 0.12)), cssColor(withAlpha(color, 0.3)), cssColor(color)));
  auto* h = new QHBoxLayout(pill);
  h->setContentsMargins(8, 3, 10, 3);
  h->setSpacing(4);
  auto* i = new QLabel;
  i->setPixmap(materialPixmap(icon, 14, color));
  h->addWidget(i);
  auto* label = makeLabel(text, TextRole::LabelMedium);
  label->setObjectName(QStringLiteral("budgetChipText"));
  h->addWidget(label);
  return pill;
}

QLabel* budgetHeading(const QString& text) {
  auto* l = makeLabel(text, TextRole::TitleSmall);
  l->setStyleSheet(QStringLiteral("font-weight: 600;"));
  return l;
}

QFrame* makeBudgetCard(const QColor& border) {
  auto* f = new QFrame;
  f->setObjectName(QStringLiteral("budgetCard"));
  f->setStyleSheet(QStringLiteral("#budgetCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                       .arg(cssColor(appColors().surfaceContainerLow), cssColor(border)));
  return f;
}

// Builds one card from a snapshot of the item; it holds no link to the data, so new figures need a
// new card. The status is worked out once and drives the border, the warning icon, the percentage,
// the bar and the wording of the remainder, which keeps them in agreement.
QWidget* budgetProgressCard(const BudgetProgressItem& item, const QDateTime& now) {
  const ColorScheme& c = appColors();
  const BudgetStatus status = budgetStatus(item);
  const QColor color = statusColor(status);
  QFrame* f = makeBudgetCard(status == BudgetStatus::overBudget ? withAlpha(c.error, 0.4) : c.outlineVariant);
  f->setProperty("categoryId", item.id);
  auto* v = new QVBoxLayout(f);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(budgetDot(item.color), 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  names->setSpacing(1);
  names->addWidget(makeBoldLabel(item.name, TextRole::BodyMedium));
  names->addWidget(makeLabel(item.periodLabel(now), TextRole::BodySmall, true));
  head->addLayout(names, 1);
  if (status == BudgetStatus::overBudget) {
    auto* warn = new QLabel;
    warn->setPixmap(materialPixmap(MaterialIcon::Warning, 18, c.error));
    head->addWidget(warn);
  }
  // The text isn't capped, unlike the bar below: a ratio of 1.25 reads 125% here.
  auto* pct = makeLabel(QString::number(std::lround(item.ratio() * 100)) + QStringLiteral("%"), TextRole::TitleSmall);
  pct->setObjectName(QStringLiteral("budgetPercent"));
  pct->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(cssColor(color)));
  head->addWidget(pct);
  v->addLayout(head);
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("budgetBar"));
  bar->setRange(0, 1000);
  // The range of 1000 gives the bar steps of a tenth of a percent. A ratio of 0.8765 sets it to
  // 876 while the label rounds to 88%, and anything above 1.0 is held at 1000, a full bar.
  bar->setValue(static_cast<int>(std::min(1.0, item.ratio()) * 1000));
  bar->setTextVisible(false);
  bar->setFixedHeight(8);
  bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                    " QProgressBar::chunk { background: %2; border-radius: 4px; }")
                         .arg(cssColor(c.surfaceContainerHighest), cssColor(color)));
  v->addWidget(bar);
  auto* foot = new QHBoxLayout;
  // The item's budget is optional, so a missing one counts as zero in the footer.
  const double budget = item.budgetAmount.value_or(0);
  auto* of = makeLabel(formatCurrency(item.spent) + QStringLiteral(" of ") + formatCurrency(budget) +
                           budgetPeriodSuffix(item.budgetPeriod),
                       TextRole::BodySmall);
  of->setObjectName(QStringLiteral("budgetFooter"));
  foot->addWidget(of, 1);
  QLabel* rest = nullptr;
  // The subtraction is turned round by status so that the amount shown is the distance from the
  // limit: 120 spent of 100 gives 20 over, and 80 spent of 100 gives 20 left.
  if (status == BudgetStatus::overBudget) {
    rest = makeLabel(QStringLiteral("+") + formatCurrency(item.spent - budget) + QStringLiteral(" over"),
                     TextRole::BodySmall);
    rest->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
  } else {
    rest = makeLabel(formatCurrency(budget - item.spent) + QStringLiteral(" left"), TextRole::BodySmall, true);
  }
  rest->setObjectName(QStringLiteral("budgetRest"));
  foot->addWidget(rest);
  v->addLayout(foot);
  return f;
}

// An empty title adds no label, so the text then starts at the top of the card.
QWidget* noteCard(MaterialIcon icon, const QString& title, const QString& text) {
  QFrame* f = makeBudgetCard(appColors().outlineVariant);
  auto* h = new QHBoxLayout(f);
  h->setContentsMargins(14, 12, 14, 12);
  auto* i = new QLabel;
  i->setPixmap(materialPixmap(icon, 24, appColors().onSurfaceVariant));
  h->addWidget(i, 0, Qt::AlignTop);
  auto* v = new QVBoxLayout;
  if (!title.isEmpty()) v->addWidget(makeBoldLabel(title, TextRole::BodyMedium));
  v->addWidget(makeWrappedLabel(text, TextRole::BodySmall, true));
  h->addLayout(v, 1);
  return f;
}

}  // namespace

// The dialog doesn't store anything itself. It gathers a name and a limit, and its two buttons end
// the enclosing overlay with or without a result.
QuickBudgetDialog::QuickBudgetDialog(const QString& categoryName, const QString& categoryId, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("QuickBudgetDialog"));
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(12);
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("quickBudgetName"));
  name_->setPlaceholderText(QStringLiteral("e.g. Monthly Groceries"));
  v->addWidget(new DecoratedField(name_, QStringLiteral("Budget Name (optional)")));
  limit_ = new QLineEdit;
  limit_->setObjectName(QStringLiteral("quickBudgetLimit"));
  limit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  // The limit is prefilled from the defaults keyed by category id; a category that isn't among
  // them starts with an empty field.
  if (const auto it = quickBudgetDefaults().constFind(categoryId); it != quickBudgetDefaults().constEnd())
    limit_->setText(ThousandsInputFormatter::format(*it, 0));
  v->addWidget(new DecoratedField(limit_, QStringLiteral("Monthly Limit"), MaterialIcon::AttachMoney));

  auto* actions = new QWidget;
  auto* h = new QHBoxLayout(actions);
  h->setContentsMargins(0, 0, 0, 0);
  h->addStretch(1);
  auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  connect(cancel, &QPushButton::clicked, this, [this] {
    // Finishing without a value is what marks a cancel: the listener in showQuickBudgetDialog()
    // reports an invalid variant as nullopt.
    if (auto* o = ModalOverlay::enclosing(this)) o->finish();
  });
  h->addWidget(cancel);
  auto* save = makeButton(QStringLiteral("Save"), ButtonVariant::Filled);
  save->setObjectName(QStringLiteral("quickBudgetSave"));
  connect(save, &QPushButton::clicked, this, &QuickBudgetDialog::save);
  h->addWidget(save);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new FormDialogShell(QStringLiteral("Budget for ") + categoryName, body, actions));
}

void QuickBudgetDialog::save() {
  // A plain number: thousands separators are not accepted here.
  const auto amount = positiveBudgetLimit(limit_->text());
  // A limit that can't be used returns before the overlay is finished, so the dialog stays open
  // with the input as typed.
  if (!amount) return;
  const QString label = name_->text().trimmed();
  // The keys "amount" and "label" are the contract with showQuickBudgetDialog(), so a change to
  // either has to be made in both places. A blank name leaves the label key out altogether: "
  // Food " is passed on as "Food", while three spaces yield no label.
  QVariantMap result{{QStringLiteral("amount"), *amount}};
  if (!label.isEmpty()) result.insert(QStringLiteral("label"), label);
  if (auto* o = ModalOverlay::enclosing(this)) o->finish(result);
}

// Returns at once; the answer comes later through onResult. A cancel calls it with nullopt. If the
// context widget is gone by then it isn't called at all, so cleanup that must happen in every case
// can't be left to it.
void showQuickBudgetDialog(QWidget* context, const QString& categoryName, const QString& categoryId,
                           std::function<void(std::optional<QuickBudgetResult>)> onResult) {
  OverlayOptions options;
  options.maxWidth = 420;
  ModalOverlay* overlay = ModalOverlay::open(context, new QuickBudgetDialog(categoryName, categoryId), options);
  QPointer<QWidget> ctx(context);
  // The context is also the receiver of the connection, so Qt drops the connection when that
  // widget is destroyed. The callback is copied into the lambda because this function has long
  // returned when the dialog ends.
  QObject::connect(overlay, &ModalOverlay::finished, context, [ctx, onResult](const QVariant& v) {
    if (!ctx) return;
    if (!v.isValid()) return onResult(std::nullopt);
    const QVariantMap m = v.toMap();
    QuickBudgetResult r;
    r.amount = m.value(QStringLiteral("amount")).toDouble();
    // Testing for the key rather than for an empty string leaves r.label as it was default built
    // when no name was entered.
    if (m.contains(QStringLiteral("label"))) r.label = m.value(QStringLiteral("label")).toString();
    onResult(r);
  });
}

BudgetProgressScreen::BudgetProgressScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BudgetProgressScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Budget Progress"), true));
  holder_ = new QVBoxLayout;
  column->addLayout(holder_, 1);
  // The body is built before the session check, so the screen has content even when locked. In
  // that case no stream is opened and items_ stays unset, which shows as the spinner.
  rebuild();
  if (!AppSession::isUnlocked()) return;
  QPointer<BudgetProgressScreen> self(this);
  sub_ = analyticsDao(AppSession::current()->database())
             .watchBudgetProgress(
                 [self](const std::vector<BudgetProgressItem>& items) {
                   if (!self) return;
                   // The items are stored before rebuild(), which reads them from the member and
                   // takes no argument.
                   self->items_ = items;
                   self->rebuild();
                 },
                 logStreamError("BudgetProgressScreen", "budget progress"));
}

// The destructor body runs before the members are destroyed, so the stream is stopped while items_
// and body_ still exist.
BudgetProgressScreen::~BudgetProgressScreen() { sub_.cancel(); }

// Unset items mean that nothing has been delivered yet, and an empty list means that a delivery
// held no categories; the two get different bodies. Every branch assigns body_, so the discarded
// widget is replaced before the layout is touched.
void BudgetProgressScreen::rebuild() {
  discardWidget(body_);
  if (!items_) {
    body_ = new QWidget;
    auto* v = new QVBoxLayout(body_);
    v->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  } else if (items_->empty()) {
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("budgetEmpty"));
    auto* v = new QVBoxLayout(body_);
    v->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(materialPixmap(MaterialIcon::BarChart, 56, appColors().onSurfaceVariant));
    v->addWidget(icon, 0, Qt::AlignCenter);
    v->addWidget(makeLabel(QStringLiteral("No spending recorded yet"), TextRole::TitleMedium), 0, Qt::AlignCenter);
    v->addWidget(makeLabel(QStringLiteral("Add some expenses and set budgets in Accounts > Budget Groups."),
                           TextRole::BodyMedium, true),
                 0, Qt::AlignCenter);
    v->addStretch(1);
  } else {
    body_ = makeScrollArea(buildList());
  }
  holder_->addWidget(body_);
}

// Requires items_ to be set, as it is dereferenced without a check; rebuild() calls this in its
// last branch, where the list is known to hold something.
QWidget* BudgetProgressScreen::buildList() {
  const BudgetProgressSplit split = splitBudgetProgress(*items_);
  // Read once, so the period labels on all cards refer to the same moment even if midnight passes
  // during the build.
  const QDateTime now = clockNow();
  auto* outer = new QWidget;
  auto* centre = new QHBoxLayout(outer);
  centre->setContentsMargins(16, 16, 16, 24);
  auto* content = new QWidget;
  // Past the maximum the layout centres the content in its cell. In a window 1000 wide, 968 are
  // left after the margins, so the column takes 700 and 134 stay free on each side.
  content->setMaximumWidth(kBudgetProgressMaxWidth);
  centre->addWidget(content);
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  if (!split.budgeted.empty()) {
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("budgetChips"));
    auto* flow = new FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // A count of zero gets no chip, so the row names just the statuses that occur.
    if (split.onTrack() > 0)
      flow->addWidget(makeBudgetChip(QStringLiteral("%1 on track").arg(split.onTrack()),
                                     statusColor(BudgetStatus::onTrack), MaterialIcon::CheckCircle));
    if (split.near > 0)
      flow->addWidget(makeBudgetChip(QStringLiteral("%1 near limit").arg(split.near),
                                     statusColor(BudgetStatus::nearLimit), MaterialIcon::Warning));
    if (split.over > 0)
      flow->addWidget(makeBudgetChip(QStringLiteral("%1 over budget").arg(split.over),
                                     statusColor(BudgetStatus::overBudget), MaterialIcon::ErrorOutline));
    v->addWidget(chips);
    v->addWidget(budgetHeading(QStringLiteral("Budgeted Categories")));
    for (const auto& item : split.budgeted) v->addWidget(budgetProgressCard(item, now));
  }
  if (!split.unbudgeted.empty()) {
    v->addSpacing(8);
    auto* h = budgetHeading(QStringLiteral("Spending Without a Budget"));
    h->setObjectName(QStringLiteral("unbudgetedHeading"));
    v->addWidget(h);
    v->addWidget(makeWrappedLabel(QStringLiteral("These categories have spending in the current period but no budget set."),
                                  TextRole::BodySmall, true));
    QPointer<BudgetProgressScreen> self(this);
    for (const auto& item : split.unbudgeted) {
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("unbudgetedRow"));
      row->setProperty("categoryId", item.id);
      auto* h2 = new QHBoxLayout(row);
      h2->setContentsMargins(4, 4, 4, 4);
      h2->setSpacing(10);
      h2->addWidget(budgetDot(item.color));
      auto* t = new QVBoxLayout;
      t->setSpacing(1);
      t->addWidget(makeLabel(item.name, TextRole::BodyMedium));
      t->addWidget(makeLabel(formatCurrency(item.spent), TextRole::BodySmall, true));
      h2->addLayout(t, 1);
      auto* set = makeButton(QStringLiteral("Set Budget"), ButtonVariant::Text);
      set->setObjectName(QStringLiteral("setBudget"));
      // The id is captured by value because the split and its items are gone once this method
      // returns, while the button stays.
      connect(set, &QPushButton::clicked, this, [self, id = item.id] {
        if (self) self->quickBudget(id);
      });
      h2->addWidget(set);
      v->addWidget(row);
    }
  }
  if (split.budgeted.empty() && !split.unbudgeted.empty()) {
    QWidget* none = noteCard(MaterialIcon::Info, QStringLiteral("No budgets set yet"),
                             QStringLiteral("Go to Accounts > Budget Groups and tap any category to set a monthly limit."));
    none->setObjectName(QStringLiteral("noBudgetsCard"));
    v->addWidget(none);
  }
  v->addStretch(1);
  return outer;
}

// Looks the category up again instead of trusting the row, which may be older than the data. The
// session is checked here and again when the dialog closes, since it can be locked while the
// dialog is open.
void BudgetProgressScreen::quickBudget(const QString& categoryId) {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  std::optional<Category> category;
  // A failed read has been reported by the helper and ends the method here, which keeps it apart
  // from a read that succeeds without finding the id.
  if (!runReportingErrors(this, QStringLiteral("Error loading categories"), [&] {
        for (const Category& c : categoriesDao(db).categories())
          if (c.id == categoryId) category = c;
      }))
    return;
  if (!category) return;  // gone since the list was built
  QPointer<BudgetProgressScreen> self(this);
  showQuickBudgetDialog(this, category->name, category->id, [self, id = category->id](std::optional<QuickBudgetResult> r) {
    if (!self || !r || !AppSession::isUnlocked()) return;
    // Amount and label come from the dialog; whatever else a CategoryBudget holds keeps its
    // default.
    CategoryBudget budget;
    budget.amount = r->amount;
    budget.label = r->label;
    // The database is fetched from the current session afresh, as the reference taken before the
    // dialog opened may no longer be valid. The list isn't changed here: items_ is set solely by
    // the stream's callback.
    runReportingErrors(self, QStringLiteral("Error saving budget"),
                       [&] { categoriesDao(AppSession::current()->database()).setCategoryBudget(id, budget); });
  });
}

}  // namespace cw
