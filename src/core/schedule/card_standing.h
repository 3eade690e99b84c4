#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// What a card owes on a day, what of it is due on which due date, and what
// of it is late: the one answer every screen, list, export and reminder of
// a card asks for. Pure: "today" and the card's open charges are inputs.
namespace cw::schedule {

// One open charge of a card (status pending or billed), as the card holds it.
struct CardOpenCharge {
  QDate date;       // the local day of its charge date
  double open = 0;  // its amount less what payments placed on it; a credit below zero
  bool pending = false;
  // A balance owed when the card was set up, or a statement's balance: owed
  // as of its day, so due on the first due date after it.
  bool balance = false;
  bool operator==(const CardOpenCharge&) const = default;
};

// A charge a statement asked for, whole: billed or paid, above zero.
struct CardAskedCharge {
  QDate date;  // the local day of its charge date
  double amount = 0;
  bool balance = false;  // as CardOpenCharge::balance
  bool operator==(const CardAskedCharge&) const = default;
};

struct CardDueInput {
  QString id;
  QString name;
  std::optional<int> dueDay;        // as stored
  std::optional<int> statementDay;  // the day the statement closes, as stored
  QList<CardOpenCharge> charges;
  // The moment of the card's latest balance owed (opening balance or a
  // statement's), hidden rows aside and whatever it has been paid since.
  std::optional<qint64> balanceAtMs;
  // The whole charges of the months a schedule shows (only the schedule
  // reads them; empty elsewhere): what its settled due dates asked for.
  QList<CardAskedCharge> asked;
  bool operator==(const CardDueInput&) const = default;
};

// What is due on one due date.
struct CardDuePart {
  QDate date;
  double amount = 0;
  bool late = false;  // the due date has passed
  int daysLate = 0;   // whole days from the due date to today; 0 when not late
  bool operator==(const CardDuePart&) const = default;
};

// owed = pending + billed - credit; billed and credit are never both above 0.
struct CardStanding {
  QString id;
  QString name;
  // The card's balance, every open charge and credit; below zero what its
  // credit holds beyond the pending charges.
  double owed = 0;
  // What statements ask for and is not paid yet: the billed charges less the
  // credits that posted, never below zero.
  double billed = 0;
  // The pending charges, a pending credit lowering them: not asked for yet.
  double pending = 0;
  // What posted credits (a refund, a payment beyond what was owed) hold
  // beyond the billed charges. A pending credit is none until it posts.
  double credit = 0;
  // Due dates with something due, earliest first: the late ones, then those
  // to come. Only billed charges are due; a posted credit lowers the earliest.
  QList<CardDuePart> dues;
  // The due dates of the input's asked charges with nothing left due on
  // them (paid, or held by a credit), each with what its charges asked
  // for, earliest first; never late.
  QList<CardDuePart> settled;
  // The card's due date on or after today (none without a due day).
  std::optional<QDate> nextDueDate;
  // The due date of the latest statement closed by today (none without a
  // due day): the charges due by it are on a statement.
  std::optional<QDate> statementDueDate;
  std::optional<qint64> balanceAtMs;

  bool late() const;
  double lateAmount() const;
  // What is billed and not late (statements not yet due, charges after the
  // closing): billed less the late parts, never below zero.
  double billedNotLate() const;
  int daysLate() const;  // of the earliest late part
  // The first part not yet late, if any.
  std::optional<CardDuePart> comingDue() const;
  // The first part of all, late or not.
  std::optional<CardDuePart> firstDue() const;
  // What the latest closed statement still asks for: the parts due by its
  // due date, the late ones included; without a due day, all that is billed.
  double statementAmount() const;
  // What a view of the card shows as due: the late part while something is
  // late, else the part due next; 0 with nothing due.
  double dueAmount() const;
  bool operator==(const CardStanding&) const = default;
};

CardStanding cardStanding(const CardDueInput& card, const QDate& today);
// Of that, the amounts no day changes (owed, billed, pending, credit); no dues.
CardStanding cardAmounts(CardDueInput card);

// A card's due date in the month: its due day, a day the month lacks being
// the month's last (a 31 is 30 April), a day below 1 the 1st.
QDate cardDueDateIn(int dueDay, const QDate& month);
// The first due date on or after the day.
QDate cardDueDateOnOrAfter(int dueDay, const QDate& day);
// The first due date strictly after the day.
QDate cardDueDateAfter(int dueDay, const QDate& day);
// The due date that asks for a charge of that day: for a balance owed, the
// first due date after its day; for other charges, the first due date after
// the statement that takes the charge (its closing day on or after the
// charge; without a closing day, the cycle closes on the due day itself).
QDate cardDueDateOfCharge(int dueDay, const std::optional<int>& statementDay, const QDate& chargeDay, bool balance);

// The latest closing on or before the day, of a closing day repeating
// monthly by the due day's rule.
QDate cardClosingOnOrBefore(int closingDay, const QDate& day);
// The due date of the latest statement closed by the day: the first due
// date after its closing (without a closing day a cycle closes on the due
// day itself).
QDate cardStatementDueDate(int dueDay, const std::optional<int>& statementDay, const QDate& day);
// The charge is on the latest statement closed by the day: it is due by
// that statement's due date. Every billed charge is, without a due day.
bool cardChargeOnStatement(const CardDueInput& card, const CardOpenCharge& charge, const QDate& day);

// A subscription's billing, or a payment, on the day is already in the
// card's balance owed: a balance read during a day holds the days before it
// (the day's own billing is still charged), one of a whole day (a
// statement's closing date, at local midnight) holds that day too.
bool balanceHoldsBillingDay(const std::optional<qint64>& balanceAtMs, const QDate& billingDay);

}  // namespace cw::schedule
