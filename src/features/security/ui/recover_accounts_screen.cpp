/*
 * Shows the archived bank accounts and credit cards of the open session and restores one on
 * request. The constructor builds a stack of three pages and starts two database watches; each
 * watch stores its latest rows and calls render(), which picks the page and rebuilds the list. A
 * row's button opens a dialog, whose answer writes to the database and, on success, closes the
 * screen. accounts_ and cards_ stay unset until their first delivery, which is how a pending query
 * is told from an empty result.
 */
#include "features/security/ui/recover_accounts_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The values are page indices of stack_, so they must follow the order in which the constructor
// adds the pages.
enum RecoverPage { kWaiting, kEmpty, kList };

QLabel* recoverSectionHeader(const QString& text) {
  QLabel* label = makeLabel(text.toUpper(), TextRole::LabelSmall);
  label->setObjectName(QStringLiteral("recoverSectionHeader"));
  QFont f = label->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(appColors().primary.name()));
  label->setContentsMargins(16, 16, 16, 4);
  return label;
}

// One archived row: icon, name, subtitle and a "Restore" button.
QWidget* archivedRow(MaterialIcon icon, const QString& name, const QString& subtitle, const QString& objectName,
                     QPushButton** restore) {
  auto* row = new QWidget;
  row->setObjectName(objectName);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 8, 16, 8);
  h->setSpacing(16);
  h->addWidget(new IconView(icon, 24, appColors().onSurfaceVariant));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(name, TextRole::BodyLarge));
  texts->addWidget(makeLabel(subtitle, TextRole::BodyMedium, true));
  h->addLayout(texts, 1);
  *restore = makeButton(QStringLiteral("Restore"), ButtonVariant::Text);
  (*restore)->setObjectName(QStringLiteral("recoverRestore"));
  // The button also goes back through the out parameter, because only render() knows which record
  // a click should restore.
  h->addWidget(*restore);
  return row;
}

// A name such as Savings becomes: Restore "Savings". The card dialog adds its own question mark.
QString restoreLabel(const QString& name) { return QStringLiteral("Restore \"") + name + QLatin1Char('"'); }

}  // namespace

RecoverAccountsScreen::RecoverAccountsScreen(SecuritySettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("recoverAccountsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      makeSecurityAppBar(QStringLiteral("Recover Accounts"), [this] { closeSecurityScreen(services_, this); }));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  stack_->addWidget(makeCentredProgress(QStringLiteral("recoverWaiting")));

  auto* empty = new QWidget;
  auto* e = new QVBoxLayout(empty);
  e->addStretch(1);
  e->addWidget(new IconView(MaterialIcon::CheckCircleOutline, 56, appColors().outline), 0, Qt::AlignHCenter);
  QLabel* none = makeLabel(QStringLiteral("No archived accounts"), TextRole::TitleMedium);
  none->setObjectName(QStringLiteral("recoverEmptyTitle"));
  none->setAlignment(Qt::AlignCenter);
  e->addWidget(none);
  QLabel* hint = makeLabel(QStringLiteral("Any account you archive will appear here and can be restored."),
                           TextRole::BodyMedium);
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  hint->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  e->addWidget(hint);
  e->addStretch(2);
  stack_->addWidget(empty);

  auto* listBody = new QWidget;
  rows_ = new QVBoxLayout(listBody);
  rows_->setContentsMargins(0, 0, 0, 32);
  rows_->setSpacing(0);
  stack_->addWidget(makeScrollArea(listBody));
  column->addWidget(body, 1);

  // The watches start after stack_ and rows_ exist, because their callbacks call render(), which
  // writes to both.
  if (AppSession* session = AppSession::current()) {
    AppDatabase& db = session->database();
    const auto logError = [](const std::exception& ex) {
      AppErrorLogger::log(QStringLiteral("RecoverAccountsScreen query failed"), ex);
    };
    accountsWatch_ = bankAccountsDao(db).watchArchivedAccounts(
        [this](const std::vector<BankAccount>& rows) {
          accounts_ = rows;
          render();
        },
        logError);
    cardsWatch_ = creditCardsDao(db).watchArchivedCards(
        [this](const std::vector<CreditCard>& rows) {
          cards_ = rows;
          render();
        },
        logError);
  }
  render();
}

// Empties the list page. takeAt() hands over the layout item but not its widget, so the two are
// freed separately; the trailing stretch has no widget. Widgets go through deleteLater() so that a
// button whose click is still being handled outlives its handler.
void RecoverAccountsScreen::clearRows() {
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
}

// Runs on every delivery and rebuilds the whole list. Rows show as soon as either query has some:
// two accounts with cards_ still unset give the list page with only the bank section. No accounts
// and cards_ unset keeps the progress page, and two delivered empty lists give the empty page.
void RecoverAccountsScreen::render() {
  shownAccounts_ = accounts_.value_or(std::vector<BankAccount>{});
  shownCards_ = cards_.value_or(std::vector<CreditCard>{});
  if (shownAccounts_.empty() && shownCards_.empty()) {
    stack_->setCurrentIndex(waiting() ? kWaiting : kEmpty);
    clearRows();
    return;
  }
  clearRows();
  if (!shownAccounts_.empty()) {
    rows_->addWidget(recoverSectionHeader(QStringLiteral("Bank Accounts")));
    for (const BankAccount& account : shownAccounts_) {
      QPushButton* restore = nullptr;
      rows_->addWidget(archivedRow(MaterialIcon::AccountBalance, account.name, QStringLiteral("Archived"),
                                   QStringLiteral("archivedBankRow"), &restore));
      // The record is captured by value, since the loop variable refers into shownAccounts_, which
      // the next render() replaces.
      connect(restore, &QPushButton::clicked, this, [this, account] { showRestoreDialog(account); });
    }
  }
  if (!shownCards_.empty()) {
    rows_->addWidget(recoverSectionHeader(QStringLiteral("Credit Cards")));
    for (const CreditCard& card : shownCards_) {
      // Last four digits of 1234 give "···· 1234"; an absent or empty value falls back to
      // "Archived".
      const QString subtitle = card.lastFour && !card.lastFour->isEmpty()
                                   ? QStringLiteral("···· ") + *card.lastFour
                                   : QStringLiteral("Archived");
      QPushButton* restore = nullptr;
      rows_->addWidget(
          archivedRow(MaterialIcon::CreditCard, card.name, subtitle, QStringLiteral("archivedCardRow"), &restore));
      connect(restore, &QPushButton::clicked, this, [this, card] { restoreCard(card); });
    }
  }
  // Takes up the spare height, so that a short list stays at the top instead of spreading out.
  rows_->addStretch(1);
  stack_->setCurrentIndex(kList);
}

void RecoverAccountsScreen::showRestoreDialog(const BankAccount& account) {
  AlertSpec spec;
  spec.title = restoreLabel(account.name);
  spec.content = makeLabel(QStringLiteral("Choose how to restore this account:"), TextRole::BodyMedium);
  spec.actions = {
      {QStringLiteral("Cancel"), ButtonVariant::Text, QVariant(), QStringLiteral("restoreCancel")},
      {QStringLiteral("Fresh Start"), ButtonVariant::Text, static_cast<int>(RestoreChoice::freshStart),
       QStringLiteral("restoreFreshStart")},
      {QStringLiteral("Full History"), ButtonVariant::Filled, static_cast<int>(RestoreChoice::fullHistory),
       QStringLiteral("restoreFullHistory")},
  };
  ModalOverlay* dialog = showAlertDialog(this, spec);
  // Copied because the answer comes after this method has returned, and a render() in between may
  // have removed the row that holds the account.
  const QString id = account.id;
  connect(dialog, &ModalOverlay::finished, this, [this, id](const QVariant& answer) {
    // Cancel carries an invalid QVariant. Fresh Start carries 0, which is valid, so isValid() has
    // to be tested first: toInt() would read both as 0. The session is checked again because it
    // may have been locked while the dialog was open.
    if (!answer.isValid() || !AppSession::isUnlocked()) return;
    const bool fullHistory = answer.toInt() == static_cast<int>(RestoreChoice::fullHistory);
    try {
      bankAccountsDao(AppSession::current()->database()).restoreAccount(id, fullHistory);
    } catch (const std::exception& ex) {
      // All or nothing: the screen stays as it was.
      AppErrorLogger::log(QStringLiteral("RecoverAccountsScreen restoreAccount failed"), ex);
      return;
    }
    // Reached only when the restore went through; cancelling or a failure leaves the list open.
    closeSecurityScreen(services_, this);
  });
}

// Unlike a bank account, a card has a single way back, so a yes/no question is enough.
void RecoverAccountsScreen::restoreCard(const CreditCard& card) {
  AlertSpec spec;
  spec.title = restoreLabel(card.name) + QLatin1Char('?');
  spec.content = makeLabel(QStringLiteral("The card and all its charges will reappear in your account."),
                           TextRole::BodyMedium);
  spec.actions = {
      {QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("restoreCancel")},
      {QStringLiteral("Restore"), ButtonVariant::Filled, true, QStringLiteral("restoreCardConfirm")},
  };
  const QString id = card.id;
  showYesNoDialog(this, spec, [this, id](bool yes) {
    // The lock state is checked at answer time, before current() is dereferenced.
    if (!yes || !AppSession::isUnlocked()) return;
    try {
      creditCardsDao(AppSession::current()->database()).restoreCard(id);
    } catch (const std::exception& ex) {
      // The failure goes to the log, and the return skips the close, so the user can try again
      // from the same list.
      AppErrorLogger::log(QStringLiteral("RecoverAccountsScreen restoreCard failed"), ex);
      return;
    }
    closeSecurityScreen(services_, this);
  });
}

}  // namespace cw
