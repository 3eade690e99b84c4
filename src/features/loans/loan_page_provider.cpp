/*
 * Keeps an in-memory copy of one loan and its payments for a page to read. The constructor opens
 * the streams that fit the loan's kind; each callback replaces its cached part whole and emits
 * changed(), and the getters and lookups read only those caches. The payment plan has no stream,
 * so reloadPlan() has to run after anything else rewrites it. The writing methods go to the data
 * access and, apart from cancelPlan(), leave the caches to the streams.
 */
#include "features/loans/loan_page_provider.h"

#include <algorithm>
#include <QRegularExpression>
#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"

namespace cw {

// The suffix comes from the absolute value: 112 leaves 12 and takes "th", 22 ends in 2 and takes
// "nd", and -1 gives "-1st".
QString loanOrdinal(qint64 day) {
  const qint64 lastTwo = std::llabs(day) % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (std::llabs(day) % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return QString::number(day) + QLatin1String(suffix);
}

QString loanInitials(const QString& text) {
  const QStringList words = text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  QString out;
  for (int i = 0; i < words.size() && i < 2; ++i) out += words[i].left(1).toUpper();
  return out.isEmpty() ? QStringLiteral("?") : out;
}

int loanLedgerVisibleColumns(int count, int width) {
  // Settled first because std::clamp needs its upper bound to be no less than 1.
  if (count < 1) return 1;
  // A width of 600 leaves 298 after the fixed parts; 298 / 104 is 2.87, so two columns fit.
  const int n = int(std::floor(double(width - 32 - 110 - 160) / 104.0));
  return std::clamp(n, 1, count);
}

LoanPageProvider::LoanPageProvider(AppDatabase& db, QString loanId, LoanPageKind kind, QObject* parent)
    : QObject(parent), db_(db), kind_(kind), loanId_(std::move(loanId)) {
  subscriptions_.push_back(bankAccountsDao(db_).watchAccountsWithSnapshots(
      [this](const std::vector<BankAccountWithSnapshot>& rows) {
        accounts_ = rows;
        Q_EMIT changed();
      }));
  // The loanId parameter has been moved from by now, so everything below reads the member loanId_.
  LoansDao& dao = loansDao(db_);
  if (kind_ == LoanPageKind::owe) {
    subscriptions_.push_back(dao.watchLoan(loanId_, [this](const std::optional<Loan>& row) {
      loan_ = row;
      // Set even when the row is none, so a page can tell a loan that is absent from one not read
      // yet.
      loaded_ = true;
      Q_EMIT changed();
    }));
    subscriptions_.push_back(dao.watchPaymentsForLoan(loanId_, [this](const std::vector<LoanPayment>& rows) {
      payments_ = rows;
      Q_EMIT changed();
    }));
    subscriptions_.push_back(dao.watchPaymentTx(loanId_, false, [this](const QHash<QString, LoanPaymentTx>& map) {
      paymentTx_ = map;
      Q_EMIT changed();
    }));
    reloadPlan();
  } else {
    subscriptions_.push_back(dao.watchLoanGiven(loanId_, [this](const std::optional<LoansGivenData>& row) {
      loanGiven_ = row;
      loaded_ = true;
      Q_EMIT changed();
    }));
    subscriptions_.push_back(
        dao.watchPaymentsForLoanGiven(loanId_, [this](const std::vector<LoanGivenPayment>& rows) {
          givenPayments_ = rows;
          Q_EMIT changed();
        }));
    subscriptions_.push_back(dao.watchPaymentTx(loanId_, true, [this](const QHash<QString, LoanPaymentTx>& map) {
      paymentTx_ = map;
      Q_EMIT changed();
    }));
  }
}

LoanPageProvider::~LoanPageProvider() { dispose(); }

// The callbacks capture this, so the destructor comes through here to end them before the caches
// they write to are destroyed. The flag makes a second call do nothing.
void LoanPageProvider::dispose() {
  if (disposed_) return;
  disposed_ = true;
  for (Subscription& s : subscriptions_) s = Subscription();
  subscriptions_.clear();
}

QString LoanPageProvider::title() const {
  if (kind_ == LoanPageKind::owe) return loan_ ? loan_->name : QString();
  return loanGiven_ ? loanGiven_->borrowerName : QString();
}

std::optional<QString> LoanPageProvider::accountName(const std::optional<QString>& bankAccountId) const {
  if (!bankAccountId) return std::nullopt;
  for (const BankAccountWithSnapshot& a : accounts_)
    if (a.id == *bankAccountId) return a.name;
  return std::nullopt;
}

// Looks the entry up with constFind so that an unknown payment gives none instead of a default
// LoanPaymentTx.
std::optional<LoanPaymentTx> LoanPageProvider::txFor(const QString& paymentId) const {
  auto it = paymentTx_.constFind(paymentId);
  if (it == paymentTx_.constEnd()) return std::nullopt;
  return *it;
}

// Searches only the payments delivered so far: an id can find nothing before the payment stream
// has emitted and match after a later changed().
std::optional<QString> LoanPageProvider::matchPayment(const std::optional<QString>& id) const {
  if (!id) return std::nullopt;
  if (kind_ == LoanPageKind::owe) {
    for (const LoanPayment& p : payments_)
      if (p.id == *id || (p.expenseId && *p.expenseId == *id)) return p.id;
  } else {
    for (const LoanGivenPayment& p : givenPayments_)
      if (p.id == *id || (p.moneyReceivedId && *p.moneyReceivedId == *id)) return p.id;
  }
  return std::nullopt;
}

void LoanPageProvider::reloadPlan() {
  if (disposed_ || kind_ != LoanPageKind::owe) return;
  // Filled in a local so that a throw still replaces the earlier plan with none, and listeners
  // hear of it either way.
  std::optional<LoanPaymentPlan> plan;
  try {
    plan = loadLoanPaymentPlan(db_, loanId_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading loan payment plan"), e);
  }
  plan_ = std::move(plan);
  Q_EMIT changed();
}

void LoanPageProvider::cancelPlan() {
  // If this throws, the reload is skipped and the cached plan stays as it was.
  deleteLoanPaymentPlan(db_, loanId_);
  reloadPlan();
}

void LoanPageProvider::archive() {
  if (kind_ == LoanPageKind::owe) loansDao(db_).archiveLoan(loanId_);
  else loansDao(db_).archiveLoanGiven(loanId_);
}

void LoanPageProvider::settle() { loansDao(db_).settleLoanGiven(loanId_); }

// The kind picks the call, so the id must be that of a payment from the list of this page's kind.
void LoanPageProvider::removePayment(const QString& paymentId) {
  if (kind_ == LoanPageKind::owe) loansDao(db_).hidePayment(paymentId);
  else loansDao(db_).hideLoanGivenPayment(paymentId);
}

}  // namespace cw
