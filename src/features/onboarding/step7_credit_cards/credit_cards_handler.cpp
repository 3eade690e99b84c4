/*
 * Moves credit cards between the setup step's drafts and the database through CreditCardsDao.
 * Loading maps stored rows to drafts; both single-card writes go through one shared field mapping,
 * so an insert and an update store the same values. The final save walks the drafts, choosing
 * between those two writes by whether a draft has an id, and completes the step on the provider
 * only after the last card is written. The caller's draft list carries the progress between runs,
 * so a retry must pass the same list.
 */
#include "features/onboarding/step7_credit_cards/credit_cards_handler.h"

#include "core/database/app_database.h"
#include "base/errors.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/error_logger.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

namespace {

const QString kCardTypeNone = QStringLiteral("none");

// The drafts say "none" where the table holds no value; ccDraftOf makes the reverse change with
// value_or.
std::optional<QString> unlessNone(const QString& type) {
  if (type.isEmpty() || type == kCardTypeNone) return std::nullopt;
  return type;
}

std::optional<qint64> widened(std::optional<int> v) { return v ? std::optional<qint64>(*v) : std::nullopt; }

// The opening balance is left out on purpose of the fields: it is written as a charge by
// saveDraftsAndComplete, not as part of the card.
CreditCardFields ccFieldsOf(const CcDraft& d) {
  CreditCardFields f;
  f.name = d.name;
  f.institutionId = d.institutionId;
  f.lastFour = d.lastFour;
  f.dueDay = widened(d.dueDay);
  f.apr = d.apr;
  f.creditLimit = d.creditLimit;
  f.cardColor = d.cardColor;
  f.cardNetwork = d.cardNetwork;
  f.feeType = unlessNone(d.feeType);
  if (f.feeType) f.annualFee = d.annualFee;
  f.feeMonth = widened(d.feeMonth);
  f.feeDay = widened(d.feeDay);
  f.spendingAlertLimit = d.spendingAlertLimit;
  f.autoPayType = unlessNone(d.autoPayType);
  // An amount typed before switching from "fixed" to "full" stays in the draft but is not stored.
  if (d.autoPayType == QStringLiteral("fixed")) f.autoPayAmount = d.autoPayAmount;
  f.reminderDaysBefore = d.reminderDaysBefore;
  return f;
}

// The bank typed under "Other": the card has no institution to name it.
std::optional<QString> typedIssuer(const CcDraft& d) {
  // A draft from the sheet also carries the name of a listed bank, so the id has to be checked
  // first or that name would be stored as issuer text too.
  if (d.institutionId) return std::nullopt;
  const QString name = d.institutionName.value_or(QString()).trimmed();
  if (name.isEmpty()) return std::nullopt;
  return name;
}

// The bank name and opening balance stay unset, so saving a loaded card again adds no charge.
CcDraft ccDraftOf(const CreditCardWithStats& c) {
  CcDraft d;
  d.id = c.id;
  d.name = c.name;
  d.institutionId = c.institutionId;
  d.cardNetwork = c.cardNetwork;
  d.lastFour = c.lastFour;
  if (c.dueDay) d.dueDay = int(*c.dueDay);
  d.apr = c.apr;
  d.annualFee = c.annualFee;
  d.creditLimit = c.creditLimit;
  d.spendingAlertLimit = c.spendingAlertLimit;
  d.autoPayType = c.autoPayType.value_or(kCardTypeNone);
  d.autoPayAmount = c.autoPayAmount;
  d.reminderDaysBefore = int(c.autoPayDaysBefore);
  d.cardColor = c.cardColor;
  d.feeType = c.feeType.value_or(kCardTypeNone);
  if (c.feeMonth) d.feeMonth = int(*c.feeMonth);
  if (c.feeDay) d.feeDay = int(*c.feeDay);
  return d;
}

}  // namespace

std::vector<CcDraft> loadOnboardingCards(AppDatabase& db) {
  std::vector<CcDraft> drafts;
  for (const CreditCardWithStats& c : db.dao<CreditCardsDao>().cardsWithStats()) drafts.push_back(ccDraftOf(c));
  return drafts;
}

QSet<QString> cardsWithRewardRates(AppDatabase& db, const std::vector<CcDraft>& drafts) {
  QSet<QString> rated;
  // Drafts without an id are skipped, since they have no row that rates could belong to. Each
  // stored card costs one query.
  for (const CcDraft& d : drafts)
    if (d.id && !db.dao<CreditCardsDao>().rewardRatesForCard(*d.id).empty()) rated.insert(*d.id);
  return rated;
}

QString presaveCard(AppDatabase& db, const CcDraft& draft) {
  NewCreditCard card;
  // Assigning through the base reference fills just the shared fields; the issuer is not among
  // them and is set separately.
  static_cast<CreditCardFields&>(card) = ccFieldsOf(draft);
  card.issuer = typedIssuer(draft);
  return db.dao<CreditCardsDao>().insertCard(card);
}

void updatePresavedCard(AppDatabase& db, const QString& cardId, const CcDraft& draft) {
  CreditCardUpdate update;
  static_cast<CreditCardFields&>(update) = ccFieldsOf(draft);
  update.id = cardId;
  // Without a typed bank the stored issuer text stays.
  if (const auto issuer = typedIssuer(draft)) update.issuer = issuer;
  db.dao<CreditCardsDao>().updateCard(update);
}

void archivePresavedCard(AppDatabase& db, const QString& cardId) { db.dao<CreditCardsDao>().archiveCard(cardId); }

void saveDraftsAndComplete(AppDatabase& db, OnboardingProvider& provider, std::vector<CcDraft>& drafts) {
  for (CcDraft& draft : drafts) {
    // Decided before the write because the draft's balance is cleared later. A balance of 0 or
    // none writes no charge.
    const bool charges = draft.openingBalance && *draft.openingBalance > 0;
    // The card and its opening charge land together or not at all.
    const QString id = db.transaction([&] {
      QString cardId;
      if (draft.id) {
        cardId = *draft.id;
        updatePresavedCard(db, cardId, draft);
      } else {
        cardId = presaveCard(db, draft);
      }
      if (charges) db.dao<CreditCardsDao>().insertOpeningBalance(cardId, *draft.openingBalance);
      return cardId;
    });
    // The draft changes only after the transaction has returned, so a failed card keeps its state
    // and can be tried again. With three new drafts where the second fails, the first has its id
    // and no opening balance left; the next run updates the first and inserts the other two.
    draft.id = id;
    if (charges) draft.openingBalance.reset();
  }
  provider.completeCreditCardsStep();
}

std::optional<QString> trySaveDrafts(AppDatabase& db, OnboardingProvider& provider, std::vector<CcDraft>& drafts) {
  // Drafts written before the failure keep their new ids and cleared balances, so the same list
  // can be passed in again. An error from completing the step is caught here as well, with all
  // cards already stored.
  try {
    saveDraftsAndComplete(db, provider, drafts);
    return std::nullopt;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error saving cards"), e);
    return errorMessage(e);
  }
}

}  // namespace cw
