/*
 * Records today's balance of a bank account and shows how far it lies from what the stored data
 * predicts. Typing restarts a short timer, whose end recomputes the drift; refresh then decides
 * from the drift, the text and the last snapshot date what is visible. Choosing another account
 * clears the results of the old one before it computes new ones. Saving validates, writes the
 * snapshot, starts the checkpoint and closes the screen, while a dispute takes the current drift
 * result to its own route.
 */
#include "features/accounts/ui/add_bank_snapshot_screen.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/ui/accounts_screens.h"
#include "features/accounts/ui/components/institution_links.h"
#include "features/accounts/ui/components/snapshot_form_parts.h"
#include "platform/gui/launcher.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/fitting_scroll_area.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {
const QString kSnapshotTitle = QStringLiteral("Update Account Balance");
}  // namespace

AddBankSnapshotScreen::AddBankSnapshotScreen(AddBankSnapshotOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("AddBankSnapshotScreen"));
  debounce_ = new QTimer(this);
  // Single shot and restarted by each edit, so a run of quick keystrokes leads to one computation
  // after the last of them.
  debounce_->setSingleShot(true);
  debounce_->setInterval(kDriftDebounceMs);
  connect(debounce_, &QTimer::timeout, this, &AddBankSnapshotScreen::recomputeDrift);

  // The accounts are read once, so balances and snapshot dates shown here are those from when the
  // screen opened.
  if (AppSession::isUnlocked()) accounts_ = bankAccountsDao(AppSession::current()->database()).accountsWithSnapshots();
  if (accounts_.empty()) {
    // A locked session ends here as well, since the list then stays empty. No form is built, which
    // is why the other methods test balance_ before they touch the form.
    makeNoAccountsState(this);
    return;
  }
  selectedId_ = preselectAccountId(accounts_, options_.accountId);
  buildForm();
  // Has to follow buildForm, because recomputeDrift gives up while there is no balance field.
  if (selectedId_) {
    recomputeDrift();
    loadInstitution();
  }
  refresh();
}

const BankAccountWithSnapshot* AddBankSnapshotScreen::selected() const { return findAccount(accounts_, selectedId_); }

void AddBankSnapshotScreen::buildForm() {
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(20, 20, 20, 20);
  form->setSpacing(16);

  driftPanel_ = new DriftContextPanel;
  form->addWidget(driftPanel_);

  // The account field and the institution row each get a layout of their own, so they can be
  // rebuilt in place without disturbing the order of the form.
  accountSlot_ = new QVBoxLayout;
  accountSlot_->setContentsMargins(0, 0, 0, 0);
  form->addLayout(accountSlot_);
  rebuildAccountField();

  institutionSlot_ = new QVBoxLayout;
  institutionSlot_->setContentsMargins(0, 0, 0, 0);
  form->addLayout(institutionSlot_);

  balance_ = new QLineEdit;
  balance_->setObjectName(QStringLiteral("snapshotBalance"));
  balance_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(balance_, QStringLiteral("$"));
  attachInputFormatters(balance_, {useFormatter(ThousandsInputFormatter(false))});
  balanceBox_ = new DecoratedField(balance_, QStringLiteral("Current balance (from your bank)"));
  form->addWidget(balanceBox_);
  // The refresh runs at once with the new text but the last computed drift; the timer brings the
  // matching drift later.
  connect(balance_, &QLineEdit::textChanged, this, [this] {
    debounce_->start();
    refresh();
  });

  date_ = new QLineEdit;
  date_->setObjectName(QStringLiteral("snapshotDate"));
  date_->setReadOnly(true);
  // The field only displays the day. Saving takes the time anew and does not read this text.
  date_->setFocusPolicy(Qt::NoFocus);
  date_->setText(formatDate(snapshotTimestampFor(QDateTime::fromMSecsSinceEpoch(nowMs()))));
  auto* dateBox = new DecoratedField(date_, QStringLiteral("Date"), std::nullopt, MaterialIcon::CalendarToday);
  dateBox->setHelperText(QStringLiteral("Snapshots are always recorded for today"));
  form->addWidget(dateBox);

  auto* saveRow = new QHBoxLayout;
  save_ = makeButton(QStringLiteral("Save Snapshot"), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("saveSnapshot"));
  connect(save_, &QPushButton::clicked, this, &AddBankSnapshotScreen::save);
  spinner_ = new BusySpinner(18, c.primary);
  spinner_->hide();
  saveRow->addWidget(save_, 1);
  saveRow->addWidget(spinner_);
  form->addLayout(saveRow);

  dispute_ = makeButton(QStringLiteral("My balance is correct - File a Dispute"), ButtonVariant::Outlined);
  dispute_->setObjectName(QStringLiteral("fileDispute"));
  dispute_->setIcon(materialIcon(MaterialIcon::Gavel, c.error));
  dispute_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(c.error)));
  connect(dispute_, &QPushButton::clicked, this, &AddBankSnapshotScreen::fileDispute);
  form->addWidget(dispute_);
  auto* note = makeWrappedLabel(
      QStringLiteral("Use this if your bank balance matches what you entered but does not match what your income "
                     "and expenses predict. This starts a dispute record to document the discrepancy."),
      TextRole::BodySmall);
  note->setAlignment(Qt::AlignHCenter);
  note->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  // Kept as a member because refresh shows and hides the note together with the button.
  disputeNote_ = note;
  form->addWidget(note);
  form->addStretch();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (options_.asDialog)
    column->addWidget(new FormDialogHeader(kSnapshotTitle));
  else
    column->addWidget(makeScreenAppBar(this, kSnapshotTitle, true));
  // As a dialog it grows to its whole body, so the last button is not cut.
  QScrollArea* scroll = options_.asDialog ? makeFittingScrollArea(body) : makeScrollArea(body);
  scroll->setObjectName(QStringLiteral("snapshotScroll"));
  column->addWidget(scroll, 1);
  // With no account selected, loadInstitution is not called from the constructor, and this call
  // alone shows the institution passed in the options.
  rebuildInstitutionRow();
}

// The field takes the selection when it is constructed, so a new choice means a new field.
void AddBankSnapshotScreen::rebuildAccountField() {
  clearLayoutLater(accountSlot_);
  auto* field = new AccountPickerField(QStringLiteral("Account"), accounts_, selectedId_, [this] {
    // The picker answers through a callback that may come after the screen has closed, hence the
    // guarded pointer. An answer without an id leaves the selection as it is.
    QPointer<AddBankSnapshotScreen> self(this);
    showAccountPickerAdaptive(this, accounts_, selectedId_, [self](std::optional<QString> id) {
      if (self && id) self->selectAccount(*id);
    });
  });
  field->setObjectName(QStringLiteral("snapshotAccount"));
  accountSlot_->addWidget(field);
}

void AddBankSnapshotScreen::rebuildInstitutionRow() {
  if (!institutionSlot_) return;
  clearLayoutLater(institutionSlot_);
  // The institution read from the database takes precedence over the one the caller passed.
  const std::optional<FinancialInstitution>& shown = loadedInstitution_ ? loadedInstitution_ : options_.institution;
  if (!shown) return;
  // An address that is present but empty counts as missing. With neither address usable the slot
  // stays empty, as it was just cleared.
  const bool hasLink = (shown->portalUrl && !shown->portalUrl->isEmpty()) ||
                       (shown->mobileUrl && !shown->mobileUrl->isEmpty());
  if (!hasLink) return;
  QPointer<AddBankSnapshotScreen> self(this);
  institutionSlot_->addWidget(new InstitutionLinkRow(*shown, [self](const QString& link) {
    if (self) self->openInstitutionLink(link);
  }));
}

void AddBankSnapshotScreen::selectAccount(const QString& id) {
  // Set first, since the calls below find the account through selectedId_.
  selectedId_ = id;
  drift_ = {};
  loadedInstitution_.reset();
  rebuildAccountField();
  recomputeDrift();
  loadInstitution();
  // recomputeDrift returns without a refresh when the session is locked; this call then still
  // hides the old account's panel.
  refresh();
}

void AddBankSnapshotScreen::loadInstitution() {
  const BankAccountWithSnapshot* account = selected();
  // Cleared before the lookup, so an account without an institution does not keep the one loaded
  // before.
  loadedInstitution_.reset();
  if (account && account->institutionId && AppSession::isUnlocked())
    loadedInstitution_ = institutionsDao(AppSession::current()->database()).getInstitution(*account->institutionId);
  rebuildInstitutionRow();
}

void AddBankSnapshotScreen::recomputeDrift() {
  // Counts each call, also those that return at the next line.
  ++recomputations_;
  if (!AppSession::isUnlocked() || !balance_) return;
  const BankAccountWithSnapshot* account = selected();
  // The account is handed over as a copy in an optional, which is empty when nothing is selected.
  drift_ = computeDrift(AppSession::current()->database(),
                        account ? std::optional<BankAccountWithSnapshot>(*account) : std::nullopt, balance_->text(),
                        nowMs());
  refresh();
}

void AddBankSnapshotScreen::refresh() {
  if (!balance_) return;
  const BankAccountWithSnapshot* account = selected();
  const bool panel = drift_.inputs && showDriftPanel(drift_.result);
  // The panel gets its figures before it becomes visible; while hidden it keeps the old ones.
  if (panel) driftPanel_->setDrift(*drift_.inputs, drift_.result);
  driftPanel_->setVisible(panel);
  // Compares local calendar days, so a snapshot from 23:50 yesterday is not of the same day at
  // 00:10.
  const bool sameDay = account && isSameLocalDay(account->lastSnapshotDate, nowMs());
  const bool dispute = showDisputeButton(sameDay, drift_.result, balance_->text());
  dispute_->setVisible(dispute);
  disputeNote_->setVisible(dispute);
}

QString AddBankSnapshotScreen::balanceError() const { return balanceBox_ ? balanceBox_->errorText() : QString(); }
QString AddBankSnapshotScreen::shownDateText() const { return date_ ? date_->text() : QString(); }

void AddBankSnapshotScreen::setSaving(bool saving) {
  saving_ = saving;
  save_->setEnabled(!saving);
  // The spinner stands in for the caption while the write runs.
  save_->setText(saving ? QString() : QStringLiteral("Save Snapshot"));
  spinner_->setVisible(saving);
}

void AddBankSnapshotScreen::save() {
  // The saving_ test stops a second save that begins before the first has ended.
  if (!balance_ || saving_ || !AppSession::isUnlocked()) return;
  const BankAccountWithSnapshot* account = selected();
  const std::optional<double> latest = account ? account->lastBalance : std::nullopt;
  const std::optional<QString> error = validateSnapshotBalance(balance_->text(), latest);
  // Also runs when the text is valid: the empty string removes the message of an earlier attempt.
  balanceBox_->setErrorText(error.value_or(QString()));
  if (error || !account) return;
  setSaving(true);
  // Id and text are copied before the write, so the lambda does not depend on the account list or
  // the field while it runs.
  const QString id = account->id;
  const QString text = balance_->text();
  QPointer<AddBankSnapshotScreen> self(this);
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving snapshot"), [&] {
    // Taken at the moment of saving, so a form left open past midnight records the new day even
    // though the date field still shows the old one.
    const qint64 stamp = snapshotTimestampFor(QDateTime::fromMSecsSinceEpoch(nowMs()));
    bankAccountsDao(AppSession::current()->database()).insertOrUpsertTodaySnapshot(id, stamp, parseAmount(text));
  });
  // Done before the test of self, so a stored snapshot starts the checkpoint even if the screen
  // has gone in the meantime.
  if (saved && accountsScreenServices().startCheckpoint) accountsScreenServices().startCheckpoint();
  if (!self) return;
  // After a failed write the form stays open with its text, and the button works again for another
  // try.
  setSaving(false);
  if (saved) closeScreen(this);
}

void AddBankSnapshotScreen::fileDispute() {
  // The dispute record is based on the computed result, so without one there is nothing to hand
  // over.
  if (!selectedId_ || !drift_.result) return;
  QVariantMap args{{QStringLiteral("accountId"), *selectedId_},
                   {QStringLiteral("accountName"), disputeAccountName(selected(), options_.accountName)},
                   {QStringLiteral("result"), QVariant::fromValue(*drift_.result)}};
  if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/disputes/document-error"), args);
}

// The cw:: prefix picks the free function; without it the method would call itself without end.
void AddBankSnapshotScreen::openInstitutionLink(const QString& link) { cw::openInstitutionLink(link); }

}  // namespace cw
