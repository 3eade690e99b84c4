#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace cw {

// The add-transaction dialog's last input of each form, for the life of the
// process only: nothing of it reaches the database or the disk.
struct TransactionDraft {
  static inline QString bankMerchant;
  static inline QString bankAmount;  // as typed, with its commas
  static inline std::optional<QString> bankCategoryId;
  static inline std::optional<QString> bankAccountId;
  static inline QString bankNotes;

  static inline std::optional<QString> ccCardId;
  static inline QString ccMerchant;
  static inline QString ccAmount;
  static inline std::optional<QString> ccCategoryId;
  static inline QString ccNotes;

  // The current moment when first read; afterwards the last one written.
  static QDateTime bankDate();
  static void setBankDate(const QDateTime& date) { bankDate_ = date; }
  static QDateTime ccDate();
  static void setCcDate(const QDateTime& date) { ccDate_ = date; }

  static void clearBank();
  static void clearCc();
  // Both halves, and a new generation: a form built before cannot write
  // its input back. Runs when the session locks.
  static void clearAll();
  static int generation() { return generation_; }
  // Makes clearAll run at every lock; once per process.
  static void clearAtLock();

 private:
  static inline std::optional<QDateTime> bankDate_;
  static inline std::optional<QDateTime> ccDate_;
  static inline int generation_ = 0;
};

}  // namespace cw
