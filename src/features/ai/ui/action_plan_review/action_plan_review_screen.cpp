/*
 * Shows the actions read from a document as a grouped, tickable list and writes the ticked ones to
 * the database in one transaction. The constructor builds a spinner page and the review page; init
 * matches and prefills in a later event loop turn, findInApp compares with the stored records in
 * another, and until that ends loading_ holds back rebuild, editing and applying. actions_ and
 * checked_ run parallel by index, while inApp_ and notes_ are keyed by the action object, so they
 * survive a shift of the indexes. Ticks, removals and category choices change this state and then
 * call rebuild, which derives the rows, the counts and the button states afresh.
 */
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"

#include <QAbstractListModel>
#include <QGraphicsDropShadowEffect>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/ai/data/action_plan_matcher.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/data/action_plan_save_handler.h"
#include "features/ai/finance_builder/data/apply_plan.h"
#include "features/ai/ui/action_plan_review/components/action_row.h"
#include "core/utils/merchant_normalizer.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Adds a plain "s", so `word` must have a regular plural: 1 gives "1 record", 0 gives "0 records"
// and 3 gives "3 records".
QString planPlural(int n, const char* word) {
  return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word) + (n == 1 ? QString() : QStringLiteral("s"));
}

// The number is an index into kLabels of buildActionGroups, so the two must be changed together.
// Confidence is tested before the kind: a rate update below the threshold lands in 4, "REVIEW
// REQUIRED", not in 0. Section 5 is not given here, since it depends on what the database holds.
int sectionOf(const ParsedAction& a) {
  if (a.confidence < kConfidentThreshold) return 4;
  switch (a.kind()) {
    case ActionKind::updateLoanApr:
    case ActionKind::updateAccountApy:
      return 0;
    case ActionKind::addInvestmentSnapshot:
    case ActionKind::addSavingsSnapshot:
    case ActionKind::addBankSnapshot:
      return 1;
    case ActionKind::addIncome:
      return 2;
    default:
      return 3;
  }
}

// Points into the action, so a caller can both test for a category slot and write it. Null means
// this kind has no category at all; a slot holding nullopt means none is chosen yet.
std::optional<QString>* resolvedCategory(ParsedAction& a) {
  if (auto* e = actionAs<AddExpenseAction>(&a)) return &e->resolvedCategoryId;
  if (auto* c = actionAs<AddCcChargeAction>(&a)) return &c->resolvedCategoryId;
  return nullptr;
}
// The static empty value gives the returned reference something that outlives the call for kinds
// without a hint.
const std::optional<QString>& categoryHintOf(const ParsedAction& a) {
  static const std::optional<QString> none;
  if (auto* e = actionAs<AddExpenseAction>(&a)) return e->categoryHint;
  if (auto* c = actionAs<AddCcChargeAction>(&a)) return c->categoryHint;
  return none;
}
// Null for exactly the kinds where resolvedCategory is null, so a caller that has tested that one
// may dereference this one. A new kind with a category has to be added to all three helpers.
const QString* merchantOf(const ParsedAction& a) {
  if (auto* e = actionAs<AddExpenseAction>(&a)) return &e->merchant;
  if (auto* c = actionAs<AddCcChargeAction>(&a)) return &c->merchant;
  return nullptr;
}

}  // namespace

// Groups hold indexes into `actions`, ascending within a group, and empty groups are left out.
// `inApp` outranks both kind and confidence, and may be an empty function. For a confident
// expense, a confident income and a doubtful expense found in the app, the result is INCOME {1},
// TRANSACTIONS {0}, ALREADY IN APP {2}.
std::vector<ActionGroup> buildActionGroups(const std::vector<ParsedActionPtr>& actions,
                                           const std::function<bool(int index)>& inApp) {
  static const char* const kLabels[] = {"RATE UPDATES",    "ACCOUNT SNAPSHOTS", "INCOME", "TRANSACTIONS",
                                        "REVIEW REQUIRED", "ALREADY IN APP"};
  // Must equal the number of labels above; the last one is reserved for actions that `inApp`
  // accepts.
  constexpr int kSections = 6;
  std::vector<ActionGroup> sections(kSections);
  for (int i = 0; i < int(actions.size()); ++i)
    sections[inApp && inApp(i) ? kSections - 1 : sectionOf(*actions[i])].indices.push_back(i);
  std::vector<ActionGroup> out;
  for (int s = 0; s < kSections; ++s) {
    if (sections[s].indices.empty()) continue;
    sections[s].label = QString::fromUtf8(kLabels[s]);
    out.push_back(std::move(sections[s]));
  }
  return out;
}

// Makes names comparable regardless of case and spacing: "Dining Out" and "diningout" both become
// "diningout". Punctuation stays, and a name of nothing but spaces gives an empty key, which
// callers have to treat as no name.
QString categoryNameKey(const QString& name) {
  QString key;
  key.reserve(name.size());
  for (const QChar c : name)
    if (!c.isSpace()) key += c.toCaseFolded();
  return key;
}

// For callers without a category list at hand; init passes the one it has just read with the same
// filter, which saves a query.
void prefillActionCategories(const std::vector<ParsedActionPtr>& actions, AppDatabase& db) {
  prefillActionCategories(actions, db, db.select<Category>(QStringLiteral("WHERE is_hidden = 0 AND user_hidden = 0")));
}

// A category learned for the merchant wins over the hint of the document, and replaces one already
// set on the action. If neither yields a category, the action keeps what it had.
void prefillActionCategories(const std::vector<ParsedActionPtr>& actions, AppDatabase& db,
                             const std::vector<Category>& categories) {
  MerchantCategoryMapDao& map = merchantCategoryMapDao(db);
  QHash<QString, QString> byName;  // name key -> id, the first of equal keys
  for (const Category& c : categories) {
    const QString key = categoryNameKey(c.name);
    if (!key.isEmpty() && !byName.contains(key)) byName.insert(key, c.id);
  }
  // A statement repeats its merchants: each key is looked up once.
  QHash<QString, std::optional<QString>> learned;
  for (const ParsedActionPtr& a : actions) {
    std::optional<QString>* category = resolvedCategory(*a);
    if (!category) continue;
    const QString key = normalizeMerchant(*merchantOf(*a));
    auto it = learned.constFind(key);
    // A miss is remembered too, as nullopt, so a merchant unknown to the map costs one exact and
    // one fuzzy search however often it occurs.
    if (it == learned.constEnd()) {
      std::optional<QString> found;
      // The fuzzy search is tried only after the exact one fails, so a near match cannot displace
      // the merchant's own entry.
      if (auto exact = map.findByNormalized(key)) found = exact->categoryId;
      else if (auto fuzzy = map.findFuzzyMatch(key)) found = fuzzy->entry.categoryId;
      it = learned.insert(key, found);
    }
    if (*it) {
      *category = *it;
      continue;
    }
    // Nothing learned: a hint that names a category the user has. "transfer"
    // alone keeps its meaning for saving (the transfer category).
    const std::optional<QString>& hint = categoryHintOf(*a);
    // The comparison is exact: "Transfer" with a capital is looked up like any other category
    // name.
    if (!hint || *hint == QLatin1String("transfer")) continue;
    const auto named = byName.constFind(categoryNameKey(*hint));
    // A blank hint has an empty key, which was never put into byName, so it matches nothing.
    if (named != byName.constEnd()) *category = *named;
  }
}

// Read once by init and kept for the life of the screen: the edit sheet and the category picker
// offer these rows, and the row texts take account, card and loan names from them. A hidden entry
// is therefore not named in a row, even if an action refers to it.
ActionPlanPickLists readActionPlanPickLists(AppDatabase& db) {
  // Plain reads without ordering: the pickers list rows as the database keeps them.
  ActionPlanPickLists lists;
  lists.categories = db.select<Category>(QStringLiteral("WHERE is_hidden = 0 AND user_hidden = 0"));
  lists.bankAccounts = bankAccountsDao(db).accountsWithSnapshots();
  lists.cards = db.select<CreditCard>(QStringLiteral("WHERE is_hidden = 0"));
  lists.loans = db.select<Loan>(QStringLiteral("WHERE is_hidden = 0"));
  lists.investmentAccounts = db.select<InvestmentAccount>(QStringLiteral("WHERE is_hidden = 0"));
  return lists;
}

// `checked` must have one entry per action, in the same order. The result counts records written,
// which need not equal the number of ticked actions. An exception leaves through the transaction
// to the caller, and applyPlan turns it into a message.
int applyActionPlan(const std::vector<ParsedActionPtr>& actions, const std::vector<bool>& checked, AppDatabase& db) {
  // One transaction: a failure part-way writes nothing, so "try again" cannot
  // write the first actions twice.
  return db.transaction([&] { return saveActionPlanRecords(actions, checked, db).total(); });
}

// Compares the type exactly, including case; an unknown or empty one is shown as "Document".
QString planDocTypeLabel(const QString& type) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"bank_statement", "Bank Statement"},   {"cc_statement", "Credit Card Statement"},
      {"investment_statement", "Investment Statement"}, {"savings_statement", "Savings Statement"},
      {"loan_statement", "Loan Statement"},   {"paycheck", "Paycheck"},
      {"receipt", "Receipt"},                 {"transaction_list", "Transaction List"},
  };
  for (const auto& [key, label] : kLabels)
    if (type == QLatin1String(key)) return QString::fromUtf8(label);
  return QStringLiteral("Document");
}

// The two texts are joined as they come, without being parsed or put in order. With one end
// missing the other stands alone, and with both missing the result is empty.
QString planPeriodLabel(const std::optional<QString>& from, const std::optional<QString>& to) {
  if (from && to) return *from + QStringLiteral(" -- ") + *to;
  if (from) return *from;
  if (to) return *to;
  return {};
}

// ---- the list model ----

struct ReviewItem {
  // Decides which of the fields below carry meaning; together with actionIndex it also identifies
  // the row when setItems compares the old list with the new.
  ReviewItemType type = ReviewItemType::Spacer;
  QString title;
  std::optional<QString> subtitle;
  std::optional<QString> confidence;
  bool unmatched = false;
  bool checked = false;
  // Position in actions_ at the time of the rebuild, or -1 for a row that stands for no action. It
  // goes stale as soon as an action is removed, which is why removeAction rebuilds at once.
  int actionIndex = -1;
  QStringList lines;
  // Set on the summary row when the last entry of `lines` is the plan's summary text; read through
  // the Subtitle role.
  bool hasSummary = false;
};

// A flat list of finished texts. It holds copies and no link to the actions, so a change to an
// action shows only after the screen's rebuild has handed over new items.
class ReviewListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  void setItems(std::vector<ReviewItem> items) {
    // The same rows with new texts or checks: changed in place, so the
    // selection and the scroll position stay.
    const bool sameRows = items.size() == items_.size() &&
                          std::equal(items.begin(), items.end(), items_.begin(), [](const ReviewItem& a, const ReviewItem& b) {
                            // Ticking a box leaves the sequence of types and indexes alone, so the
                            // rows are updated in place. Removing an action, or an edit that moves
                            // one to another section, changes the sequence and leads to a reset,
                            // which drops the selection.
                            return a.type == b.type && a.actionIndex == b.actionIndex;
                          });
    if (sameRows) {
      items_ = std::move(items);
      // With no rows there would be no valid last index to report. No roles are named, which tells
      // the view that any of them may have changed.
      if (!items_.empty()) Q_EMIT dataChanged(index(0, 0), index(int(items_.size()) - 1, 0));
      return;
    }
    // The view must be told before items_ changes, or it could ask for rows that no longer exist.
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid() || index.row() >= int(items_.size())) return Qt::NoItemFlags;
    // Only action rows take part in the selection ("Set category").
    if (items_[index.row()].type == ReviewItemType::Action) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(items_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= int(items_.size())) return {};
    const ReviewItem& it = items_[index.row()];
    switch (role) {
      case Qt::DisplayRole:
      case review_roles::Title:
        return it.title;
      case review_roles::ItemType:
        return int(it.type);
      case review_roles::Subtitle:
        // The summary row has no subtitle of its own, so the role carries a bool here instead of a
        // text; the reader has to look at ItemType first.
        if (it.type == ReviewItemType::Summary) return it.hasSummary;
        return it.subtitle ? QVariant(*it.subtitle) : QVariant();
      case review_roles::ConfidenceLine:
        return it.confidence ? QVariant(*it.confidence) : QVariant();
      case review_roles::Unmatched:
        return it.unmatched;
      case review_roles::Checked:
        return it.checked;
      case review_roles::ActionIndex:
        return it.actionIndex;
      case review_roles::Lines:
        return it.lines;
      case Qt::AccessibleTextRole:
        return it.title;
      default:
        return {};
    }
  }

 private:
  std::vector<ReviewItem> items_;
};

// ---- the screen ----

ActionPlanReviewScreen::ActionPlanReviewScreen(ActionPlanResult plan, QWidget* parent)
    : QWidget(parent),
      plan_(std::move(plan)),
      actions_(plan_.actions),
      work_(QStringLiteral("Process Statement"), [this] { return !actions_.empty(); }, {}) {
  setObjectName(QStringLiteral("ActionPlanReviewScreen"));
  // Uses the same threshold as sectionOf, so the rows under "REVIEW REQUIRED" start unticked.
  // findInApp later unticks those the app already holds. One entry per action, kept parallel to
  // actions_ from here on.
  for (const ParsedActionPtr& a : actions_) checked_.push_back(a->confidence >= kConfidentThreshold);
  // The default way to edit a row. It can be replaced from outside, and openEdit copes with it
  // being empty.
  editOpener = [](ActionPlanReviewScreen* screen, int index) { screen->openEditSheet(index); };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Cancel -- discard all"), false,
                                      appColors().onSurface);
  close->setObjectName(QStringLiteral("reviewClose"));
  connect(close, &QToolButton::clicked, this, [this] { closeScreen(this); });
  auto* bar = new QWidget;
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(4, 0, 0, 0);
  barRow->setSpacing(0);
  barRow->addWidget(close);
  QWidget* titleBar = makeScreenAppBar(this, QStringLiteral("Review Action Plan"), false);
  titleBar->layout()->setContentsMargins(4, 0, 8, 0);
  barRow->addWidget(titleBar, 1);
  column->addWidget(bar);

  body_ = new QStackedWidget;
  column->addWidget(body_, 1);
  auto* loadingPage = new QWidget;
  auto* loadingBox = new QVBoxLayout(loadingPage);
  auto* spinner = new BusySpinner(36, appColors().primary);
  spinner->setObjectName(QStringLiteral("reviewLoading"));
  loadingBox->addWidget(spinner, 0, Qt::AlignCenter);
  // Added first, so it is page 0 and shows by default; findInApp switches to page 1 by number,
  // which makes the order of the two addWidget calls matter.
  body_->addWidget(loadingPage);

  auto* reviewPage = new QWidget;
  auto* reviewColumn = new QVBoxLayout(reviewPage);
  reviewColumn->setContentsMargins(0, 0, 0, 0);
  reviewColumn->setSpacing(0);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("reviewList"));
  list_->setFrameShape(QFrame::NoFrame);
  // Also makes the scroll value that rebuild saves and restores an offset in pixels rather than a
  // row number.
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Rows are selected as in any list (a click, Ctrl and Shift for more) for
  // "Set category"; a plain click also opens the row's edit sheet.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setMouseTracking(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setUniformItemSizes(false);
  list_->setResizeMode(QListView::Adjust);
  model_ = new ReviewListModel(list_);
  list_->setModel(model_);
  // Has to follow setModel, which creates the selection model; connecting earlier would find none.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!loading_) updateSetCategory();
  });
  list_->setItemDelegate(new ActionRowDelegate(list_));
  // Mouse events of an item view arrive at its viewport, not at the view itself, so eventFilter
  // has to watch that widget.
  list_->viewport()->installEventFilter(this);
  reviewColumn->addWidget(list_, 1);

  auto* bottom = new QFrame;
  bottom->setObjectName(QStringLiteral("reviewBottomBar"));
  bottom->setAutoFillBackground(true);
  auto* shadow = new QGraphicsDropShadowEffect(bottom);
  shadow->setBlurRadius(12);
  shadow->setOffset(0, -2);
  shadow->setColor(QColor(0, 0, 0, 40));
  bottom->setGraphicsEffect(shadow);
  auto* bottomColumn = new QVBoxLayout(bottom);
  bottomColumn->setContentsMargins(16, 10, 16, 12);
  bottomColumn->setSpacing(6);
  unmatchedLine_ = makeWrappedLabel({}, TextRole::BodySmall);
  unmatchedLine_->setObjectName(QStringLiteral("reviewUnmatchedLine"));
  unmatchedLine_->setAlignment(Qt::AlignCenter);
  QPalette pal = unmatchedLine_->palette();
  pal.setColor(QPalette::WindowText, appColors().error);
  unmatchedLine_->setPalette(pal);
  bottomColumn->addWidget(unmatchedLine_);
  apply_ = makeButton(QString(), ButtonVariant::Filled);
  apply_->setObjectName(QStringLiteral("reviewApply"));
  apply_->setFixedHeight(48);
  // The spinner sits inside the button; rebuild blanks the button's text while it turns, so the
  // two do not overlap.
  auto* applyInner = new QHBoxLayout(apply_);
  applySpinner_ = new BusySpinner(18, appColors().onPrimary);
  applySpinner_->hide();
  applyInner->addWidget(applySpinner_, 0, Qt::AlignCenter);
  connect(apply_, &QPushButton::clicked, this, &ActionPlanReviewScreen::applyPlan);
  setCategory_ = makeButton(QStringLiteral("Set category"), ButtonVariant::Outlined);
  setCategory_->setObjectName(QStringLiteral("reviewSetCategory"));
  setCategory_->setToolTip(QStringLiteral("Select expenses and card charges (Ctrl or Shift and click for several)"));
  connect(setCategory_, &QPushButton::clicked, this, [this] { openSetCategory(); });
  bottomColumn->addWidget(setCategory_);
  bottomColumn->addWidget(apply_);
  uncheckedLine_ = makeLabel({}, TextRole::BodySmall, true);
  uncheckedLine_->setObjectName(QStringLiteral("reviewUncheckedLine"));
  uncheckedLine_->setAlignment(Qt::AlignCenter);
  bottomColumn->addWidget(uncheckedLine_);
  reviewColumn->addWidget(bottom);
  body_->addWidget(reviewPage);

  // Started after the page shows so its spinner paints first.
  QTimer::singleShot(0, this, &ActionPlanReviewScreen::init);
}

ActionPlanReviewScreen::~ActionPlanReviewScreen() = default;

// Runs as a timer call bound to this screen, so it does not run if the screen is destroyed first.
// The pick lists are read before the prefill because that takes its categories from them.
void ActionPlanReviewScreen::init() {
  try {
    AppSession* session = AppSession::current();
    // Thrown so that a missing session takes the same path as a database error: logged, with the
    // screen left loading.
    if (!session) throw std::runtime_error("No open database");
    AppDatabase& db = session->database();
    // plan_ and actions_ hold pointers to the same objects, so what is set on an action through
    // plan_ is seen through actions_ as well.
    matchActions(plan_, db);
    lists_ = readActionPlanPickLists(db);
    prefillActionCategories(actions_, db, lists_.categories);
    // Names of every category a row may carry (a learned one may be hidden).
    for (const Category& c : db.select<Category>()) categoryNames_.insert(c.id, c.name);
  } catch (const std::exception& e) {
    // The page stays on its spinner; only the close control acts.
    AppErrorLogger::log(QStringLiteral("ActionPlanReviewScreen.init"), e);
    return;
  }
  // The comparison with the stored records in a turn of its own, so neither
  // half holds the window long; the page stays loading meanwhile.
  QTimer::singleShot(0, this, &ActionPlanReviewScreen::findInApp);
}

// The last step of loading. If it fails, loading_ stays true, and that alone keeps rebuild,
// openEdit, openSetCategory and applyPlan from acting on half-prepared data.
void ActionPlanReviewScreen::findInApp() {
  try {
    AppSession* session = AppSession::current();
    if (!session) throw std::runtime_error("No open database");
    AppDatabase& db = session->database();
    // A statement read again: what the app holds already starts unticked.
    const apply_plan::StoredRecords stored = apply_plan::StoredRecords::load(db, actions_);
    // Kept for checkedRecordCount, which needs it on each rebuild without going back to the
    // database.
    cardsWithRates_ = stored.cardsWithRates;
    for (auto& [index, finding] : apply_plan::alreadyInApp(actions_, db, stored)) {
      const ParsedAction* action = actions_[size_t(index)].get();
      // A finding without a line is no match in the app, just a remark on how the action will be
      // saved: the row keeps its tick and section and shows the note. A finding with a line moves
      // the row to "ALREADY IN APP" and unticks it, though the user may tick it again.
      if (finding.line.isEmpty()) {
        notes_.insert(action, finding.note);
        continue;
      }
      inApp_.insert(action, std::move(finding));
      checked_[size_t(index)] = false;
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("ActionPlanReviewScreen.findInApp"), e);
    return;
  }
  // Must be cleared before rebuild, which returns at once while it is set.
  loading_ = false;
  body_->setCurrentIndex(1);
  rebuild();
}

int ActionPlanReviewScreen::checkedCount() const { return int(std::count(checked_.begin(), checked_.end(), true)); }

// Adds up what each ticked action would write. The sum can be 0 although something is ticked, and
// then Apply stays disabled and applyPlan returns early.
int ActionPlanReviewScreen::checkedRecordCount() const {
  const auto hasRates = [this](const QString& card) { return cardsWithRates_.contains(card); };
  int n = 0;
  for (size_t i = 0; i < actions_.size(); ++i)
    if (checked_[i]) n += recordsWrittenFor(*actions_[i], hasRates).total();
  return n;
}

// Looks up by object, not by index, so the answer stays right after other actions have been
// removed. Gives nullopt both for an index out of range and for an action the app does not hold.
std::optional<QString> ActionPlanReviewScreen::inAppLine(int index) const {
  if (index < 0 || index >= int(actions_.size())) return std::nullopt;
  const auto it = inApp_.constFind(actions_[size_t(index)].get());
  if (it == inApp_.constEnd()) return std::nullopt;
  return it->line;
}

std::optional<QString> ActionPlanReviewScreen::savingNote(int index) const {
  if (index < 0 || index >= int(actions_.size())) return std::nullopt;
  const auto it = notes_.constFind(actions_[size_t(index)].get());
  if (it == notes_.constEnd()) return std::nullopt;
  return *it;
}

// A change or removal by the user is told in place of the stored line; the line itself is shown
// only for a record the user has left alone.
std::optional<QString> ActionPlanReviewScreen::inAppNote(int index) const {
  if (index < 0 || index >= int(actions_.size())) return std::nullopt;
  const auto it = inApp_.constFind(actions_[size_t(index)].get());
  if (it == inApp_.constEnd()) return std::nullopt;
  switch (it->byYou) {
    case apply_plan::ByYou::changed:
      return QStringLiteral("Already in app (changed by you)");
    case apply_plan::ByYou::removed:
      return QStringLiteral("Already in app (removed by you)");
    case apply_plan::ByYou::no:
      break;
  }
  return QStringLiteral("Already in app: ") + it->line;
}

std::vector<ActionGroup> ActionPlanReviewScreen::groups() const {
  return buildActionGroups(actions_, [this](int i) { return inApp_.contains(actions_[size_t(i)].get()); });
}

// Only ticked actions count, so unticking a row that lacks its account is enough to stop it from
// blocking Apply.
int ActionPlanReviewScreen::unmatchedCheckedCount() const {
  int n = 0;
  for (size_t i = 0; i < actions_.size(); ++i)
    if (checked_[i] && isActionUnmatched(*actions_[i])) ++n;
  return n;
}

void ActionPlanReviewScreen::setChecked(int index, bool value) {
  if (index < 0 || index >= int(checked_.size())) return;
  checked_[index] = value;
  rebuild();
}

// Both vectors lose the same position, or ticks would slide onto other actions. Indexes behind it
// move down: after removing 1 from 0, 1, 2, the former 2 is 1, and rebuild gives the rows their
// new numbers.
void ActionPlanReviewScreen::removeAction(int index) {
  if (index < 0 || index >= int(actions_.size())) return;
  actions_.erase(actions_.begin() + index);
  checked_.erase(checked_.begin() + index);
  rebuild();
}

void ActionPlanReviewScreen::refresh() { rebuild(); }

// Searches the bank accounts alone. An unset or unlisted id leaves the name empty, and
// actionPaidFromText words that case.
QString ActionPlanReviewScreen::paidFromName(const ParsedAction& action) const {
  std::optional<QString> name;
  if (action.resolvedAccountId)
    for (const BankAccountWithSnapshot& a : lists_.bankAccounts)
      if (a.id == *action.resolvedAccountId) name = a.name;
  return actionPaidFromText(name);
}

// The first hit wins, in the order card, bank account, investment account, loan. An account id may
// belong to either account list, so both are searched. An id found in no list falls through to the
// next kind, and nullopt means the row names no target.
std::optional<QString> ActionPlanReviewScreen::landsOnText(const ParsedAction& action) const {
  if (action.resolvedCardId)
    for (const CreditCard& c : lists_.cards)
      if (c.id == *action.resolvedCardId) return QStringLiteral("Card: ") + c.name;
  if (action.resolvedAccountId) {
    for (const BankAccountWithSnapshot& a : lists_.bankAccounts)
      if (a.id == *action.resolvedAccountId) return QStringLiteral("Account: ") + a.name;
    for (const InvestmentAccount& a : lists_.investmentAccounts)
      if (a.id == *action.resolvedAccountId) return QStringLiteral("Account: ") + a.name;
  }
  if (action.resolvedLoanId)
    for (const Loan& l : lists_.loans)
      if (l.id == *action.resolvedLoanId) return QStringLiteral("Loan: ") + l.name;
  return std::nullopt;
}

// Derives everything visible from the state, so a method that changes actions_, checked_ or
// applying_ calls this instead of touching widgets itself.
void ActionPlanReviewScreen::rebuild() {
  if (loading_) return;
  std::vector<ReviewItem> items;
  ReviewItem summary{.type = ReviewItemType::Summary, .title = planDocTypeLabel(plan_.documentType)};
  if (plan_.accountHint && !plan_.accountHint->isEmpty()) summary.lines << *plan_.accountHint;
  if (plan_.statementFrom || plan_.statementTo)
    summary.lines << planPeriodLabel(plan_.statementFrom, plan_.statementTo);
  if (!plan_.summary.isEmpty()) {
    summary.lines << plan_.summary;
    summary.hasSummary = true;
  }
  items.push_back(std::move(summary));
  for (const QString& w : plan_.warnings) items.push_back({.type = ReviewItemType::Warning, .title = w});
  for (const ActionGroup& g : groups()) {
    items.push_back({.type = ReviewItemType::SectionHeader, .title = g.label});
    for (int i : g.indices) {
      const ParsedAction& a = *actions_[i];
      std::optional<QString> subtitle = actionRowSubtitle(a, categoryNames_);
      // Each row says where it lands, a card payment where it is paid from.
      std::optional<QString> lands =
          a.kind() == ActionKind::addCcPayment ? std::optional<QString>(paidFromName(a)) : landsOnText(a);
      // What saving it does otherwise than the row says.
      if (const auto note = notes_.constFind(&a); note != notes_.constEnd()) lands = *note;
      // A subtitle "Groceries" and a target "Account: Main" give "Groceries  |  Account: Main";
      // without a subtitle the target stands alone. A saving note has already taken the target's
      // place here, and the in-app note below replaces the whole text.
      if (lands) subtitle = subtitle && !subtitle->isEmpty() ? *subtitle + QStringLiteral("  |  ") + *lands : *lands;
      // What the app holds in its place, so the user can tell a real repeat.
      if (const std::optional<QString> stored = inAppNote(i)) subtitle = *stored;
      items.push_back({.type = ReviewItemType::Action,
                       .title = actionRowTitle(a),
                       .subtitle = subtitle,
                       .confidence = actionConfidenceLine(a),
                       .unmatched = isActionUnmatched(a),
                       .checked = checked_[i],
                       .actionIndex = i});
    }
  }
  items.push_back({.type = ReviewItemType::Spacer});
  // Read before the new items go in, since a model reset may move the view. Putting it back is
  // harmless when the list has become shorter, as a scroll bar limits the value to its range.
  const int scroll = list_->verticalScrollBar() ? list_->verticalScrollBar()->value() : 0;
  model_->setItems(std::move(items));
  list_->verticalScrollBar()->setValue(scroll);

  const int unmatched = unmatchedCheckedCount();
  unmatchedLine_->setVisible(unmatched > 0);
  unmatchedLine_->setText(planPlural(unmatched, "action") + QStringLiteral(" need account selection -- tap Edit."));
  // Counted in records, as the snack bar after applying counts them.
  const int c = checkedCount();
  const int records = checkedRecordCount();
  int inAppUnchecked = 0;
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!checked_[i] && inApp_.contains(actions_[i].get())) ++inAppUnchecked;
  // What the app holds already is no selection missing: "Nothing new to apply".
  apply_->setText(applying_ ? QString() : recordsApplyLabel(records, c + inAppUnchecked));
  applySpinner_->setVisible(applying_);
  // One ticked action without its account blocks the whole plan, not just itself. applyPlan tests
  // the same conditions again.
  apply_->setEnabled(!applying_ && records > 0 && unmatched == 0);
  QStringList left;
  if (inAppUnchecked > 0) left << QString::number(inAppUnchecked) + QStringLiteral(" already in app");
  // In-app rows are taken out so that none is counted twice: of 10 actions with 6 ticked and 3
  // unticked in the app, 1 is left for this text.
  if (const QString other = uncheckedItemsText(int(actions_.size()) - c - inAppUnchecked); !other.isEmpty())
    left << other;
  uncheckedLine_->setVisible(!left.isEmpty());
  uncheckedLine_->setText(left.join(QStringLiteral(" · ")));
  // A model reset clears the selection without sending selectionChanged, so the button has to be
  // brought up to date here.
  updateSetCategory();
}

// Indexes into actions_ of the selected rows that can take a category. Other selected actions are
// passed over: three expenses and an income give three entries. Sorted, because the selection
// model promises no order.
std::vector<int> ActionPlanReviewScreen::selectedCategorizable() const {
  std::vector<int> out;
  if (!list_->selectionModel()) return out;
  for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) {
    if (index.data(review_roles::ItemType).toInt() != int(ReviewItemType::Action)) continue;
    const int i = index.data(review_roles::ActionIndex).toInt();
    if (i >= 0 && i < int(actions_.size()) && resolvedCategory(*actions_[i])) out.push_back(i);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Hidden when no action in the plan could take a category, and disabled when none of those is
// selected. The number in the text counts the rows that would change, not the rows selected.
void ActionPlanReviewScreen::updateSetCategory() {
  const bool any = std::any_of(actions_.begin(), actions_.end(),
                               [](const ParsedActionPtr& a) { return resolvedCategory(*a) != nullptr; });
  setCategory_->setVisible(any);
  const int n = int(selectedCategorizable().size());
  setCategory_->setEnabled(!applying_ && n > 0);
  setCategory_->setText(n > 0 ? QStringLiteral("Set category (") + QString::number(n) + QLatin1Char(')')
                              : QStringLiteral("Set category"));
}

// nullopt clears the category. The indexes are collected in full before the first write, and
// rebuild comes last because it may reset the model and with it the selection.
void ActionPlanReviewScreen::setCategoryOfSelected(const std::optional<QString>& categoryId) {
  for (int i : selectedCategorizable()) *resolvedCategory(*actions_[i]) = categoryId;
  rebuild();
}

ModalOverlay* ActionPlanReviewScreen::openSetCategory() {
  const std::vector<int> rows = selectedCategorizable();
  if (loading_ || applying_ || rows.empty()) return nullptr;
  // The picker calls back later, when the screen may be gone. The rows are not captured either:
  // setCategoryOfSelected reads the selection as it is at that moment.
  QPointer<ActionPlanReviewScreen> self(this);
  return showCategoryPickerAdaptive(
      this, lists_.categories, std::nullopt,
      [self](std::optional<QString> id) {
        if (!self || !id) return;  // dismissed
        // "Clear" leaves the rows uncategorised.
        self->setCategoryOfSelected(id->isEmpty() ? std::nullopt : id);
      },
      {.clearable = true});
}

// Handles releases of the left button on action rows: on the box it toggles the tick, with Ctrl or
// Shift it just refreshes the category button, otherwise it opens the edit sheet. The press is not
// filtered and still reaches the view.
bool ActionPlanReviewScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex index = list_->indexAt(me->position().toPoint());
    if (index.isValid() && index.data(review_roles::ItemType).toInt() == int(ReviewItemType::Action) &&
        me->button() == Qt::LeftButton) {
      const int i = index.data(review_roles::ActionIndex).toInt();
      // Widened by 8 pixels on each side to be easier to hit: a box of 20 by 20 would react over
      // 36 by 36.
      const QRect box = ActionRowDelegate::checkboxRect(list_->visualRect(index)).adjusted(-8, -8, 8, 8);
      if (box.contains(me->position().toPoint())) setChecked(i, !checked_[i]);
      else if (me->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) updateSetCategory();  // selecting only
      else openEdit(i);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The signal goes out before the opener runs, and also when editOpener is empty.
void ActionPlanReviewScreen::openEdit(int index) {
  if (loading_ || index < 0 || index >= int(actions_.size())) return;
  Q_EMIT editRequested(index);
  if (editOpener) editOpener(this, index);
}

ModalOverlay* ActionPlanReviewScreen::openEditSheet(int index) {
  if (loading_ || index < 0 || index >= int(actions_.size())) return nullptr;
  QPointer<ActionPlanReviewScreen> self(this);
  // The sheet needs its remove callback before the overlay exists, so the callback shares this
  // holder, which is filled once the overlay is open. The inner QPointer turns null if the overlay
  // is destroyed first.
  auto overlay = std::make_shared<QPointer<ModalOverlay>>();
  // The action is looked up again on remove: the one object, wherever it
  // stands in the list by then.
  const ParsedActionPtr action = actions_[index];
  auto* sheet = new EditActionSheet(action, lists_, [self, overlay, action] {
    if (*overlay) (*overlay)->finish();
    if (!self) return;
    // If the action has left the list in the meantime, nothing is removed.
    const auto it = std::find(self->actions_.begin(), self->actions_.end(), action);
    if (it != self->actions_.end()) self->removeAction(int(it - self->actions_.begin()));
  });
  *overlay = ModalOverlay::open(this, sheet, OverlayOptions::bottomSheet());
  // The sheet works on the shared action object itself, so closing it, by whatever way, just needs
  // the rows to be derived again.
  connect(*overlay, &ModalOverlay::finished, this, [self](const QVariant&) {
    if (self) self->rebuild();
  });
  return *overlay;
}

void ActionPlanReviewScreen::applyPlan() {
  // Repeats the button's conditions, so a call by another route, or a second one during a save,
  // does nothing.
  if (applying_ || loading_ || checkedRecordCount() == 0 || hasUnmatchedChecked()) return;
  applying_ = true;
  rebuild();
  QPointer<ActionPlanReviewScreen> self(this);
  int written = 0;
  try {
    AppSession* session = AppSession::current();
    if (!session) throw std::runtime_error("No open database");
    written = applyActionPlan(actions_, checked_, session->database());
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("ActionPlanReviewScreen.applyPlan"), e);
    if (!self) return;
    // The transaction has written nothing and the ticks are untouched, so the user can press Apply
    // again with the same selection.
    applying_ = false;
    rebuild();
    Snackbar::show(this, QStringLiteral("Error saving records. Please try again."), 4000);
    return;
  }
  if (!self) return;
  // Taken before closeScreen, after which this widget may no longer be usable; the message is
  // shown on the window instead. applying_ stays set on success, so a screen on its way out cannot
  // save the plan a second time.
  QWidget* context = window();
  closeScreen(this);
  Snackbar::show(context, planPlural(written, "record") + QStringLiteral(" applied."));
}

}  // namespace cw
