#pragma once

#include <QString>

// Sample names the generators share. The friend is one text across the
// personal loan's lender, notes and payment merchant, the bank payments and
// the loan link, so all of them meet.
namespace cw::seed_names {

inline constexpr char kFriend[] = "Jordan Reyes";
inline constexpr char kPersonalLoanMerchantSuffix[] = " - Personal Loan";
inline constexpr char kCarLoanMerchant[] = "Toyota Financial Services - Car Loan";
inline constexpr char kStudentLoanMerchant[] = "MOHELA - Student Loan";
inline constexpr char kCarLoanName[] = "2021 Toyota Camry Loan";
inline constexpr char kStudentLoanName[] = "Federal Student Loan";
inline constexpr char kPersonalLoanName[] = "PC Upgrade - Personal Loan";

inline QString personalLoanMerchant() {
  return QString::fromUtf8(kFriend) + QString::fromLatin1(kPersonalLoanMerchantSuffix);
}

}  // namespace cw::seed_names
