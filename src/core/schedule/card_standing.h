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

struct CardDueInput {
  QString id;
  QString name;
  std::optional<int> dueDay;        // as stored
  std::optional<int> statementDay;  // the day the statement closes, as stored
  QList<CardOpenCharge> charges;
  // The moment of the card's latest balance owed (opening balance or a
  // statement's), hidden rows aside and whatever it has been paid since.
  std::optional<qint64> balanceAtMs;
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

struct CardStanding {
  QString id;
  QString name;
  double owed = 0;     // every open charge; below zero the card holds a credit
  double billed = 0;   // the part no longer pending
  double pending = 0;  // owed less billed
  // Due dates with something due, earliest first: the late ones, then those
  // to come. Only billed charges are due; a credit lowers the earliest.
  QList<CardDuePart> dues;
  // The card's due date on or after today (none without a due day).
  std::optional<QDate> nextDueDate;
  std::optional<qint64> balanceAtMs;

  bool late() const;
  double lateAmount() const;
  int daysLate() const;  // of the earliest late part
  // The first part not yet late, if any.
  std::optional<CardDuePart> comingDue() const;
  // The first part of all, late or not.
  std::optional<CardDuePart> firstDue() const;
  bool operator==(const CardStanding&) const = default;
};

CardStanding cardStanding(const CardDueInput& card, const QDate& today);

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

// A subscription's billing on the day is already in the card's balance
// owed: a balance read during a day holds the days before it (the day's own
// billing is still charged), one of a whole day (a statement's closing date,
// at local midnight) holds that day too.
bool balanceHoldsBillingDay(const std::optional<qint64>& balanceAtMs, const QDate& billingDay);

}  // namespace cw::schedule
