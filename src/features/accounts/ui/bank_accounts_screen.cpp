/*
 * Shows the bank accounts in one of two layouts chosen by width, and opens the account form from
 * either the list or the add buttons. The show and resize events call arrange(), which tears down
 * the old layout and builds the new one when the width class changes. The narrow page subscribes
 * to the accounts; applyAccounts() stores what arrives and then updates the present list or has
 * rebuildBody() choose a spinner, an empty state, a reorder list or the grouped list. The grouped
 * list joins accounts, institutions and estimated balances, and rebuilds its column whenever one
 * of them changes.
 */
#include "features/accounts/ui/bank_accounts_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/accounts/ui/components/account_list_icons.h"
#include "features/accounts/ui/components/account_row.h"
#include "features/accounts/ui/components/bank_accounts_panel.h"
#include "features/accounts/ui/components/bank_list_views.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/accounts/ui/components/institution_container.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kBankListMaxWidth = 800;
constexpr int kBankListFabMargin = 16;

// Deletion is deferred because the widget may hold the button whose click is being handled right
// now. Hiding and unparenting take it off the screen and out of its layout at once, so its
// replacement doesn't share the space until the event loop deletes it. Null is accepted, which
// covers the first build.
void dropBankListWidget(QWidget* w) {
  if (!w) return;
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}

// With no account in the options the form opens in add mode. Its signature fits the factory
// argument of openFormAsPage and openFormAdaptive.
QWidget* newBankAccountForm(bool asDialog) {
  AddEditBankAccountOptions o;
  o.asDialog = asDialog;
  return new AddEditBankAccountScreen(o);
}

// A column at most 800 wide, centred, 12 at the sides and 8 above and below.
QVBoxLayout* centredBankColumn(QWidget* host, QWidget*& inner) {
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(12, 8, 12, 8);
  row->addStretch(1);
  inner = new QWidget;
  inner->setMaximumWidth(kBankListMaxWidth);
  // The stretch of 100 against 1 on either side gives the column nearly all the width until its
  // maximum applies, and the side stretches then share the rest. A host 1024 wide has 1000 left
  // after the margins: 800 for the column and 100 on each side. At 600 wide, 576 are left and the
  // column gets about 565.
  row->addWidget(inner, 100);
  row->addStretch(1);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  return column;
}

}  // namespace

BankGroupedAccountList::BankGroupedAccountList(std::vector<BankAccountWithSnapshot> accounts,
                                               std::function<void(const BankAccountWithSnapshot&)> onEdit,
                                               QWidget* parent)
    : QWidget(parent), accounts_(std::move(accounts)), onEdit_(std::move(onEdit)) {
  setObjectName(QStringLiteral("BankGroupedAccountList"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scrolled = new QWidget;
  outer->addWidget(scrolled);
  QVBoxLayout* scrollColumn = addScrollColumn(scrolled, QMargins(0, 0, 0, 0));
  auto* host = new QWidget;
  scrollColumn->addWidget(host);
  scrollColumn->addStretch(1);
  QWidget* inner = nullptr;
  column_ = centredBankColumn(host, inner);
  if (AppSession* s = AppSession::current())
    estimatesSub_ = balanceDao(s->database()).watchAccountEstimatedBalances()->listen(
        [this](const std::vector<AccountEstimatedBalance>& list) {
          estimates_ = bankEstimatesById(list);
          rebuild();
        });
  rebuild();
  QPointer<BankGroupedAccountList> self(this);
  // The read waits for the next turn of the event loop, so the constructor returns with a list
  // already built from the accounts alone. The guard covers a list destroyed before then.
  QTimer::singleShot(0, this, [self] {
    if (self) self->loadInstitutions();
  });
}

// The institutions and estimates already held are used again; neither is read anew here.
void BankGroupedAccountList::setAccounts(std::vector<BankAccountWithSnapshot> accounts) {
  accounts_ = std::move(accounts);
  rebuild();
}

void BankGroupedAccountList::loadInstitutions() {
  AppSession* s = AppSession::current();
  if (!s) return;
  try {
    institutions_ = institutionsDao(s->database()).getAllInstitutions();
  } catch (const std::exception& e) {
    // Every account is then listed without an institution.
    AppErrorLogger::log(QStringLiteral("Bank accounts screen (institutions)"), e);
    institutions_.clear();
  }
  rebuild();
}

// Builds the whole column from accounts_, institutions_ and estimates_ as they stand. Because
// nothing is patched in place, the three can arrive in whatever order and a late one simply causes
// another pass.
void BankGroupedAccountList::rebuild() {
  clearLayoutLater(column_);
  const BankKnownInstitutionGrouping grouping = groupBanksByKnownInstitution(accounts_, institutions_);
  auto editOf = [this](const BankAccountWithSnapshot& a) {
    if (onEdit_) onEdit_(a);
  };
  for (const BankKnownInstitutionGroup& g : grouping.known) {
    column_->addWidget(new InstitutionContainer(g.institution, g.accounts, estimates_, editOf));
    column_->addSpacing(16);
  }
  if (!grouping.unassigned.empty()) {
    if (!grouping.known.empty()) {
      auto* caption = new QLabel(QStringLiteral("NO INSTITUTION"));
      caption->setObjectName(QStringLiteral("noInstitutionCaption"));
      setTextRole(caption, TextRole::LabelSmall);
      QFont f = caption->font();
      f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
      caption->setFont(f);
      caption->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
      caption->setContentsMargins(4, 0, 4, 6);
      column_->addWidget(caption);
    }
    for (const BankAccountWithSnapshot& a : grouping.unassigned) {
      // An account without an estimate passes nullopt to its row, which keeps "not known" apart
      // from an estimate of zero.
      const auto it = estimates_.constFind(a.id);
      std::optional<AccountEstimatedBalance> estimate;
      if (it != estimates_.constEnd()) estimate = *it;
      // The account is captured by value because grouping is local to this call, while the row and
      // its callback live on after it.
      auto* row = new AccountRow(a, estimate, [editOf, a] { editOf(a); });
      row->setProperty("cwAccountId", a.id);
      column_->addWidget(row);
    }
  }
  QPointer<BankGroupedAccountList> self(this);
  column_->addWidget(makeListAddRow(QStringLiteral("Add bank account here"), [self] {
    if (self) openFormAsPage(self, &newBankAccountForm);
  }));
  column_->addSpacing(16);
}

BankAccountsScreen::BankAccountsScreen(bool openAdd, QWidget* parent) : QWidget(parent), openAdd_(openAdd) {
  setObjectName(QStringLiteral("BankAccountsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
}

// Gives null in the narrow layout and before the first arrange(), as the cast fails for a plain
// page and for a null pointer.
DesktopAccountsShell* BankAccountsScreen::shell() const { return qobject_cast<DesktopAccountsShell*>(current_); }

void BankAccountsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  arrange();
  if (!openAdd_ || openAddDone_) return;
  // Set before the timer fires, so showing the screen again can't queue a second form. The form
  // itself waits until the show event has been handled.
  openAddDone_ = true;
  QPointer<BankAccountsScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->isVisible()) openFormAdaptive(self, &newBankAccountForm);
  });
}

void BankAccountsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
  placeFab();
}

// wide_ starts empty, which equals neither true nor false, so the first call gets past the
// comparison and builds a layout. Later calls do work only when the threshold is crossed: outside
// a workspace, going from 900 to 750 changes nothing, while 699 switches to the narrow page.
void BankAccountsScreen::arrange() {
  const bool wide = width() >= kShellWidth && !AccountsShellScope::isActive(this);
  if (wide_ == wide) return;
  wide_ = wide;
  dropBankListWidget(current_);
  // The stream is cancelled before the pointers are cleared, since its callback works on body_ and
  // bodyHost_. Those pointers refer to children of the dropped page and must not outlast it.
  // Clearing accounts_ makes a new narrow page start from the loading state.
  accountsSub_.cancel();
  accounts_.reset();
  body_ = nullptr;
  bodyHost_ = nullptr;
  reorderButton_ = nullptr;
  fab_ = nullptr;
  if (wide) {
    current_ = new DesktopAccountsShell(AccountSection::bankAccounts, true);
    layout()->addWidget(current_);
    return;
  }
  buildNarrow();
}

void BankAccountsScreen::buildNarrow() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("bankAccountsPage"));
  current_ = page;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  reorderButton_ = makeIconButton(listicons::SwapVert, QStringLiteral("Reorder accounts"), false);
  reorderButton_->setObjectName(QStringLiteral("toggleReorder"));
  QPointer<BankAccountsScreen> self(this);
  connect(reorderButton_, &QToolButton::clicked, this, [self] {
    if (self) self->setReordering(!self->reordering_);
  });
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Bank Accounts"), true, {reorderButton_}));
  auto* bodyFrame = new QWidget;
  bodyHost_ = new QVBoxLayout(bodyFrame);
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(bodyFrame, 1);
  fab_ = new QPushButton(page);
  fab_->setObjectName(QStringLiteral("bankAccountsFab"));
  fab_->setToolTip(QStringLiteral("Add account"));
  fab_->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimaryContainer));
  fab_->setIconSize(QSize(24, 24));
  fab_->setFixedSize(56, 56);
  fab_->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:16px;}")
                          .arg(cssColor(appColors().primaryContainer)));
  connect(fab_, &QPushButton::clicked, this, [self] {
    if (self) self->goToForm(std::nullopt);
  });
  layout()->addWidget(page);
  // Passing the current value leaves the body alone and merely brings the new button's icon, its
  // tooltip and the add button into line. The reorder mode thereby survives a change to the wide
  // layout and back.
  setReordering(reordering_);
  if (AppSession* s = AppSession::current())
    accountsSub_ = bankAccountsDao(s->database())
                       .watchAccountsWithSnapshots(
                           [this](const std::vector<BankAccountWithSnapshot>& l) { applyAccounts(l); },
                           logStreamError("Bank accounts screen", "accounts"));
  // If the subscription has already delivered, body_ is set and this does nothing; otherwise it
  // puts up the spinner.
  rebuildBody();
}

void BankAccountsScreen::setReordering(bool on) {
  const bool changed = reordering_ != on;
  reordering_ = on;
  if (reorderButton_) {
    reorderButton_->setIcon(materialIcon(on ? MaterialIcon::Check : listicons::SwapVert, appColors().onSurface));
    reorderButton_->setToolTip(on ? QStringLiteral("Done reordering") : QStringLiteral("Reorder accounts"));
  }
  if (fab_) {
    fab_->setVisible(!on);
    placeFab();
  }
  if (changed && bodyHost_) {
    // body_ has to be null before rebuildBody(), which returns early while a body exists.
    dropBankListWidget(body_);
    body_ = nullptr;
    rebuildBody();
  }
}

// The button floats over the page outside its layout, so it has to be moved by hand after a resize
// or a body change. On a page of 400 by 600 it lands at 328, 528. Raising it keeps a newly added
// body from covering it.
void BankAccountsScreen::placeFab() {
  if (!fab_ || !current_) return;
  fab_->move(current_->width() - fab_->width() - kBankListFabMargin,
             current_->height() - fab_->height() - kBankListFabMargin);
  fab_->raise();
}

// While there were accounts before and there still are, the existing list widget takes the new
// data and stays in place. Going to or from empty, or leaving the spinner, needs another kind of
// widget, so the body is replaced. wasEmpty has to be read before accounts_ is overwritten.
void BankAccountsScreen::applyAccounts(const std::vector<BankAccountWithSnapshot>& accounts) {
  const bool wasEmpty = !accounts_ || accounts_->empty();
  accounts_ = accounts;
  if (body_ && !wasEmpty && !accounts.empty()) {
    if (auto* list = qobject_cast<BankGroupedAccountList*>(body_)) {
      list->setAccounts(accounts);
      return;
    }
    if (auto* list = qobject_cast<PanelReorderableList*>(body_)) {
      list->setAccounts(accounts);
      return;
    }
  }
  dropBankListWidget(body_);
  body_ = nullptr;
  rebuildBody();
}

// The order of the tests matters: not loaded comes first, then empty, then the mode. Without
// accounts the empty state therefore shows even in reorder mode.
void BankAccountsScreen::rebuildBody() {
  if (!bodyHost_ || body_) return;
  QPointer<BankAccountsScreen> self(this);
  if (!accounts_) {
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("bankAccountsLoading"));
    auto* v = new QVBoxLayout(loading);
    v->addStretch(1);
    v->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
    v->addStretch(1);
    body_ = loading;
  } else if (accounts_->empty()) {
    body_ = new BankAccountsEmptyState([self] {
      if (self) self->goToForm(std::nullopt);
    });
  } else if (reordering_) {
    auto* list = new PanelReorderableList(*accounts_, [self](const QString& id) {
      AppSession* s = AppSession::current();
      if (!self || !s) return;
      runReportingErrors(self, QStringLiteral("Error setting the primary account"),
                         [&] { bankAccountsDao(s->database()).setPrimaryAccount(id); });
    });
    body_ = list;
  } else {
    body_ = new BankGroupedAccountList(*accounts_, [self](const BankAccountWithSnapshot& a) {
      if (self) self->goToForm(a);
    });
  }
  bodyHost_->addWidget(body_);
  placeFab();
}

void BankAccountsScreen::goToForm(const std::optional<BankAccountWithSnapshot>& account) {
  // The account is captured by value, so the factory doesn't depend on the caller's reference.
  // Passing nullopt gives a form for a new account.
  openFormAsPage(this, [account](bool asDialog) -> QWidget* {
    AddEditBankAccountOptions o;
    o.account = account;
    o.asDialog = asDialog;
    return new AddEditBankAccountScreen(o);
  });
}

}  // namespace cw
