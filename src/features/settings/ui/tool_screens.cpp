/*
 * Builds three tool pages over the session's database: a retirement target, a list of learned
 * category mappings, and a finder for transfers between own accounts. Each page starts on a
 * spinner held at index 0 of a stacked layout and switches to its content once data has been read;
 * a failed first read is logged and leaves the spinner up. The retirement page reads once, the
 * mappings page redraws from two database watches, and the transfer page reloads itself after a
 * successful linking run. Lists are redrawn whole from member state, so handlers change that state
 * first and then rebuild or refresh.
 */
#include "features/settings/ui/tool_screens.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/categories_dao.h"
#include "core/database/daos/merchant_category_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "shared/widgets/settings_icons.h"
#include "shared/widgets/settings_support.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kHourglassIcon = settings_icons::glyph(0xea5b);  // hourglass_empty
constexpr MaterialIcon kPersonIcon = settings_icons::glyph(0xe7fd);
constexpr MaterialIcon kRobotIcon = settings_icons::glyph(0xf06c);  // smart_toy
constexpr MaterialIcon kToolsSweepIcon = settings_icons::glyph(0xe16c);  // delete_sweep
constexpr MaterialIcon kDeleteIcon = settings_icons::glyph(0xe872);

// Only 1 takes the singular, so 0 gives "months" as in "0 months recorded".
QString months(int n) { return n == 1 ? QStringLiteral("month") : QStringLiteral("months"); }

// A page: the app bar over a body that switches between a spinner and the content.
QStackedLayout* makeToolPage(QWidget* page, const QString& objectName, const QString& title, QWidget** body) {
  page->setObjectName(objectName);
  // A plain child QWidget paints no background of its own, so without this whatever lies behind
  // the page would show through.
  page->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(page, title, true));
  *body = new QWidget;
  // The first widget added to a QStackedLayout becomes the current one, so the spinner is what
  // shows until a caller adds its content, which lands at index 1, and switches to it.
  auto* stack = new QStackedLayout(*body);
  stack->addWidget(makeCentredSpinner(objectName + QStringLiteral("Progress")));
  column->addWidget(*body, 1);
  return stack;
}

// The equal stretches above and below the label keep it vertically centred at any page height.
QWidget* makeCentredMuted(const QString& text, const QString& objectName) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 24, 24, 24);
  column->addStretch(1);
  QLabel* label = makeWrappedLabel(text, TextRole::BodyMedium, true);
  label->setObjectName(objectName);
  label->setAlignment(Qt::AlignCenter);
  column->addWidget(label);
  column->addStretch(1);
  return page;
}

// All stat rows share one object name, so the accessible name, set to the row's label, is what
// tells one value from another.
QWidget* statRow(const QString& label, double amount) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 12, 0, 12);
  line->addWidget(makeLabel(label, TextRole::BodyMedium, true), 1);
  QLabel* value = makeBoldLabel(formatCurrency(amount), TextRole::BodyLarge);
  value->setObjectName(QStringLiteral("fireStat"));
  value->setAccessibleName(label);
  line->addWidget(value);
  return row;
}

// The style is tied to the object name because QLabel derives from QFrame: a bare QFrame rule
// would also give every label inside the card its own fill and rounded corners.
QFrame* tintedCard(const QColor& fill) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("toolCard"));
  card->setStyleSheet(QStringLiteral("QFrame#toolCard { background: %1; border-radius: 16px; }").arg(cssColor(fill)));
  return card;
}

}  // namespace

// Retirement ------------------------------------------------------------------

QString RetirementCalculatorScreen::missingMonthsTitle(int monthsWithData) {
  // Expects fewer than kMonthsNeeded months, which the constructor's choice of view ensures. With
  // 9 months it reads "3 more months until...", with 11 "1 more month until...".
  const int missing = kMonthsNeeded - monthsWithData;
  return QString::number(missing) + QStringLiteral(" more ") + months(missing) +
         QStringLiteral(" until your FIRE number is ready");
}

// The first arg fills %1 with the required 12 and the second fills %2 with the recorded count; the
// noun is appended afterwards so that it agrees with the count. For 1 the text ends "You have 1
// month recorded so far."
QString RetirementCalculatorScreen::recordedMonthsText(int monthsWithData) {
  return QStringLiteral("Log at least %1 months of expenses to get an accurate retirement target. You have %2 ")
             .arg(kMonthsNeeded)
             .arg(monthsWithData) +
         months(monthsWithData) + QStringLiteral(" recorded so far.");
}

RetirementCalculatorScreen::RetirementCalculatorScreen(QWidget* parent) : QWidget(parent) {
  // makeToolPage hands the body back through this pointer; the page only needs the stack, as the
  // body already sits in the page's layout.
  QWidget* body = nullptr;
  QStackedLayout* stack =
      makeToolPage(this, QStringLiteral("retirementScreen"), QStringLiteral("Retirement Calculator"), &body);
  try {
    data_ = sessionDao<AnalyticsDao>().getFireExpenseData();
  } catch (const std::exception& e) {
    // The indicator stays: there is nothing true to show.
    AppErrorLogger::log(QStringLiteral("Error loading retirement figures"), e);
    // Leaves loaded_ false and the stack with nothing but its spinner, so loaded() tells a failed
    // read from a finished one.
    return;
  }
  loaded_ = true;
  // The view is chosen once and data_ must be filled before it, since both builders read it. 11
  // months leads to the waiting page, 12 to the result.
  stack->addWidget(data_.monthsWithData < kMonthsNeeded ? notReadyView() : resultView());
  stack->setCurrentIndex(1);
}

// Reached only with fewer than 12 months recorded, so the title's count of missing months is at
// least 1.
QWidget* RetirementCalculatorScreen::notReadyView() const {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("fireNotReady"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(12);
  column->addStretch(1);
  column->addWidget(new IconView(kHourglassIcon, 56, appColors().outline), 0, Qt::AlignHCenter);
  QLabel* title = makeWrappedLabel(missingMonthsTitle(data_.monthsWithData), TextRole::TitleMedium);
  title->setObjectName(QStringLiteral("fireMissing"));
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  QLabel* note = makeWrappedLabel(recordedMonthsText(data_.monthsWithData), TextRole::BodyMedium, true);
  note->setObjectName(QStringLiteral("fireRecorded"));
  note->setAlignment(Qt::AlignCenter);
  column->addWidget(note);
  column->addStretch(1);
  return page;
}

// Every figure derives from the average monthly expense. At 2,000 a month the annual figure is
// 24,000, the target 25 × 24,000 = 600,000, and the monthly saving 600,000 / 300 = 2,000. No
// investment growth enters the sum, so the last row equals the first.
QWidget* RetirementCalculatorScreen::resultView() const {
  const ColorScheme& c = appColors();
  const double m = data_.avgMonthly;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("fireResult"));
  QVBoxLayout* column = addScrollColumn(page, QMargins(16, 16, 16, 16));
  column->setSpacing(16);

  QFrame* hero = tintedCard(c.primaryContainer);
  auto* heroColumn = new QVBoxLayout(hero);
  heroColumn->setContentsMargins(20, 20, 20, 20);
  QLabel* label = makeLabel(QStringLiteral("Your FIRE Number"), TextRole::LabelLarge);
  QLabel* number = makeBoldLabel(formatCurrency(fireNumber(m)), TextRole::DisplaySmall);
  number->setObjectName(QStringLiteral("fireNumber"));
  QLabel* basis = makeLabel(QStringLiteral("Based on the Rule of 25"), TextRole::BodySmall);
  // All three labels first get the full on-container colour; the label and the basis line are then
  // overridden below, which leaves only the number at full strength. The override has to come
  // after this loop, because setStyleSheet replaces the previous sheet.
  for (QLabel* l : {label, number, basis}) {
    l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onPrimaryContainer)));
    heroColumn->addWidget(l);
  }
  QColor faded = c.onPrimaryContainer;
  faded.setAlphaF(0.8);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(faded)));
  // Reuses the sheet just set on the label, so the two faded lines cannot drift apart in colour.
  basis->setStyleSheet(label->styleSheet());
  column->addWidget(hero);

  auto* stats = new QVBoxLayout;
  stats->setSpacing(0);
  stats->addWidget(statRow(QStringLiteral("Avg monthly expenses"), m));
  stats->addWidget(makeDivider());
  stats->addWidget(statRow(QStringLiteral("Avg annual expenses"), m * 12.0));
  stats->addWidget(makeDivider());
  stats->addWidget(statRow(QStringLiteral("FIRE target (25x annual)"), fireNumber(m)));
  stats->addWidget(makeDivider());
  stats->addWidget(statRow(QStringLiteral("Monthly savings needed (25 yr)"), monthlySavingsNeeded(m)));
  column->addLayout(stats);

  QFrame* how = tintedCard(c.surfaceContainerLow);
  auto* howColumn = new QVBoxLayout(how);
  howColumn->setContentsMargins(16, 16, 16, 16);
  howColumn->setSpacing(8);
  howColumn->addWidget(makeBoldLabel(QStringLiteral("How this works"), TextRole::TitleSmall));
  // A single arg call fills both %1 places, because QString::arg replaces every occurrence of the
  // lowest-numbered marker.
  QLabel* text = makeWrappedLabel(
      QStringLiteral("The Rule of 25 says you need 25x your annual expenses saved to retire. This assumes a 4% safe "
                     "withdrawal rate from your investments. Based on %1 months of expense history (%1 months "
                     "recorded).")
          .arg(data_.monthsWithData),
      TextRole::BodyMedium);
  text->setObjectName(QStringLiteral("fireHow"));
  howColumn->addWidget(text);
  column->addWidget(how);
  // Takes up the spare height, so that on a tall window the cards stay at the top instead of
  // spreading out.
  column->addStretch(1);
  return page;
}

// Learned mappings --------------------------------------------------------------

LearnedMappingsScreen::LearnedMappingsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("learnedMappingsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Learned Category Mappings"), true));

  auto* chipRow = new QHBoxLayout;
  chipRow->setContentsMargins(16, 8, 16, 8);
  auto* chip = new ChipButton(QStringLiteral("User-confirmed only"));
  chip->setObjectName(QStringLiteral("mappingsConfirmedOnly"));
  chip->setCheckable(true);
  // The chip starts unchecked, matching the initial confirmedOnly_ of false, so no call is needed
  // to bring the two into step.
  connect(chip, &QPushButton::toggled, this, &LearnedMappingsScreen::setConfirmedOnly);
  chipRow->addWidget(chip);
  chipRow->addStretch(1);
  column->addLayout(chipRow);

  auto* body = new QWidget;
  // Spinner, empty page and list page share this stack; rebuild picks between the last two by
  // pointer, so their order carries no meaning beyond the spinner being first and therefore shown
  // at the start.
  stack_ = new QStackedLayout(body);
  stack_->addWidget(makeCentredSpinner(QStringLiteral("mappingsProgress")));
  emptyPage_ = makeCentredMuted(QStringLiteral("No learned mappings yet. Coinwren learns from your category "
                                               "corrections when reviewing AI-parsed records."),
                                QStringLiteral("mappingsEmpty"));
  stack_->addWidget(emptyPage_);
  listPage_ = new QWidget;
  list_ = addScrollColumn(listPage_, QMargins(0, 0, 0, 0));
  stack_->addWidget(listPage_);
  column->addWidget(body, 1);

  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(16, 8, 16, 16);
  QPushButton* reset = makeButton(QStringLiteral("Reset All Learned Mappings"), ButtonVariant::Outlined);
  reset->setObjectName(QStringLiteral("mappingsReset"));
  const QColor error = appColors().error;
  reset->setIcon(materialIcon(kToolsSweepIcon, error));
  reset->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(error)));
  connect(reset, &QPushButton::clicked, this, &LearnedMappingsScreen::resetAll);
  foot->addWidget(reset, 1);
  column->addLayout(foot);

  // The watches start only after the stack, both pages and list_ exist, because both callbacks end
  // in rebuild, which uses them. The callbacks may come in either order: names arriving first are
  // stored while rebuild returns early, and rows arriving first are shown with raw category ids
  // until the names come.
  try {
    // Only the first list is taken: the names are for display.
    namesWatch_ = sessionDao<CategoriesDao>().watchCategories([this](std::vector<Category> categories) {
      // Even an empty first list counts as loaded, and later deliveries are ignored without a
      // redraw.
      if (namesLoaded_) return;
      namesLoaded_ = true;
      for (const Category& c : categories) names_[c.id] = c.name;
      rebuild();
    });
    // Every delivery replaces the whole list, so rows_ is never merged. Both subscriptions are
    // declared after rows_ and names_ in the class and are therefore destroyed before the data
    // their callbacks write to.
    rowsWatch_ = sessionDao<MerchantCategoryMapDao>().watchAll([this](std::vector<MerchantCategoryMapData> rows) {
      rows_ = std::move(rows);
      rebuild();
    });
  } catch (const std::exception& e) {
    // If this happens before any rows were delivered, rows_ stays unset and the spinner remains.
    AppErrorLogger::log(QStringLiteral("Error loading learned mappings"), e);
  }
}

void LearnedMappingsScreen::setConfirmedOnly(bool on) {
  confirmedOnly_ = on;
  rebuild();
}

// Returns copies, computed afresh on each call. With the filter on, rows whose userConfirmed is 1,
// 0 and 1 give two results; before the first delivery the result is empty.
std::vector<MerchantCategoryMapData> LearnedMappingsScreen::shownRows() const {
  std::vector<MerchantCategoryMapData> out;
  if (!rows_) return out;
  for (const MerchantCategoryMapData& r : *rows_)
    if (!confirmedOnly_ || r.userConfirmed == 1) out.push_back(r);
  return out;
}

QString LearnedMappingsScreen::categoryLabel(const QString& categoryId) const {
  const auto it = names_.find(categoryId);
  return it == names_.end() ? categoryId : it->second;
}

// Redraws the whole list from rows_, names_ and confirmedOnly_; runs on each delivery of rows, on
// the first delivery of names and on a filter change.
void LearnedMappingsScreen::rebuild() {
  // An unset rows_ means nothing has been delivered yet, which differs from an empty list.
  // Returning here keeps the spinner, where going on would claim that there are no mappings.
  if (!rows_) return;
  clearLayoutLater(list_);
  const std::vector<MerchantCategoryMapData> rows = shownRows();
  const ColorScheme& c = appColors();
  for (size_t i = 0; i < rows.size(); ++i) {
    const MerchantCategoryMapData& r = rows[i];
    // Dividers go before every tile but the first, so three rows get two dividers and none trails
    // the list.
    if (i > 0) list_->addWidget(makeDivider());
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("mappingTile"));
    auto* line = new QHBoxLayout(tile);
    line->setContentsMargins(16, 10, 8, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeLabel(r.merchantNormalized, TextRole::BodyLarge));
    QLabel* category = makeLabel(categoryLabel(r.categoryId), TextRole::BodyMedium, true);
    category->setObjectName(QStringLiteral("mappingCategory"));
    texts->addWidget(category);
    auto* origin = new QHBoxLayout;
    origin->setSpacing(4);
    const bool confirmed = r.userConfirmed == 1;
    origin->addWidget(new IconView(confirmed ? kPersonIcon : kRobotIcon, 14, c.onSurfaceVariant));
    // A row confirmed by the user and used 3 times reads "You confirmed · 3×".
    QLabel* how = makeLabel((confirmed ? QStringLiteral("You confirmed") : QStringLiteral("AI suggested")) +
                                QStringLiteral(" · %1×").arg(r.useCount),
                            TextRole::BodySmall, true);
    how->setObjectName(QStringLiteral("mappingOrigin"));
    origin->addWidget(how);
    origin->addStretch(1);
    texts->addLayout(origin);
    line->addLayout(texts, 1);
    QToolButton* remove = makeIconButton(kDeleteIcon, QStringLiteral("Remove mapping"));
    remove->setObjectName(QStringLiteral("mappingRemove"));
    // Copied because r points into the local rows vector, which is gone by the time the button is
    // clicked.
    const QString id = r.id;
    connect(remove, &QToolButton::clicked, this, [this, id] {
      // The tile is not taken away here: the list changes only when rowsWatch_ delivers rows
      // again, so a failed removal leaves the mapping on screen.
      runReportingErrors(this, QStringLiteral("Error removing mapping"),
                         [id] { sessionDao<MerchantCategoryMapDao>().hideMapping(id); });
    });
    line->addWidget(remove);
    list_->addWidget(tile);
  }
  list_->addStretch(1);
  // Both branches leave the spinner, and nothing on this page switches back to it.
  stack_->setCurrentWidget(rows.empty() ? emptyPage_ : listPage_);
}

void LearnedMappingsScreen::resetAll() {
  // The answer comes through the callback, so nothing after this call may assume that the reset
  // has happened.
  showConfirmDialog(this, QStringLiteral("Reset All Mappings?"),
                    QStringLiteral("All learned merchant-to-category mappings will be removed. Coinwren will start "
                                   "re-learning from scratch."),
                    QStringLiteral("Reset"), [this](bool reset) {
                      if (!reset) return;
                      // The snackbar depends on the returned success, so the message of removal
                      // does not follow a failed reset.
                      if (runReportingErrors(this, QStringLiteral("Error resetting mappings"),
                                             [] { sessionDao<MerchantCategoryMapDao>().hideAllMappings(); }))
                        Snackbar::show(this, QStringLiteral("All learned mappings removed"), 4000);
                    });
}

// Transfer finder -----------------------------------------------------------------

QString FindTransfersScreen::linkedMessage(int count) {
  // Only exactly 1 drops the plural ending; 0, possible when all chosen pairs went stale, gives
  // "Linked 0 transfers".
  return QStringLiteral("Linked %1 transfer").arg(count) + (count == 1 ? QString() : QStringLiteral("s"));
}

FindTransfersScreen::FindTransfersScreen(QWidget* parent) : QWidget(parent) {
  QWidget* bodyHost = nullptr;
  stack_ = makeToolPage(this, QStringLiteral("findTransfersScreen"), QStringLiteral("Find Transfers"), &bodyHost);
  auto* page = new QWidget;
  body_ = addScrollColumn(page, QMargins(16, 16, 16, 16));
  stack_->addWidget(page);
  // Has to come last: load fills body_ and then switches to index 1, which exists only once the
  // content page has been added.
  load();
}

// Runs at opening and again after a linking run without an error. The query result is assigned
// only on success, so an exception leaves the earlier candidates and selection as they were.
void FindTransfersScreen::load() {
  try {
    candidates_ = sessionDao<TransfersDao>().findTransferCandidates();
  } catch (const std::exception& e) {
    // A failed first load keeps the indicator.
    AppErrorLogger::log(QStringLiteral("Error finding transfers"), e);
    return;
  }
  // Each load starts with every candidate ticked, so ticks the user removed before a reload are
  // not carried over. This must precede rebuild, which sets the boxes from selected_.
  selected_.clear();
  for (const TransferCandidate& c : candidates_) selected_.insert(c.expenseId);
  rebuild();
  stack_->setCurrentIndex(1);
}

void FindTransfersScreen::rebuild() {
  // The rebuild can run inside the click of the link button itself, through linkSelected and load,
  // so the old widgets must outlive this call rather than be deleted at once.
  clearLayoutLater(body_);
  // boxes_ and link_ point at widgets of the list being cleared. They are reset first, so that
  // refreshButton cannot touch the old ones, also when the empty case below returns without making
  // a new button.
  boxes_.clear();
  link_ = nullptr;
  QLabel* intro = makeWrappedLabel(
      QStringLiteral("These look like money moved between your own accounts: the same amount left one account and "
                     "arrived in another within 3 days. Linking them keeps both sides out of spending and income. "
                     "Balances do not change."),
      TextRole::BodyMedium, true);
  body_->addWidget(intro);
  body_->addSpacing(12);
  if (candidates_.empty()) {
    body_->addStretch(1);
    QLabel* none = makeLabel(QStringLiteral("No unlinked transfers found."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("transfersNone"));
    body_->addWidget(none, 0, Qt::AlignHCenter);
    body_->addStretch(2);
    return;
  }
  for (size_t i = 0; i < candidates_.size(); ++i) {
    const TransferCandidate& c = candidates_[i];
    if (i > 0) body_->addWidget(makeDivider());
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("transferCandidate"));
    auto* line = new QHBoxLayout(tile);
    line->setContentsMargins(0, 8, 0, 8);
    auto* box = new QCheckBox;
    // Set before the toggled signal is connected, so that building the list does not call
    // setSelected.
    box->setChecked(selected_.contains(c.expenseId));
    box->setAccessibleName(c.fromAccountName + QStringLiteral(" -> ") + c.toAccountName);
    // The handler outlives this loop and candidates_ may be replaced by a load, so it keeps its
    // own copy of the id.
    const QString id = c.expenseId;
    connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setSelected(id, on); });
    boxes_.push_back(box);
    line->addWidget(box, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeLabel(c.fromAccountName + QStringLiteral(" -> ") + c.toAccountName, TextRole::BodyLarge));
    QLabel* sub = makeWrappedLabel(
        formatDate(c.expenseDate) + QStringLiteral("  |  ") + c.merchant + QStringLiteral(" / ") + c.source,
        TextRole::BodySmall, true);
    // Caps the line at two text rows plus 2 pixels: with a line spacing of 16 that is 34 pixels,
    // and longer text is cut off.
    sub->setMaximumHeight(sub->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    line->addWidget(makeBoldLabel(formatCurrency(c.amount), TextRole::BodyLarge), 0, Qt::AlignTop);
    body_->addWidget(tile);
  }
  body_->addSpacing(16);
  // Made without text, because refreshButton at the end of this method sets both the caption and
  // the enabled state.
  link_ = makeButton(QString(), ButtonVariant::Filled);
  link_->setObjectName(QStringLiteral("transfersLink"));
  link_->setMinimumHeight(44);
  connect(link_, &QPushButton::clicked, this, &FindTransfersScreen::linkSelected);
  body_->addWidget(link_);
  body_->addStretch(1);
  refreshButton();
}

void FindTransfersScreen::setSelected(const QString& expenseId, bool on) {
  // Changes during a linking run are dropped, so the selection stays what the run was started
  // with.
  if (linking_) return;
  if (on)
    selected_.insert(expenseId);
  else
    selected_.remove(expenseId);
  refreshButton();
}

// Brings the boxes and the button in line with linking_ and selected_, and has to be called after
// either changes. Two ticked pairs give "Link 2 as transfers"; none gives "Link 0 as transfers" on
// a disabled button.
void FindTransfersScreen::refreshButton() {
  for (QCheckBox* box : boxes_) box->setEnabled(!linking_);
  // There is no button when the list has no candidates.
  if (!link_) return;
  link_->setText(linking_ ? QStringLiteral("Linking...")
                          : QStringLiteral("Link %1 as transfers").arg(selected_.size()));
  link_->setEnabled(!linking_ && !selected_.isEmpty());
}

void FindTransfersScreen::linkSelected() {
  // The method is public, so the conditions that disable the button are checked again here.
  if (linking_ || selected_.isEmpty()) return;
  std::vector<TransferCandidate> chosen;
  // Goes through candidates_ rather than the set, so pairs are linked in the order shown, and
  // works on copies.
  for (const TransferCandidate& c : candidates_)
    if (selected_.contains(c.expenseId)) chosen.push_back(c);
  linking_ = true;
  refreshButton();
  // Counts only pairs that were really linked: of three chosen with one gone stale, the message
  // says "Linked 2 transfers".
  int linked = 0;
  bool failed = false;
  try {
    TransfersDao& dao = sessionDao<TransfersDao>();
    // One pair per transaction: a failure keeps the pairs linked before it.
    for (const TransferCandidate& c : chosen)
      if (dao.linkAsTransfer(c)) ++linked;  // no id: the pair went stale meanwhile
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error linking transfers"), e);
    failed = true;
  }
  // Cleared before either outcome, since both paths lead to refreshButton, which would otherwise
  // keep the controls disabled.
  linking_ = false;
  if (failed) {
    Snackbar::show(this, QStringLiteral("Could not link transfers"), 4000);
    // After a failure the list and the ticks are kept and not reloaded, so the user can try again
    // with the same choice.
    refreshButton();
    return;
  }
  Snackbar::show(this, linkedMessage(linked));
  // Fetches the candidates anew, so the list reflects the database after linking instead of being
  // edited in place.
  load();
}

// Ties each route name to a factory that builds a new screen per call, so no state carries over
// between openings. The route arguments are ignored, and the screens are created without a parent,
// which leaves placing them to the caller.
void registerToolScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("RetirementCalculatorScreen"),
                            [](const RouteArgs&) -> QWidget* { return new RetirementCalculatorScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("LearnedMappingsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new LearnedMappingsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("FindTransfersScreen"),
                            [](const RouteArgs&) -> QWidget* { return new FindTransfersScreen; });
}

}  // namespace cw
