/*
 * Shows one card payment batch and edits it in place. The constructor builds the bar menu and the
 * two-line title, hands BatchChargesBody its callbacks, then reads the paying expense and
 * refreshes the body. paymentDate_ and isPending_ hold the state on display, and updateTitle
 * redraws from them after a change. Date, time and pending edits show first and are put back when
 * the write fails, while deletion asks first and closes the screen once the write has gone
 * through.
 */
#include "features/expenses/ui/cc_batch_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/utils/date_formatter.h"
#include "features/expenses/payment_batch_logic.h"
#include "features/expenses/ui/components/batch_support_widgets.h"
#include "features/expenses/ui/components/source_account_tile.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Callbacks and dialogs can run long after the screen was built, when the app may have locked, so
// the database calls below ask this before dereferencing AppSession::current().
bool stillUnlocked() { return AppSession::isUnlocked(); }

}  // namespace

CcBatchDetailScreen::CcBatchDetailScreen(const CcPaymentBatche& batch, QWidget* parent)
    : QWidget(parent),
      batch_(batch),
      paymentDate_(QDateTime::fromMSecsSinceEpoch(batch.paymentDateMs)),
      isPending_(batch.isPending == 1) {
  setObjectName(QStringLiteral("CcBatchDetailScreen"));
  setAutoFillBackground(true);
  const ColorScheme& c = appColors();

  auto* menuButton = new QToolButton;
  menuButton->setObjectName(QStringLiteral("editPaymentMenu"));
  menuButton->setToolTip(QStringLiteral("Edit payment"));
  menuButton->setIcon(materialIcon(MaterialIcon::EditCalendar, c.onSurfaceVariant));
  menuButton->setIconSize(QSize(24, 24));
  menuButton->setFixedSize(40, 40);
  menuButton->setAutoRaise(true);
  menuButton->setPopupMode(QToolButton::InstantPopup);
  menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  menu_ = new QMenu(menuButton);
  QAction* date = menu_->addAction(QStringLiteral("Change date"), this, [this] { pickDate(); });
  date->setObjectName(QStringLiteral("changeDate"));
  QAction* time = menu_->addAction(QStringLiteral("Change time"), this, [this] { pickTime(); });
  time->setObjectName(QStringLiteral("changeTime"));
  pendingAction_ = menu_->addAction(QString(), this, [this] { togglePending(); });
  pendingAction_->setObjectName(QStringLiteral("togglePending"));
  QAction* del = menu_->addAction(materialIcon(MaterialIcon::Delete, c.error), QStringLiteral("Delete payment"), this,
                                  [this] { confirmDelete(); });
  del->setObjectName(QStringLiteral("deletePayment"));
  menuButton->setMenu(menu_);

  QWidget* bar = makeScreenAppBar(this, QString(), true, {menuButton});
  // The title is two lines here: the date and amount, and the pending note.
  QLabel* barTitle = bar->findChild<QLabel*>(QStringLiteral("cwAppBarTitle"));
  auto* titles = new QWidget;
  auto* titleColumn = new QVBoxLayout(titles);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->setSpacing(0);
  title_ = makeLabel(QString(), TextRole::TitleLarge);
  title_->setObjectName(QStringLiteral("batchTitle"));
  titleColumn->addWidget(title_);
  pendingLine_ = makeLabel(QString::fromLatin1(kBatchPendingLine), TextRole::LabelSmall);
  pendingLine_->setObjectName(QStringLiteral("batchPendingLine"));
  pendingLine_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(QColor::fromRgba(kPendingAmber))));
  titleColumn->addWidget(pendingLine_);
  if (barTitle) {
    // replaceWidget hands back the old layout item, which the caller must delete; the label itself
    // is not deleted with it and goes separately.
    delete bar->layout()->replaceWidget(barTitle, titles);
    barTitle->deleteLater();
  }

  // The two loaders capture a copy of the id rather than the screen, and answer with an empty
  // result once the session is locked.
  const QString batchId = batch_.id;
  BatchChargesBody::Parts parts;
  parts.load = [batchId] {
    if (!stillUnlocked()) return std::vector<CcChargeRow>{};
    return creditCardsDao(AppSession::current()->database()).getChargesForBatch(batchId);
  };
  parts.placed = [batchId] {
    if (!stillUnlocked()) return QHash<QString, double>{};
    return creditCardsDao(AppSession::current()->database()).amountsPlacedByBatch(batchId);
  };
  parts.addHeader = [this](QVBoxLayout* column, bool wide) { addHeader(column, wide); };
  parts.summaryFooter = [this]() -> QWidget* {
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (QWidget* link = buildPaidFromLink()) column->addWidget(link);
    column->addWidget(new DocumentAttachmentSection(QStringLiteral("cc_payment"), batch_.id));
    return footer;
  };
  body_ = new BatchChargesBody(parts);

  layoutPaymentScreen(this, bar, body_);

  // Order matters: updateTitle needs the labels and the menu action to exist, and sourceExpense_
  // has to be read before refresh so that a header or footer built from then on can include the
  // link.
  updateTitle();
  loadSourceExpense();
  body_->refresh();
}

QString CcBatchDetailScreen::title() const { return title_->text(); }
bool CcBatchDetailScreen::pendingLineShown() const { return !pendingLine_->isHidden(); }

// Takes the date and the flag from the members, since batch_ keeps the values the screen was
// opened with; the amount is not edited here and still comes from batch_. The menu text names the
// state a click leads to, so a pending batch offers "Mark as posted".
void CcBatchDetailScreen::updateTitle() {
  title_->setText(batchTitle(paymentDate_.toMSecsSinceEpoch(), batch_.paymentAmount));
  pendingLine_->setVisible(isPending_);
  pendingAction_->setText(isPending_ ? QStringLiteral("Mark as posted") : QStringLiteral("Mark as pending"));
}

void CcBatchDetailScreen::loadSourceExpense() {
  if (!stillUnlocked()) return;
  try {
    // A failure is logged without a message to the user: sourceExpense_ stays empty and the screen
    // merely lacks its link.
    sourceExpense_ = expensesDao(AppSession::current()->database()).getExpenseForCcBatch(batch_.id);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading payment expense"), e);
  }
}

void CcBatchDetailScreen::addHeader(QVBoxLayout* column, bool wide) {
  // Wide, the link and the attachments sit under the summary instead.
  if (wide) return;
  if (QWidget* link = buildPaidFromLink()) {
    auto* inset = new QVBoxLayout;
    inset->setContentsMargins(16, 12, 16, 0);
    inset->addWidget(link);
    column->addLayout(inset);
  }
  auto* attachments = new QVBoxLayout;
  attachments->setContentsMargins(16, 8, 16, 8);
  attachments->addWidget(new DocumentAttachmentSection(QStringLiteral("cc_payment"), batch_.id));
  column->addLayout(attachments);
}

// Returns null when no expense is tied to the batch or that expense names no bank account, so
// callers must test the result before adding it. A missing account name is shown as "Bank
// Account".
QWidget* CcBatchDetailScreen::buildPaidFromLink() {
  if (!sourceExpense_ || !sourceExpense_->expense.bankAccountId) return nullptr;
  const QString accountId = *sourceExpense_->expense.bankAccountId;
  const QString name = sourceExpense_->accountName.value_or(QStringLiteral("Bank Account"));
  // The month shown is the batch's as the screen was opened.
  const qint64 openedMs = batch_.paymentDateMs;
  QPointer<CcBatchDetailScreen> self(this);
  auto* link = new LinkedItemRow(MaterialIcon::AccountBalanceWallet, QStringLiteral("Paid from: ") + name,
                                 [self, accountId, name, openedMs] {
                                   if (self) openAccountLedger(self, accountId, name, openedMs);
                                 });
  link->setObjectName(QStringLiteral("paidFromLink"));
  return link;
}

ModalOverlay* CcBatchDetailScreen::pickDate() {
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  QPointer<CcBatchDetailScreen> self(this);
  // Days run from 1 January 2000 to today by the app's clock, so a payment cannot be moved into
  // the future here. An empty result leaves the date as it is.
  return showDatePickerDialog(this, paymentDate_.date(), QDate(2000, 1, 1), today, [self](std::optional<QDate> day) {
    if (self && day) self->applyPickedDate(*day);
  });
}

ModalOverlay* CcBatchDetailScreen::pickTime() {
  QPointer<CcBatchDetailScreen> self(this);
  return showTimePickerDialog(this, paymentDate_.time(), [self](std::optional<QTime> time) {
    if (self && time) self->applyPickedTime(*time);
  });
}

void CcBatchDetailScreen::applyPickedDate(const QDate& day) {
  setPaymentDate(dateWithDefaultTime(QDateTime(day, QTime(0, 0)), paymentDate_));
}

void CcBatchDetailScreen::applyPickedTime(const QTime& time) { setPaymentDate(withTimeOfDay(paymentDate_, time)); }

// The new date is shown before it is written, and a false from runReportingErrors brings back the
// old one. Going from 3 March to 5 March, a failed write leaves 3 March in both paymentDate_ and
// the title. A locked session returns before anything changes.
void CcBatchDetailScreen::setPaymentDate(const QDateTime& next) {
  if (!stillUnlocked()) return;
  const QDateTime before = paymentDate_;
  paymentDate_ = next;
  updateTitle();
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving payment date"), [&] {
    creditCardsDao(AppSession::current()->database()).updateBatchPaymentDate(batch_.id, next.toMSecsSinceEpoch());
  });
  if (saved) return;
  paymentDate_ = before;
  updateTitle();
}

// Works like setPaymentDate but needs no saved copy, since the old flag is the opposite of next:
// from posted, next is true, and a failed write sets isPending_ back to false.
void CcBatchDetailScreen::togglePending() {
  if (!stillUnlocked()) return;
  const bool next = !isPending_;
  isPending_ = next;
  updateTitle();
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving payment status"), [&] {
    creditCardsDao(AppSession::current()->database()).setPaymentBatchPending(batch_.id, next);
  });
  if (saved) return;
  isPending_ = !next;
  updateTitle();
}

ModalOverlay* CcBatchDetailScreen::confirmDelete() {
  CcPaymentPlaced placed;
  // The placed amounts are read before asking, because the question's wording depends on them. If
  // the read fails, null is returned and no question appears, so callers must allow for that.
  if (!runReportingErrors(this, QStringLiteral("Error loading payment"), [&] {
        if (stillUnlocked()) placed = creditCardsDao(AppSession::current()->database()).placedByPayer(batch_.id);
      }))
    return nullptr;
  AlertSpec spec;
  spec.title = QStringLiteral("Delete payment?");
  QLabel* question = makeWrappedLabel(deletePaymentQuestion(placed), TextRole::BodyMedium, true);
  question->setObjectName(QStringLiteral("deletePaymentQuestion"));
  spec.content = question;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("cancelDelete")},
                  {QStringLiteral("Delete"), ButtonVariant::Filled, true, QStringLiteral("confirmDelete")}};
  QPointer<CcBatchDetailScreen> self(this);
  ModalOverlay* overlay = showYesNoDialog(this, spec, [self](bool yes) {
    if (yes && self) self->applyDelete();
  });
  // The button is found by the object name given in spec.actions, so the two strings must stay
  // equal; otherwise the error colours are silently not applied.
  if (auto* button = overlay->findChild<QPushButton*>(QStringLiteral("confirmDelete"))) {
    const ColorScheme& c = appColors();
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }").arg(cssColor(c.error), cssColor(c.onError)));
  }
  return overlay;
}

// Checks the lock again, as the question may have stood open meanwhile. The screen closes only
// after a successful write; on failure it stays open.
void CcBatchDetailScreen::applyDelete() {
  if (!stillUnlocked()) return;
  const bool deleted = runReportingErrors(this, QStringLiteral("Error deleting payment"), [&] {
    creditCardsDao(AppSession::current()->database()).softDeletePaymentBatch(batch_.id);
  });
  if (deleted) closeScreen(this);
}

}  // namespace cw
