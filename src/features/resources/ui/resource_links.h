/*
 * Holds the web addresses behind the link rows and service cards of the resources screens. Each is
 * built through link() during static initialization, and being an inline variable it is one object
 * shared by all source files that include the header. The screens' tables store pointers to these
 * constants, so removing or renaming one also means changing its uses.
 */
#pragma once

#include <QString>
#include <QUrl>

namespace cw {

// The outside sites the resources screens open. All https.
namespace resource_links {
// fromLatin1 turns each byte into one character, so an address has to be plain ASCII; a UTF-8
// letter outside it would become several wrong ones. A malformed address gives no compile error.
inline QUrl link(const char* url) { return QUrl(QString::fromLatin1(url)); }
inline const QUrl annualCreditReport = link("https://www.annualcreditreport.com");
inline const QUrl creditKarma = link("https://www.creditkarma.com");
inline const QUrl experianFree = link("https://www.experian.com/consumer-products/free-credit-report.html");
inline const QUrl discoverScorecard = link("https://www.creditscorecard.com");
inline const QUrl irsFreeFile = link("https://www.irs.gov/filing/irs-free-file-do-your-federal-taxes-for-free");
inline const QUrl irsRefund = link("https://www.irs.gov/refunds");
inline const QUrl irsWithholding = link("https://www.irs.gov/individuals/tax-withholding-estimator");
inline const QUrl benefitsGov = link("https://www.benefits.gov");
inline const QUrl healthcareGov = link("https://www.healthcare.gov");
inline const QUrl usaGovAssistance = link("https://www.usa.gov/financial-assistance");
inline const QUrl studentAid = link("https://studentaid.gov");
inline const QUrl pslf = link("https://studentaid.gov/manage-loans/forgiveness-cancellation/public-service");
inline const QUrl idr = link("https://studentaid.gov/manage-loans/repayment/plans/income-driven");
inline const QUrl ssa = link("https://www.ssa.gov/myaccount");
inline const QUrl irsRetirement = link("https://www.irs.gov/retirement-plans");
inline const QUrl linkedInJobs = link("https://www.linkedin.com/jobs");
inline const QUrl indeed = link("https://www.indeed.com");
inline const QUrl usaJobs = link("https://www.usajobs.gov");
inline const QUrl upwork = link("https://www.upwork.com");
inline const QUrl fiverr = link("https://www.fiverr.com");
inline const QUrl doorDash = link("https://dasher.doordash.com");
inline const QUrl taskRabbit = link("https://www.taskrabbit.com");
}  // namespace resource_links

}  // namespace cw
