/*
 * Takes a month's PDF summary or an encrypted backup from the first question to an opened mail.
 * confirmAndSendToFriend asks the questions and returns a future at once; FriendSend then gets the
 * bytes, writes them to a file and opens the mail. One shared promise travels through the dialog
 * callbacks and the copies of FriendSend, and the path taken has to answer it once. The page and
 * its window are held by QPointer, because either may be destroyed while a dialog is open or a
 * worker is busy.
 */
#include "features/export/ui/components/send_to_friend.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/future_delivery.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/export/backup_jobs.h"
#include "features/export/backup_service.h"
#include "features/export/pdf_summary_figures.h"
#include "features/export/send_to_friend_texts.h"
#include "features/export/ui/components/export_page_parts.h"
#include "features/export/ui/pdf_summary_builder.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/launcher.h"
#include "platform/secure_storage.h"
#include "shared/utils/atomic_file.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/private_temp_files.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/export_consent_dialog.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

namespace keys = accountability_keys;
using HandOffPromise = std::shared_ptr<QPromise<bool>>;

constexpr int kHandOffMessageMs = 10000;
const QString kNoPassword = QStringLiteral(
    "No backup password configured. Set one in the Accountability Friend settings below.");

// Ends the hand-off: the result goes in before finish, because nothing can be added afterwards.
// Call it once per promise and return straight after.
void answer(const HandOffPromise& p, bool value) {
  p->addResult(value);
  p->finish();
}

// Throws without an open session, so it is called inside a try block that turns the error into a
// false answer.
AppDatabase& handOffDatabase() {
  AppSession* s = AppSession::current();
  if (!s) throw StateError(QStringLiteral("No open session"));
  return s->database();
}

// A missing entry comes back as an empty string, which both callers treat as no password
// configured. A missing store is an error instead and throws.
QString storedFriendPassword(SecureStorage* storage) {
  if (!storage) throw StateError(QStringLiteral("No credential store"));
  return storage->read(keys::kBackupPassword).value_or(QString());
}

// Everything after the confirmations: the file, then the hand-off.
class FriendSend {
 public:
  FriendSend(HandOffPromise promise, QPointer<QWidget> context, QPointer<QWidget> window, SendToFriendServices services,
             QString address, QString format, qint64 month)
      : promise_(std::move(promise)),
        context_(std::move(context)),
        window_(std::move(window)),
        services_(services),
        address_(std::move(address)),
        format_(std::move(format)),
        month_(month) {}

  // Starts the work for the chosen format and returns without waiting for the bytes. Errors thrown
  // while starting end in failed here; errors from the work itself surface later, in the
  // continuation.
  void run(const std::function<QFuture<QByteArray>()>& buildPdf) {
    QFuture<QByteArray> bytes;
    try {
      if (format_ == keys::kBackup) {
        // Read again rather than passed along from the dialog, so the backup is encrypted with
        // what is stored at the moment the work starts.
        const QString password = storedFriendPassword(services_.secureStorage);
        if (password.isEmpty()) {
          message(kNoPassword, Snackbar::kDefaultDurationMs);
          // A missing password has its own message, so it answers true; a false would make the
          // page show its general failure text as well.
          return answer(promise_, true);
        }
        if (!services_.folders) throw StateError(QStringLiteral("No data folders"));
        BackupService::Options options;
        options.keyDerivationIterations = services_.keyDerivationIterations;
        bytes = exportBackupInBackground(BackupService(*services_.folders, options), handOffDatabase(), password);
      } else {
        if (!buildPdf) throw StateError(QStringLiteral("No PDF builder"));
        bytes = buildPdf();
      }
    } catch (...) {
      return failed(std::current_exception());
    }
    // The caller's object lives on the stack and is gone before the bytes arrive. The copy is kept
    // alive by the continuation and shares the same promise.
    auto self = std::make_shared<FriendSend>(*this);
    // Handed over on this thread first: a worker may be finishing the bytes now.
    bytes = finishedOn(QCoreApplication::instance(), std::move(bytes));
    // Takes the future rather than its value, so that result() rethrows a worker's exception
    // inside this try block. The application object as context brings the continuation to its
    // thread, where widgets may be used.
    bytes.then(QCoreApplication::instance(), [self](QFuture<QByteArray> done) {
      try {
        self->handOff(done.result());
      } catch (...) {
        self->failed(std::current_exception());
      }
    });
  }

 private:
  // Picks one of two routes by size: small files go to a private temporary copy and straight on to
  // the mail, larger ones are first saved where the user chooses. Exceptions thrown directly in
  // here are caught by the continuation in run.
  void handOff(const QByteArray& bytes) {
    const FriendMail mail = friendMailFor(format_, month_);
    // The limit is inclusive: a file of exactly kMaxMailAttachmentBytes still takes the short
    // route, one byte more asks for a place to save.
    if (bytes.size() <= kMaxMailAttachmentBytes) {
      // An owner-only copy that goes at lock and exit.
      const QString path = PrivateTempFiles::write(bytes, mail.fileName);
      // An empty path is the sign of a failed write; the throw turns it into a logged error and a
      // false answer.
      if (path.isEmpty()) throw FileSystemError(QStringLiteral("Could not write ") + mail.fileName);
      openMail(path, mail);
      message(mailOpenedMessage(mail.fileName), kHandOffMessageMs);
      return answer(promise_, true);
    }
    // If the page was closed while the bytes were being made, the window serves as the dialog's
    // parent.
    QWidget* parent = context_ ? context_.data() : window_.data();
    if (!parent || !services_.fileDialogs) return answer(promise_, true);
    const bool pdf = mail.fileName.endsWith(QLatin1String(".pdf"));
    SaveFileRequest request{QStringLiteral("File too large to attach -- Save first"),
                            mail.fileName,
                            {pdf ? FileFilter{QStringLiteral("PDF files"), {QStringLiteral("*.pdf")}}
                                 : FileFilter{QStringLiteral("Coinwren backups"), {QStringLiteral("*.cwbackup")}}},
                            {}};
    auto self = std::make_shared<FriendSend>(*this);
    // The callback may run after this method has returned, so it holds the bytes, the mail and the
    // copied object by value.
    services_.fileDialogs->saveFile(parent, request, [self, bytes, mail](std::optional<QString> path) {
      if (!path) return answer(self->promise_, true);  // cancelled: no message
      try {
        // Needs its own try block: the one in run does not cover a callback that is called after
        // the continuation has ended.
        writeFileAtomically(*path, bytes);
      } catch (...) {
        return self->failed(std::current_exception());
      }
      self->openMail(*path, mail);
      self->message(oversizedFileMessage(bytes.size(), mail.fileName), kHandOffMessageMs);
      answer(self->promise_, true);
    });
  }

  // The folder with the file selected, then the mail; either may fail unseen.
  void openMail(const QString& path, const FriendMail& mail) const {
    // Without a launcher nothing is opened, yet the file is written all the same and the callers
    // still show their message.
    if (!services_.launcher) return;
    (void)services_.launcher->revealFile(path);
    (void)services_.launcher->openLink(friendMailLink(address_, mail.subject, mail.body));
  }

  void message(const QString& text, int durationMs) const {
    // Shown on the window and not on the page, and left out when the window itself is gone.
    if (window_) Snackbar::show(window_, text, durationMs);
  }

  // Rethrows the stored exception to find its type. Standard exceptions are logged, others are
  // not, and both kinds answer false.
  void failed(std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Send to friend"), e);
    } catch (...) {
    }
    answer(promise_, false);
  }

  HandOffPromise promise_;
  QPointer<QWidget> context_;
  QPointer<QWidget> window_;
  SendToFriendServices services_;
  QString address_;
  QString format_;
  qint64 month_;
};

// The stored password behind an eye: it is shown only when asked for.
QWidget* passwordReveal(const QString& password) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  col->addWidget(makeWrappedLabel(QStringLiteral("Your backup password is shown below. Send it to your friend via a "
                                                 "separate message -- it will not be included in the email."),
                                  TextRole::BodyMedium, true));
  auto* field = new RevealPasswordField(QStringLiteral("Backup password"));
  field->setObjectName(QStringLiteral("friendPasswordReveal"));
  field->edit()->setText(password);
  field->edit()->setReadOnly(true);
  QFont f = field->edit()->font();
  f.setPointSize(16);
  f.setBold(true);
  field->edit()->setFont(f);
  // Here the field serves as its own listener, since no page state is involved: a request to show
  // is carried out at once.
  QObject::connect(field, &RevealPasswordField::showRequested, field, &RevealPasswordField::setShown);
  col->addWidget(field);
  return box;
}

}  // namespace

// Reads the month in a row of queries that share one window, then hands the figures to the PDF
// builder. The given time may lie anywhere in the month, as only its local year and month are
// used.
QFuture<QByteArray> buildFriendPdf(AppDatabase& db, qint64 monthStartMs) {
  const QDate month = QDateTime::fromMSecsSinceEpoch(monthStartMs).date();
  const PeriodWindow w = monthWindow(month.year(), month.month());
  const qint64 priorStart = firstOfMonthMs(month.year(), month.month() - 1);
  AnalyticsDao& a = db.dao<AnalyticsDao>();
  const MonthlySummary summary = a.getMonthlySummary(w.startMs, w.endMs);
  // The earlier period ends where this month starts, so w.startMs closes one range and opens the
  // other. For March it runs from the start of February to the start of March.
  const std::vector<CategoryBreakdown> categories = a.getAnalyticsBreakdown(w.startMs, w.endMs, priorStart, w.startMs);
  const IncomeAnalyticsSummary income = a.getIncomeAnalytics(w.startMs, w.endMs);
  const LoanAnalyticsSummary loans = a.getLoanAnalytics(w.startMs, w.endMs);
  const InvestmentAnalyticsSummary investments = a.getInvestmentAnalytics(w.startMs, w.endMs);
  // Needs the income from the monthly summary, so that query has to come first.
  const BudgetGroupTotals budget = a.getBudgetGroupTotals(w.startMs, w.endMs, summary.income);
  const std::vector<CreditCardWithStats> cards = db.dao<CreditCardsDao>().cardsWithStats();
  // Looks up charges for the cards just read; the card list itself is not limited to the month,
  // but the charges are.
  const std::map<QString, double> charges = fetchCardCharges(db, cards, w.startMs, w.endMs);
  return buildMonthlySummaryPdf(budget, charges, cards, categories, income, investments, loans,
                                formatMonthYear(w.startMs));
}

// Asks in two steps. The first dialog names month, format and address; the second shows the
// password for a backup or asks for export consent for a PDF. Only a yes to both starts
// FriendSend. The callbacks keep the promise alive after this function has returned.
QFuture<bool> confirmAndSendToFriend(std::function<QFuture<QByteArray>()> buildPdf, QWidget* context,
                                     const QString& format, qint64 monthStartMs, const SendToFriendServices& services) {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> future = promise->future();
  QString address;
  try {
    // Trimmed, so an address made only of spaces counts as none and ends the call before a dialog
    // opens.
    address = handOffDatabase().dao<AppConfigDao>().getValue(keys::kEmail).value_or(QString()).trimmed();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Send to friend"), e);
    answer(promise, false);
    return future;
  }
  // The saved address is used, not the one being typed.
  if (address.isEmpty() || !context) {
    answer(promise, true);
    return future;
  }
  const QString kind = format == keys::kPdf ? QStringLiteral("PDF summary") : QStringLiteral("encrypted backup");
  AlertSpec spec;
  spec.title = QStringLiteral("Send to accountability friend?");
  QLabel* text = makeWrappedLabel(QStringLiteral("Generate your ") + formatMonthYear(monthStartMs) + u' ' + kind +
                                      QStringLiteral(" and open your email app to send it to ") + address +
                                      QStringLiteral("."),
                                  TextRole::BodyMedium, true);
  text->setObjectName(QStringLiteral("sendFriendConfirmText"));
  spec.content = text;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("sendFriendCancel")},
                  {QStringLiteral("Generate & Send"), ButtonVariant::Filled, true, QStringLiteral("sendFriendGo")}};
  spec.barrierDismissible = false;
  QPointer<QWidget> page(context);
  // Runs once the user agreed to everything that is asked.
  auto start = [promise, page, services, address, format, monthStartMs, buildPdf] {
    // The window is looked up now, while the page still exists, so that messages have a place to
    // go if the page closes during the work.
    FriendSend send(promise, page, page ? page->window() : nullptr, services, address, format, monthStartMs);
    send.run(buildPdf);
  };
  // Captures by value, because the answer comes after the local variables are gone. The page is
  // checked again in each callback, as it may have been closed while the question was open.
  const bool answered = showYesNoDialog(context, spec, [=](bool yes) {
    if (!yes || !page) return answer(promise, true);
    if (format == keys::kBackup) {
      QString password;
      try {
        password = storedFriendPassword(services.secureStorage);
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Send to friend"), e);
        return answer(promise, false);
      }
      // Checked before the second dialog, so the user is never shown an empty password to pass on.
      if (password.isEmpty()) {
        showSnackbar(page, kNoPassword);
        return answer(promise, true);
      }
      AlertSpec second;
      second.title = QStringLiteral("Share password separately");
      second.content = passwordReveal(password);
      second.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("sendFriendCancel")},
                        {QStringLiteral("Send Email"), ButtonVariant::Filled, true, QStringLiteral("sendFriendEmail")}};
      second.barrierDismissible = false;
      // A false result here is answered on the spot, so that the returned future does not stay
      // open for a dialog that did not appear. The consent dialog below is treated alike.
      if (!showYesNoDialog(page, second, [=](bool go) {
            if (!go || !page) return answer(promise, true);
            start();
          }))
        answer(promise, true);
      return;
    }
    // A plain PDF leaves the encrypted store: asked like every export.
    if (!showExportConsentDialog(page, QStringLiteral("PDF"), [=](bool go) {
          if (!go || !page) return answer(promise, true);
          start();
        }))
      answer(promise, true);
  }) != nullptr;
  // Covers the first dialog in the same way: with no dialog there is no callback to answer the
  // promise.
  if (!answered) answer(promise, true);
  return future;
}

}  // namespace cw
