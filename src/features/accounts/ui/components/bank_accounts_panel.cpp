/*
 * Shows the bank accounts as a table, tiles or a grouped list, with a header above and a
 * drag-to-reorder mode. Account and estimate streams, the style preference, the demo state and the
 * header buttons all change the panel's state and then go through rebuild(), which makes a new
 * header but reuses the body when its kind has not changed. The panel holds the accounts, the
 * estimates and the set of masked ids, and the list views reach back through closures that check
 * whether it still exists. Reordering happens in a separate list widget that stores the new order
 * itself.
 */
#include "features/accounts/ui/components/bank_accounts_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/components/account_list_icons.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/components/bank_list_views.h"
#include "shared/services/demo_state.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Item data slots above Qt::UserRole, clear of Qt's own roles. fill() writes them, and the
// delegate and syncFromList() read them back.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kTypeRole = Qt::UserRole + 2;
constexpr int kPrimaryRole = Qt::UserRole + 3;
constexpr int kStarSize = 22;
const QColor kPrimaryStarColor(0xFF, 0xA0, 0x00);

// Shared by paint() and editorEvent(), so the clickable area is exactly the drawn star. For a row
// at the origin, 400 wide and 52 high, right() is 399 and the centre is at y 25, which puts the
// square's top left corner at (365, 14).
QRect starRect(const QRect& row) {
  return QRect(row.right() - 12 - kStarSize, row.center().y() - kStarSize / 2, kStarSize, kStarSize);
}
constexpr int kReorderMaxWidth = 800;

// A drag handle, the account name and its type text below; with a star
// callback a star at the end that marks (and picks) the primary account.
class ReorderRowDelegate : public QStyledItemDelegate {
 public:
  ReorderRowDelegate(std::function<void(const QString&)> onStar, QObject* parent)
      : QStyledItemDelegate(parent), onStar_(std::move(onStar)) {}
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& opt,
                   const QModelIndex& index) override {
    // Without a callback no star is drawn, and a release there is handled like one anywhere else
    // on the row. With one, returning true marks the event as handled, so the base delegate does
    // not see it.
    if (onStar_ && event->type() == QEvent::MouseButtonRelease &&
        starRect(opt.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
      onStar_(index.data(kIdRole).toString());
      return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, opt, index);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 52}; }
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    const ColorScheme& c = appColors();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = opt.rect;
    if (opt.state & QStyle::State_Selected) p->fillRect(r, c.surfaceContainerHigh);
    p->setPen(QPen(c.outlineVariant, 1));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    paintGlyph(*p, QRectF(r.left() + 12, r.center().y() - 11, 22, 22), listicons::DragHandle, c.onSurfaceVariant);
    const QString type = index.data(kTypeRole).toString();
    QFont f = textFont(TextRole::BodyLarge);
    p->setFont(f);
    p->setPen(c.onSurface);
    const QRect text(r.left() + 48, r.top(), r.width() - 60, r.height());
    // Without a type the name is centred in the row. Otherwise the row is split: at a height of 52
    // the name sits at the bottom of y 6 to 25 and the type starts at y 28, so the two lines stay
    // close together around the middle.
    if (type.isEmpty()) {
      p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
    } else {
      p->drawText(text.adjusted(0, 6, 0, -r.height() / 2), Qt::AlignBottom | Qt::AlignLeft,
                  index.data(Qt::DisplayRole).toString());
      p->setFont(textFont(TextRole::BodySmall));
      p->setPen(c.onSurfaceVariant);
      p->drawText(text.adjusted(0, r.height() / 2 + 2, 0, 0), Qt::AlignTop | Qt::AlignLeft, type);
    }
    if (onStar_) {
      const bool primary = index.data(kPrimaryRole).toBool();
      paintGlyph(*p, starRect(r), primary ? MaterialIcon::Star : MaterialIcon::StarBorder,
                 primary ? kPrimaryStarColor : c.onSurfaceVariant);
    }
    p->restore();
  }

 private:
  std::function<void(const QString&)> onStar_;
};

}  // namespace

PanelReorderableList::PanelReorderableList(std::vector<BankAccountWithSnapshot> accounts,
                                           std::function<void(const QString&)> onStar, QWidget* parent)
    : QWidget(parent), items_(std::move(accounts)), onStar_(std::move(onStar)) {
  setObjectName(QStringLiteral("PanelReorderableList"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(16, 0, 16, 16);
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("reorderList"));
  list_->setMaximumWidth(kReorderMaxWidth);
  // InternalMove with a move action makes a drag shift the row within this list instead of copying
  // it.
  list_->setDragDropMode(QAbstractItemView::InternalMove);
  list_->setDefaultDropAction(Qt::MoveAction);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The view does not take ownership of its delegate, so the list is passed as the parent to have
  // it deleted along with the list. The delegate gets the member onStar_, since the constructor
  // argument has already been moved from.
  list_->setItemDelegate(new ReorderRowDelegate(onStar_, list_));
  list_->setFrameShape(QFrame::NoFrame);
  // The side stretches of 1 against 100 leave the list nearly the full width until it reaches its
  // maximum of 800; beyond that they share the rest and centre it.
  h->addStretch(1);
  list_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
  h->addWidget(list_, 100);
  h->addStretch(1);
  // Fires after a drag has moved a row. Filling the list and drop() insert and remove rows
  // instead, which does not emit rowsMoved.
  connect(list_->model(), &QAbstractItemModel::rowsMoved, this, [this] { syncFromList(); });
  fill();
}

// Rebuilds the rows from items_, which holds the order. While filling_ is set syncFromList()
// returns at once, so a half-filled list cannot be taken for a new order and stored.
void PanelReorderableList::fill() {
  filling_ = true;
  list_->clear();
  for (const BankAccountWithSnapshot& a : items_) {
    auto* item = new QListWidgetItem(a.name);
    item->setData(kIdRole, a.id);
    item->setData(kTypeRole, a.accountType.value_or(QString()));
    item->setData(kPrimaryRole, a.isPrimary);
    if (onStar_) item->setToolTip(a.isPrimary ? QStringLiteral("Primary account") : QStringLiteral("Set as primary"));
    // Rows can be dragged but do not accept drops themselves, so a dragged account lands between
    // two rows and never on top of one.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    list_->addItem(item);
  }
  filling_ = false;
}

void PanelReorderableList::setAccounts(const std::vector<BankAccountWithSnapshot>& accounts) {
  // The same number of accounts keeps the order the user dropped; the rows'
  // data (name, type, primary flag) still follows the new list.
  if (accounts.size() == items_.size()) {
    for (BankAccountWithSnapshot& item : items_)
      for (const BankAccountWithSnapshot& a : accounts)
        if (a.id == item.id) item = a;
    fill();
    return;
  }
  items_ = accounts;
  fill();
}

// Moves a row from code with the same outcome as a drag. "to" is the index after removal: drop(0,
// 2) on A, B, C gives B, C, A. Indices out of range or equal are ignored. Taking and inserting
// emits no rowsMoved, hence the explicit syncFromList() at the end, after filling_ is released.
void PanelReorderableList::drop(int from, int to) {
  const int n = list_->count();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  filling_ = true;
  QListWidgetItem* item = list_->takeItem(from);
  list_->insertItem(to, item);
  filling_ = false;
  syncFromList();
}

// Reads the order back from the rows and brings items_ in line before storing it. Dragging C to
// the top of A, B, C gives the ids C, A, B, which differ from the old order, so items_ is
// rearranged and that id list is written.
void PanelReorderableList::syncFromList() {
  if (filling_) return;
  QStringList ids;
  for (int i = 0; i < list_->count(); ++i) ids << list_->item(i)->data(kIdRole).toString();
  QStringList before;
  for (const BankAccountWithSnapshot& a : items_) before << a.id;
  if (ids == before) return;  // dropped in place
  std::vector<BankAccountWithSnapshot> reordered;
  for (const QString& id : ids)
    for (const BankAccountWithSnapshot& a : items_)
      if (a.id == id) reordered.push_back(a);
  items_ = std::move(reordered);
  // All positions in one transaction: a failure keeps the stored order whole.
  AppSession* s = AppSession::current();
  // Without a session the new order still holds in this widget but is not stored.
  if (!s) return;
  runReportingErrors(this, QStringLiteral("Error reordering accounts"),
                     [&] { bankAccountsDao(s->database()).updateSortOrders(ids); });
}

BankAccountsPanel::BankAccountsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BankAccountsPanel"));
  // The header column and the body host have to exist before anything can call rebuild(), which
  // adds widgets to both.
  const ListPanelFrame frame = buildListPanelFrame(this);
  headerColumn_ = frame.header;
  bodyHost_ = frame.body;

  AccountListStylePref& pref = AccountListStylePref::instance();
  connect(&pref, &AccountListStylePref::bankStyleChanged, this, [this] { rebuild(); });
  if (AppSession* s = AppSession::current()) {
    AppDatabase& db = s->database();
    estimatesSub_ = balanceDao(db).watchAccountEstimatedBalances()->listen(
        [this](const std::vector<AccountEstimatedBalance>& l) { applyEstimates(l); });
    accountsSub_ = bankAccountsDao(db).watchAccountsWithSnapshots(
        [this](const std::vector<BankAccountWithSnapshot>& l) { applyAccounts(l); },
        logStreamError("Bank accounts panel", "accounts"));
  }
  // The tour shows the grouped list, whose rows carry the buttons it names.
  connect(&DemoState::instance(), &DemoState::changed, this, [this] {
    // view_ is null in the empty state and while reordering, so the tour does not disturb those.
    // The style comparison skips demo state changes that leave the list as it is.
    if (view_ && viewStyle_ != shownStyle()) rebuild();
  });
  pref.load();
  // Fills the panel at once, whether or not data has come; with no accounts it shows the empty
  // state.
  rebuild();
}

// The stream callbacks hold a bare pointer to the panel, so both subscriptions are cancelled
// before its members go away.
BankAccountsPanel::~BankAccountsPanel() {
  estimatesSub_.cancel();
  accountsSub_.cancel();
}

void BankAccountsPanel::applyAccounts(const std::vector<BankAccountWithSnapshot>& accounts) {
  accounts_ = accounts;
  rebuild();
}

// Accounts and estimates come from separate streams, in no fixed order. Each handler stores its
// own part and rebuilds with whatever the other has delivered so far.
void BankAccountsPanel::applyEstimates(const std::vector<AccountEstimatedBalance>& list) {
  estimates_ = bankEstimatesById(list);
  rebuild();
}

// The tour overrides the style for display only; the saved preference is untouched and applies
// again when the tour ends.
AccountListStyle BankAccountsPanel::shownStyle() const {
  if (DemoState::instance().tourActive()) return AccountListStyle::grouped;
  return AccountListStylePref::instance().bankStyle();
}

QString BankAccountsPanel::summaryText() const { return bankPanelSummary(accounts_, estimates_, maskedIds_); }

void BankAccountsPanel::toggleMask(const QString& id) {
  // remove() returns false when the id was not in the set, and only then is it inserted, so one
  // call masks and the next unmasks.
  if (!maskedIds_.remove(id)) maskedIds_.insert(id);
  rebuild();
}

// A single masked account is enough for this to clear all masks; it hides amounts only when
// nothing is masked.
void BankAccountsPanel::toggleRevealAll() {
  if (maskedIds_.isEmpty()) {
    for (auto it = estimates_.constBegin(); it != estimates_.constEnd(); ++it) maskedIds_.insert(it.key());
  } else {
    maskedIds_.clear();
  }
  rebuild();
}

void BankAccountsPanel::setReordering(bool on) {
  reordering_ = on;
  rebuild();
}

void BankAccountsPanel::rebuild() {
  maybeOpenLoneAccount();
  rebuildHeader();
  rebuildBody();
}

// Opens the page at most once in the panel's life. The flag is set when the call is queued, so
// further rebuilds before the timer fires do not queue a second one, and going from one account to
// two and back does not open the page again.
void BankAccountsPanel::maybeOpenLoneAccount() {
  if (accounts_.size() != 1 || autoOpened_) return;
  autoOpened_ = true;
  QPointer<BankAccountsPanel> self(this);
  const QString id = accounts_.front().id;
  // After the frame is drawn, and only while the panel is still shown.
  QTimer::singleShot(0, this, [self, id] {
    if (self && self->isVisible()) openBankPage(self, id);
  });
}

// Made anew each time because the summary, the labels and the icons depend on the accounts, the
// masks, the style and the reorder mode. It can be reached from a click on one of the header's own
// buttons, so those must outlive the current call.
void BankAccountsPanel::rebuildHeader() {
  QVBoxLayout* hv = headerColumn_;
  clearLayoutLater(hv);
  std::vector<QWidget*> actions;
  QPointer<BankAccountsPanel> self(this);
  if (!accounts_.empty()) {
    auto* gap = new QWidget;
    gap->setFixedWidth(8);
    actions.push_back(gap);
    const bool revealed = allRevealed();
    QPushButton* reveal = makeButton(revealed ? QStringLiteral("Hide all") : QStringLiteral("Show all"),
                                     ButtonVariant::Text);
    reveal->setObjectName(QStringLiteral("toggleRevealAll"));
    reveal->setIcon(materialIcon(revealed ? MaterialIcon::VisibilityOff : MaterialIcon::Visibility, appColors().primary));
    reveal->setIconSize(QSize(16, 16));
    connect(reveal, &QPushButton::clicked, this, [self] {
      if (self) self->toggleRevealAll();
    });
    actions.push_back(reveal);
    QToolButton* reorder = makeIconButton(reordering_ ? MaterialIcon::Check : listicons::SwapVert,
                                          reordering_ ? QStringLiteral("Done reordering")
                                                      : QStringLiteral("Reorder accounts"),
                                          true);
    reorder->setObjectName(QStringLiteral("toggleReorder"));
    reorder->setIconSize(QSize(18, 18));
    connect(reorder, &QToolButton::clicked, this, [self] {
      if (self) self->setReordering(!self->reordering_);
    });
    actions.push_back(reorder);
  }
  // Named as the narrow list's round "+", which the demo tour points at.
  actions.push_back(makeListHeaderAddButton(QStringLiteral("Add bank account"), QStringLiteral("bankAccountsFab"), this,
                                            [self] {
                                              if (self) self->openAdd();
                                            }));
  const AccountListStyle style = shownStyle();
  header_ = new AccountListHeader(
      QStringLiteral("Bank accounts"), summaryText(), style,
      [](AccountListStyle s) { AccountListStylePref::instance().setBankStyle(s); }, actions);
  hv->addWidget(header_);
  if (!accounts_.empty()) hv->addWidget(new ListStyleSavedNote(style));
}

BankListInput BankAccountsPanel::listInput() {
  QPointer<BankAccountsPanel> self(this);
  BankListInput in;
  in.accounts = accounts_;
  in.estimates = estimates_;
  // Asks the panel at call time instead of carrying a copy of the masks, and answers false once
  // the panel is gone.
  in.isMasked = [self](const QString& id) { return self && self->isMasked(id); };
  in.addLabel = QStringLiteral("Add bank account here");
  in.onAdd = [self] {
    if (self) self->openAdd();
  };
  return in;
}

void BankAccountsPanel::rebuildBody() {
  // Detaching takes the old body out of the layout at once, so it does not share the space with
  // its successor, while deleteLater() lets a handler of that body finish first. view_ and
  // reorderList_ point to the same widget as body_, so they are cleared together; otherwise the
  // next rebuild would reuse a widget due for deletion.
  auto drop = [this] {
    if (!body_) return;
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
    body_ = nullptr;
    view_ = nullptr;
    reorderList_ = nullptr;
    viewStyle_.reset();
  };
  QPointer<BankAccountsPanel> self(this);
  if (accounts_.empty()) {
    // Keeps the empty state that is already showing instead of replacing it on each estimate
    // update.
    if (body_ && body_->objectName() == QLatin1String("BankAccountsEmptyState")) return;
    drop();
    body_ = new BankAccountsEmptyState([self] {
      if (self) self->openAdd();
    });
    bodyHost_->addWidget(body_);
    return;
  }
  // Checked before the style, so reordering looks the same for all three styles. An existing list
  // is updated in place, which keeps the order the user has dropped.
  if (reordering_) {
    if (reorderList_) {
      reorderList_->setAccounts(accounts_);
      return;
    }
    drop();
    reorderList_ = new PanelReorderableList(accounts_);
    body_ = reorderList_;
    bodyHost_->addWidget(body_);
    return;
  }
  const AccountListStyle style = shownStyle();
  // The same style only gets new input, so the view widget survives a mask toggle or fresh data.
  if (view_ && viewStyle_ == style) {
    view_->setInput(listInput());
    return;
  }
  drop();
  switch (style) {
    case AccountListStyle::table: view_ = new BankTableList(listInput()); break;
    case AccountListStyle::tiles: view_ = new BankTileGrid(listInput()); break;
    case AccountListStyle::grouped: {
      BankGroupedActions a;
      a.toggleMask = [self](const QString& id) {
        if (self) self->toggleMask(id);
      };
      a.openEdit = [self](const BankAccountWithSnapshot& acc) {
        if (self) self->openEdit(acc);
      };
      a.openExpense = [self](const BankAccountWithSnapshot& acc) {
        if (self) self->openExpense(acc);
      };
      a.openIncome = [self](const BankAccountWithSnapshot& acc) {
        if (self) self->openIncome(acc);
      };
      a.openSnapshot = [self](const BankAccountWithSnapshot& acc) {
        if (self) self->openSnapshot(acc);
      };
      view_ = new BankGroupedList(listInput(), std::move(a));
      break;
    }
  }
  viewStyle_ = style;
  body_ = view_;
  bodyHost_->addWidget(body_);
}

void BankAccountsPanel::openAdd() {
  openFormAdaptive(this, [](bool asDialog) -> QWidget* {
    AddEditBankAccountOptions o;
    o.asDialog = asDialog;
    return new AddEditBankAccountScreen(o);
  });
}

void BankAccountsPanel::openEdit(const BankAccountWithSnapshot& account) {
  // The account is captured by value because the reference belongs to the caller, and the form is
  // created from a closure.
  openFormAdaptive(this, [account](bool asDialog) -> QWidget* {
    AddEditBankAccountOptions o;
    o.account = account;
    o.asDialog = asDialog;
    return new AddEditBankAccountScreen(o);
  });
}

void BankAccountsPanel::openExpense(const BankAccountWithSnapshot& account) { openBankExpense(this, account.id); }
void BankAccountsPanel::openIncome(const BankAccountWithSnapshot& account) { openBankIncome(this, account.id); }
void BankAccountsPanel::openSnapshot(const BankAccountWithSnapshot& account) { openBankSnapshot(this, account); }

}  // namespace cw
