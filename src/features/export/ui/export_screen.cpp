/*
 * Shows the page for PDF summaries and for the accountability friend's settings, behind a spinner
 * until the saved settings are read. The page holds the state: section callbacks change state_ and
 * call refresh, which hands the result back to the sections. Generating, saving and sending each
 * return at once when busy() is true, set their own flag while they run and clear it at the end.
 * PDF and send jobs finish through futures, whereas saving runs to its end within the call.
 */
#include "features/export/ui/export_screen.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/export/send_to_friend_texts.h"
#include "features/export/ui/components/export_page_parts.h"
#include "features/export/ui/pdf_export_provider.h"
#include "features/export/ui/pdf_section.h"
#include "shared/widgets/settings_support.h"
#include "platform/secure_storage.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

namespace keys = accountability_keys;
const QString kPdfFailed = QStringLiteral("Failed to generate PDF. Please try again.");
const QString kSendFailed = QStringLiteral("Failed to generate file. Please try again.");

}  // namespace

ExportScreen::ExportScreen(ExportScreenServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("exportScreen"));
  setAutoFillBackground(true);
  months_ = recentMonthStarts(nowMs());
  // Needs at least one entry in months_, and has to be set before the PDF section is built with
  // both values.
  selectedMonth_ = months_.front();

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(makeScreenAppBar(this, QStringLiteral("PDF Summary"), true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  // Added first, so it has index 0 and is what the stack shows until load switches to index 1.
  stack_->addWidget(makeCentredSpinner(QStringLiteral("exportProgress")));
  auto* page = new QWidget;
  QVBoxLayout* column = addCentredExportColumn(page);
  // A new month is only stored, with no refresh: the section that reports it is also the one that
  // shows it.
  pdf_ = new PdfSection(months_, selectedMonth_,
                        {.onMonthChanged = [this](qint64 month) { selectedMonth_ = month; },
                         .onGenerateMonthly = [this](const PdfExportOptions& o) { generate(o); },
                         .onGenerateAnnual = [this](int year, const PdfExportOptions& o) { generateAnnual(year, o); }});
  column->addWidget(pdf_);
  column->addSpacing(8);
  column->addWidget(makeDivider());
  column->addSpacing(8);
  // Each change goes into state_ and returns to the section through refresh. The day is clamped to
  // 1 to 28, which exist in every month, so 31 would become 28.
  section_ = new AccountabilitySection({
      .onEnabledChanged = [this](bool on) { state_.enabled = on; refresh(); },
      .onDayChanged = [this](int day) { state_.day = std::clamp(day, 1, 28); refresh(); },
      .onFormatChanged = [this](const QString& format) { state_.format = format; refresh(); },
      .onShowPasswordChanged = [this](bool shown) { state_.showPassword = shown; refresh(); },
      .onSave = [this] { saveAccountability(); },
      .onSendToFriend = [this] { sendToFriend(); },
  });
  column->addWidget(section_);
  stack_->addWidget(page);
  root->addWidget(body, 1);
  // The credential store may take a while: the spinner is painted first.
  runAfterPaint(this, [self = QPointer<ExportScreen>(this)] {
    if (self) self->load();
  });
}

// Reads into local values first and copies them to the page at the end, so a failure halfway
// cannot leave a mix of saved and default settings.
void ExportScreen::load() {
  AccountabilitySection::State loaded = state_;
  QString email;
  QString password;
  try {
    AppConfigDao& config = sessionConfig();
    // Only the exact text "true" switches the reminder on; a missing or different value leaves it
    // off.
    loaded.enabled = config.getValue(keys::kEnabled) == QStringLiteral("true");
    loaded.day = reportDayFrom(config.getValue(keys::kDay));
    email = config.getValue(keys::kEmail).value_or(QString());
    loaded.format = config.getValue(keys::kFormat).value_or(keys::kPdf);
    if (!services_.send.secureStorage) throw StateError(QStringLiteral("No credential store"));
    password = services_.send.secureStorage->read(keys::kBackupPassword).value_or(QString());
  } catch (const std::exception& e) {
    // The page opens with its defaults rather than waiting forever.
    AppErrorLogger::log(QStringLiteral("Accountability settings"), e);
    // Also drops what was already read from the database, for instance when the credential store
    // fails after the address was found.
    loaded = AccountabilitySection::State{};
    email.clear();
    password.clear();
  }
  state_ = loaded;
  section_->emailField()->setText(email);
  section_->passwordField()->setText(password);
  loaded_ = true;
  refresh();
  stack_->setCurrentIndex(1);
}

// Works out the three progress fields anew from the page's own flags, so change those flags and
// call this instead of setting the fields in state_. Settings such as day and format pass through
// untouched.
void ExportScreen::refresh() {
  state_.busy = busy();
  state_.saving = saving_;
  state_.sending = sending_;
  section_->setState(state_);
  pdf_->setBusy(busy());
  pdf_->setGenerating(generating_);
}

void ExportScreen::setGenerating(bool on) {
  generating_ = on;
  refresh();
}

void ExportScreen::generate(const PdfExportOptions& options) {
  if (busy()) return;
  // The selected month is kept as milliseconds; the local date gives the month and year the
  // exporter takes.
  const QDate month = QDateTime::fromMSecsSinceEpoch(selectedMonth_).date();
  runPdf(PdfExportProvider(this, services_.send.fileDialogs).exportMonthlyPdf(month.month(), month.year(), options),
         QStringLiteral("PDF saved: ") + formatMonthYear(selectedMonth_));
}

void ExportScreen::generateAnnual(int year, const PdfExportOptions& options) {
  if (busy()) return;
  runPdf(PdfExportProvider(this, services_.send.fileDialogs).exportAnnualPdf(year, options),
         QStringLiteral("PDF saved: ") + QString::number(year) + QStringLiteral(" Annual Summary"));
}

// Follows one PDF job to its end. A true result shows the saved text, a false one shows nothing,
// and an exception is logged and shown as a failure. The flag is cleared in all three cases.
void ExportScreen::runPdf(QFuture<bool> job, const QString& savedText) {
  setGenerating(true);
  thenWhileAlive(job, this, [this, savedText](QFuture<bool> done) {
    try {
      if (done.result()) showSnackbar(this, savedText);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("PDF summary"), e);
      showSnackbar(this, kPdfFailed);
    }
    setGenerating(false);
  });
}

// Checks the input, then stores the settings and finally the password. An address, and a password
// for the backup format, are required only while the reminder is on, so a switched-off reminder
// can be saved with empty fields.
void ExportScreen::saveAccountability() {
  if (busy()) return;
  const QString email = section_->emailField()->text().trimmed();
  const QString password = section_->passwordField()->text();  // as typed
  if (state_.enabled && email.isEmpty())
    return showSnackbar(this, QStringLiteral("Please enter your friend's email address"));
  if (state_.enabled && state_.format == keys::kBackup && password.isEmpty())
    return showSnackbar(this, QStringLiteral("Please enter a backup password for your friend"));
  saving_ = true;
  refresh();
  const AccountabilitySection::State s = state_;
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving accountability settings"), [&] {
    // A throw may stand as one branch of a conditional expression, so the reference is bound only
    // when a session exists.
    AppDatabase& db = AppSession::current() ? AppSession::current()->database()
                                            : throw StateError(QStringLiteral("No open session"));
    AppConfigDao& config = db.dao<AppConfigDao>();
    // The four settings are written in one transaction, so they change together or not at all. The
    // credential store is separate and comes afterwards.
    db.transaction([&] {
      config.setValue(keys::kEnabled, s.enabled ? QStringLiteral("true") : QStringLiteral("false"));
      config.setValue(keys::kDay, QString::number(s.day));
      config.setValue(keys::kEmail, email);
      config.setValue(keys::kFormat, s.format);
    });
    SecureStorage* storage = services_.send.secureStorage;
    if (!storage) throw StateError(QStringLiteral("No credential store"));
    // Choosing PDF removes the stored password. Backup with an empty field, possible only while
    // the reminder is off, leaves the stored one as it is.
    if (s.format == keys::kBackup && !password.isEmpty())
      storage->write(keys::kBackupPassword, password.trimmed());
    else if (s.format == keys::kPdf)
      storage->remove(keys::kBackupPassword);
    // Comes after the writes, so the new settings are already in place when it runs. The callback
    // is optional.
    if (services_.rescheduleAll) services_.rescheduleAll();
  });
  if (saved) showSnackbar(this, QStringLiteral("Accountability settings saved"));
  saving_ = false;
  refresh();
}

// A builder given in the services takes precedence over the real one. The throw for a missing
// session is caught in FriendSend::run and becomes a false answer.
QFuture<QByteArray> ExportScreen::buildPdfBytes() const {
  if (services_.buildPdf) return services_.buildPdf(selectedMonth_);
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("No open session"));
  return buildFriendPdf(session->database(), selectedMonth_);
}

// Marks the page as sending from the first question until the hand-off has ended, so other jobs
// cannot start while a dialog is open.
void ExportScreen::sendToFriend() {
  if (busy()) return;
  sending_ = true;
  refresh();
  QPointer<ExportScreen> self(this);
  // The month and format on the page now; everything else as saved.
  thenWhileAlive(confirmAndSendToFriend(
                     [self]() -> QFuture<QByteArray> {
                       // Called only after the confirmations, when the page may already be closed;
                       // the throw then ends the hand-off as failed instead of using a deleted
                       // page.
                       if (!self) throw StateError(QStringLiteral("The page was closed"));
                       return self->buildPdfBytes();
                     },
                     this, state_.format, selectedMonth_, services_.send),
                 this,
                 [this](QFuture<bool> done) {
                   // Starts as false, so an exception from result() counts as a failure. A true
                   // answer needs no text here, because the hand-off shows its own messages.
                   bool ok = false;
                   try {
                     ok = done.result();
                   } catch (const std::exception& e) {
                     AppErrorLogger::log(QStringLiteral("Send to friend"), e);
                   }
                   if (!ok) showSnackbar(this, kSendFailed);
                   sending_ = false;
                   refresh();
                 })
      .onCanceled(QCoreApplication::instance(), [self] {
        // A promise destroyed before it is finished cancels its future, and the continuation above
        // is then skipped. Without this step sending_ would stay set and the page would remain
        // busy.
        if (!self) return;
        self->sending_ = false;
        self->refresh();
      });
}

// The factory keeps its own copy of the services and passes a copy to each screen it creates.
void registerExportScreen(ExportScreenServices services) {
  ScreenRegistry::registerScreen(QStringLiteral("ExportScreen"), [services](const RouteArgs&) -> QWidget* {
    return new ExportScreen(services);
  });
}

}  // namespace cw
