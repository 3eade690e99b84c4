/*
 * Works out what applying a session would write, before anything is written. StoredRecords::load
 * takes one snapshot of the database, and plan() compares the session with that snapshot alone:
 * first the accounts to create, then copies of the merged actions matched against stored and
 * planned accounts together. inAppFindings is the comparison shared by plan() and alreadyInApp(),
 * which adds the database duplicate check and the card payments a balance already covers. Findings
 * are kept by action position throughout, so a null action still holds its place in the lists.
 */
#include "features/ai/finance_builder/data/apply_plan.h"

#include <algorithm>
#include <cmath>

#include "core/database/app_database.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/database/query_row.h"
#include "core/schedule/card_standing.h"
#include "core/utils/currency_formatter.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_save_handler.h"
#include "features/ai/finance_builder/models/duplicate_detection.h"
#include "shared/utils/format_ms.h"
#include "shared/utils/day_ordinal.h"

namespace cw::apply_plan {

namespace {

// Both sides are in percent when compared: 4.50 and 4.504 are the same rate, 4.50 and 4.51 are
// not.
constexpr double kRateTolerance = 0.005;  // half a hundredth of a percent

bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// "StreamBox on Summit, the 12th": a stored item as the user knows it.
QString storedItemText(const QString& name, const std::optional<QString>& card, std::optional<int> day) {
  QString text = name;
  if (present(card)) text += QStringLiteral(" on ") + *card;
  // A day outside 1 to 31 is left out of the text and not shown as a date.
  if (day && *day >= 1 && *day <= 31) text += QStringLiteral(", the ") + ordinalDay(*day);
  return text;
}

QString subscriptionLine(const AddSubscriptionAction& s) {
  return s.name + QStringLiteral("  ") + formatCurrency(s.amount) + QLatin1Char('/') + s.billingCycle;
}

QString recurringLine(const already_in_app::StoredRecurring& r) {
  return r.name + QStringLiteral("  ") + formatCurrency(r.amount) + QStringLiteral(" · due ") + ordinalDay(r.dueDay);
}

QString rateText(double percent) { return QString::number(percent, 'f', 2) + QLatin1Char('%'); }

// "Balance Harbor Checking  $1,200.00 · 2026-03-31": a snapshot as listed.
QString balanceLine(const ParsedAction& a) {
  const auto line = [](const QString& hint, double balance, const QString& date) -> QString {
    return QStringLiteral("Balance ") + hint + QStringLiteral("  ") + formatCurrency(balance) + QStringLiteral(" · ") +
           date;
  };
  if (const auto* b = actionAs<AddBankSnapshotAction>(&a)) return line(b->accountHint, b->balance, b->asOfDate);
  if (const auto* b = actionAs<AddSavingsSnapshotAction>(&a)) return line(b->accountHint, b->balance, b->asOfDate);
  const auto* b = actionAs<AddInvestmentSnapshotAction>(&a);
  // The empty text for any other kind matters: heldLine passes it on, and inAppFindings takes it
  // as the sign to leave the action alone.
  return b ? line(b->accountHint, b->balance, b->asOfDate) : QString();
}

// The accounts applying creates, as match candidates under planned ids,
// after the stored ones (new rows come last in the database's lists).
MatchLists withAccountsToCreate(const MatchLists& stored, const BuilderSession& session) {
  // Works on a copy, so the stored lists keep only real ids. Last four digits are passed on for
  // cards only, and an account of an unknown type joins no list.
  MatchLists lists = stored;
  for (const DiscoveredAccount& a : session.discoveredAccounts) {
    if (!a.isToBeCreated()) continue;
    const MatchCandidate c{plannedId(a.discoveryId), a.suggestedName,
                           a.accountType == QLatin1String("credit_card") ? a.lastFour : std::nullopt};
    if (a.accountType == QLatin1String("bank"))
      lists.accounts.push_back(c);
    else if (a.accountType == QLatin1String("credit_card"))
      lists.cards.push_back(c);
    else if (a.accountType == QLatin1String("loan"))
      lists.loans.push_back(c);
    else if (a.accountType == QLatin1String("investment"))
      lists.investments.push_back(c);
  }
  return lists;
}

// What creating the session's accounts and updating its matched ones writes.
// The presets' lines come after the actions' in the plan's list.
void planAccounts(const BuilderSession& session, const StoredRecords& stored, Plan& out, QSet<QString>& cardsWithRates,
                  QStringList& presetLines) {
  // Counts per account as well as overall. The sets and lists it fills are read by plan()
  // afterwards, so it has to run before the actions are counted.
  for (const DiscoveredAccount& a : session.discoveredAccounts) {
    if (!a.isToBeCreated()) continue;
    RecordTally created;
    if (a.accountType == QLatin1String("bank")) {
      created.add(RecordKind::bankAccount);
      // A known balance of zero counts for a bank or investment account, while a card below needs
      // one above zero: a new bank account at 0.00 gives two records, a new card at 0.00 without
      // rewards one.
      if (a.currentBalance) created.add(RecordKind::balance);
    } else if (a.accountType == QLatin1String("credit_card")) {
      created.add(RecordKind::creditCard);
      if (a.currentBalance && *a.currentBalance > 0) created.add(RecordKind::balance);
      if (!a.rewards.empty()) {
        created.add(RecordKind::rewardRate, int(a.rewards.size()));
        // Remembered under the planned id, the same id the matched copies carry, so that a reward
        // profile for this new card finds it already has rates.
        cardsWithRates.insert(plannedId(a.discoveryId));
      }
    } else if (a.accountType == QLatin1String("investment")) {
      created.add(RecordKind::investmentAccount);
      if (a.currentBalance) created.add(RecordKind::balance);
    } else if (a.accountType == QLatin1String("loan")) {
      created.add(RecordKind::loan);
    }
    out.tally.add(created);
    out.accountRecords[a.discoveryId] += created.total();
  }
  // A matched card without rates of its own takes the ones found.
  for (const DiscoveredAccount& a : session.discoveredAccounts) {
    // Testing and then filling cardsWithRates also covers two discovered accounts matched to one
    // stored card: the first one's rates are counted, the second's are not.
    if (a.accountType != QLatin1String("credit_card") || !a.alreadyExistsInDb || !a.matchedDbId || a.rewards.empty() ||
        cardsWithRates.contains(*a.matchedDbId))
      continue;
    out.tally.add(RecordKind::rewardRate, int(a.rewards.size()));
    out.accountRecords[a.discoveryId] += int(a.rewards.size());
    cardsWithRates.insert(*a.matchedDbId);
  }
  for (const PaycheckCandidate& c : session.paycheckCandidates) {
    // A candidate that already has its preset id was written by an earlier run and is not counted
    // again.
    if (!c.isPaycheck || !c.createPreset || c.createdPresetId) continue;
    const auto same = [&c](const already_in_app::StoredPreset& p) { return already_in_app::samePreset(c, p); };
    if (std::any_of(stored.presets.begin(), stored.presets.end(), same)) {
      // A preset found in the app is neither counted nor made; it is only recorded and listed.
      out.inAppCandidates.insert(c.id);
      const QString name = c.presetName.trimmed().isEmpty() ? c.source : c.presetName.trimmed();
      presetLines << QStringLiteral("Paycheck preset ") + name + QStringLiteral("  ") + formatCurrency(c.typicalNet) +
                         QLatin1Char('/') + c.detectedFrequency;
      continue;
    }
    out.tally.add(RecordKind::paycheckPreset);
    out.presetsMade.insert(c.id);
  }
}

QString addsLine(const ParsedAction& a) {
  // Subscriptions come first here, before recurringWritten, so one that would be written as a bill
  // still shows its billing cycle. The due day appears only if the action gave one, never the
  // estimated day.
  if (const auto* s = actionAs<AddSubscriptionAction>(&a)) {
    QString text = subscriptionLine(*s);
    if (s->billingDay) text += QStringLiteral(" · due ") + ordinalDay(*s->billingDay);
    return text;
  }
  if (const std::optional<already_in_app::StoredRecurring> w = already_in_app::recurringWritten(a))
    return recurringLine(*w);
  return a.action();
}

}  // namespace

namespace {

// The line listing an action the app holds, from the action's own values;
// empty for the kinds the database duplicate check compares.
QString heldLine(const ParsedAction& a) {
  // Asked before the subscription case, because a subscription action may be written as a bill or
  // a planned transfer and is then listed, and compared in heldInApp, in that form.
  if (const std::optional<already_in_app::StoredRecurring> written = already_in_app::recurringWritten(a))
    return recurringLine(*written);
  if (const auto* s = actionAs<AddSubscriptionAction>(&a)) return subscriptionLine(*s);
  if (const auto* p = actionAs<AddLoanPaymentAction>(&a))
    return QStringLiteral("Loan payment ") + p->loanHint + QStringLiteral("  ") + formatCurrency(p->paymentAmount) +
           QStringLiteral(" · ") + p->paymentDate;
  if (const auto* c = actionAs<Add401kContributionAction>(&a))
    return QStringLiteral("401(k) contribution ") + c->accountHint + QStringLiteral("  ") +
           formatCurrency(c->employeeContribution + c->employerMatch) + QStringLiteral(" · ") + c->periodDate;
  if (const auto* x = actionAs<UpdateAccountApyAction>(&a))
    return x->accountHint + QStringLiteral("  APY ") + rateText(x->apy);
  if (const auto* x = actionAs<UpdateLoanAprAction>(&a))
    return x->loanHint + QStringLiteral("  APR ") + rateText(x->apr);
  if (const auto* p = actionAs<AddCreditCardProfileAction>(&a)) return QStringLiteral("Reward rates of ") + p->cardHint;
  return balanceLine(a);
}

// Whether a stored record holds the action (`datedHeld`: a stored loan
// payment, contribution or balance was found for it); `like` is set to a
// stored item it only resembles.
bool heldInApp(const ParsedAction& a, const StoredRecords& stored, bool datedHeld, QString& like) {
  if (const std::optional<already_in_app::StoredRecurring> written = already_in_app::recurringWritten(a)) {
    // All stored rows are tried for a full match before any is taken as a resemblance; otherwise
    // an early row with a similar name could hide the exact one further down. The first resembling
    // row is the one named.
    for (const already_in_app::StoredRecurring& r : stored.recurring)
      if (already_in_app::sameRecurring(*written, r)) return true;
    // The type must agree even for a resemblance, so a bill is not said to resemble a transfer of
    // the same name.
    for (const already_in_app::StoredRecurring& r : stored.recurring)
      if (r.type == written->type && db_duplicate_check::_merchantsMatch(written->name, r.name)) {
        like = storedItemText(r.name, std::nullopt, r.dueDay);
        break;
      }
    return false;
  }
  if (const auto* s = actionAs<AddSubscriptionAction>(&a)) {
    for (const auto& row : stored.subscriptions)
      if (db_duplicate_check::_matchesStoredSubscription(*s, row)) return true;
    // A stored subscription with the same merchant but otherwise different is only a resemblance,
    // described with its card and day so that the user can tell the two apart.
    for (const auto& row : stored.subscriptions)
      if (db_duplicate_check::_merchantsMatch(s->name, row.name)) {
        like = storedItemText(row.name, row.cardName, row.billingDay);
        break;
      }
    return false;
  }
  if (datedHeld) return true;
  if (const auto* x = actionAs<UpdateAccountApyAction>(&a); x && present(x->resolvedAccountId)) {
    // The stored APY is already in percent, as the action's is. An account without a stored rate
    // is absent from the map, so a first rate counts as new.
    const auto it = stored.accountApy.constFind(*x->resolvedAccountId);
    return it != stored.accountApy.constEnd() && std::abs(*it - x->apy) < kRateTolerance;
  }
  if (const auto* x = actionAs<UpdateLoanAprAction>(&a); x && present(x->resolvedLoanId)) {
    const auto it = stored.loanApr.constFind(*x->resolvedLoanId);
    // Loan rates are stored as fractions and given as percent in the action: a stored 0.0625 is
    // compared as 6.25. Dropping the factor would make equal rates look different.
    return it != stored.loanApr.constEnd() && std::abs(*it * 100.0 - x->apr) < kRateTolerance;
  }
  // A card keeps the reward rates of its own: saving writes none.
  if (const auto* p = actionAs<AddCreditCardProfileAction>(&a))
    return present(p->resolvedCardId) && !p->rewards.empty() && stored.cardsWithRates.contains(*p->resolvedCardId);
  return false;
}

QString nameIn(const std::vector<MatchCandidate>& list, const std::optional<QString>& id) {
  // Empty text stands both for a missing id and for an id that is not in the list.
  if (!present(id)) return {};
  for (const MatchCandidate& c : list)
    if (c.id == *id) return c.name;
  return {};
}

// A card payment made before the card's balance owed was read is in that
// balance already (schedule::balanceHoldsBillingDay): only its bank side is
// new, and without a paying account nothing is.
void heldByCardBalance(const AddCcPaymentAction& payment, const StoredRecords& stored, InAppFinding& finding) {
  // Needs a resolved card, a known moment for its balance and a readable payment date; lacking any
  // of them, the finding is left as it was and the payment counts as new.
  if (!present(payment.resolvedCardId)) return;
  const auto at = stored.cardBalanceAt.constFind(*payment.resolvedCardId);
  const std::optional<QDateTime> paid = parseActionDate(payment.paymentDate);
  if (at == stored.cardBalanceAt.constEnd() || !paid || !schedule::balanceHoldsBillingDay(*at, paid->date())) return;
  // The stored card name is preferred; the hint from the document is used when the list has none.
  QString card = nameIn(stored.match.cards, payment.resolvedCardId);
  if (card.isEmpty()) card = payment.cardHint;
  const QString balance = card + QStringLiteral("'s balance of ") + formatMs(*at);
  const QString account = nameIn(stored.match.accounts, payment.resolvedAccountId);
  // The two fields mean different things: a line says the whole action is in the app, a note
  // leaves the line empty and tells that just the bank side will be saved.
  if (account.isEmpty())
    finding.line = balance + QStringLiteral(" holds it");
  else
    finding.note = QStringLiteral("Already in ") + balance + QStringLiteral(": saved as paid from ") + account +
                   QStringLiteral(" only");
}

}  // namespace

std::vector<InAppFinding> inAppFindings(const std::vector<ParsedActionPtr>& actions, const StoredRecords& stored) {
  // Worked out first because the dated comparison needs it: a row imported before may match its
  // own records only.
  const db_duplicate_check::RowImports imports = db_duplicate_check::rowImportsOf(actions, stored.imports);
  const std::vector<bool> dated = already_in_app::datedAmountsStored(actions, stored.dated, imports);
  // One finding for each action by position; one with an empty line means the app was not found to
  // hold it.
  std::vector<InAppFinding> out(actions.size());
  for (size_t i = 0; i < actions.size(); ++i) {
    const ParsedAction* a = actions[i].get();
    if (!a) continue;
    const QString line = heldLine(*a);
    if (line.isEmpty()) continue;  // the database duplicate check's
    InAppFinding& f = out[i];
    // A true result comes back before any resemblance is set, so a finding with a line from here
    // has no resemblance.
    if (heldInApp(*a, stored, dated[i], f.like)) {
      f.line = line;
    } else if (imports[i]) {
      // Imported before: whatever became of it since is the user's doing.
      f.line = line;
      // For example, a bill imported at 40.00 and since edited to 45.00 no longer matches, but its
      // record is still visible, so it is listed as changed. With no visible record left it is
      // listed as removed. Either way it is held, and is not offered as new.
      f.byYou = imports[i]->anyVisible ? ByYou::changed : ByYou::removed;
      // The resemblance found would often be the imported record itself, so it is dropped.
      f.like.clear();
    }
  }
  return out;
}

QString listedLine(const InAppFinding& finding) {
  switch (finding.byYou) {
    case ByYou::changed:
      return finding.line + QStringLiteral(" (changed by you)");
    case ByYou::removed:
      return finding.line + QStringLiteral(" (removed by you)");
    case ByYou::no:
      break;
  }
  return finding.line;
}

// An unresolved pair is treated as if the first action had been kept: for an open pair of 3 and 7,
// position 7 is skipped. An action in several pairs is skipped as soon as one of them leaves it
// out.
std::set<int> pairSkips(const BuilderSession& session) {
  std::set<int> skip;
  for (const DuplicatePair& pair : session.duplicatePairs) {
    switch (pair.resolution) {
      case DuplicateResolution::keepA:
      case DuplicateResolution::unresolved:
        skip.insert(pair.indexB);
        break;
      case DuplicateResolution::keepB:
        skip.insert(pair.indexA);
        break;
      case DuplicateResolution::keepBoth:
        break;
    }
  }
  return skip;
}

// Stands in for the database id of an account that does not exist yet. Match lists, new cards and
// the set of cards with rates must all build it here, or their lookups would miss each other.
QString plannedId(const QString& discoveryId) { return QStringLiteral("planned:") + discoveryId; }

// The actions narrow down the dated records and the imports that are read; the other reads do not
// depend on them. Load again after a write, since the snapshot does not follow the database.
StoredRecords StoredRecords::load(AppDatabase& db, const std::vector<ParsedActionPtr>& actions) {
  StoredRecords s;
  s.match = MatchLists::load(db);
  s.recurring = already_in_app::loadRecurring(db);
  s.subscriptions = db_duplicate_check::loadActiveSubscriptions(db);
  s.presets = already_in_app::loadPresets(db);
  s.dated = already_in_app::StoredDatedRecords::load(db, actions);
  s.imports = db_duplicate_check::loadRowImports(db, actions);
  s.cardBalanceAt = readCardBalanceMoments(db);
  // Hidden rates do not count, so a card whose rates are all hidden is treated as having none.
  for (const QueryRow& r :
       db.customSelect(QStringLiteral("SELECT DISTINCT card_id FROM cc_reward_rates WHERE is_hidden = 0")))
    s.cardsWithRates.insert(r.text("card_id"));
  for (const QueryRow& r :
       db.customSelect(QStringLiteral("SELECT id, apy FROM bank_accounts WHERE is_hidden = 0 AND apy IS NOT NULL")))
    s.accountApy.insert(r.text("id"), r.real("apy"));
  for (const QueryRow& r :
       db.customSelect(QStringLiteral("SELECT id, apr FROM loans WHERE is_hidden = 0 AND apr IS NOT NULL")))
    s.loanApr.insert(r.text("id"), r.real("apr"));
  return s;
}

std::optional<int> namedByHint(const std::optional<QString>& hint, const QStringList& names) {
  const QString h = hint ? hint->trimmed().toLower() : QString();
  // A blank hint would be "contained" in every name.
  if (h.isEmpty()) return std::nullopt;
  for (int i = 0; i < names.size(); ++i) {
    const QString name = names[i].toLower();
    // The first name in list order that fits wins, even if a later one is equal: the hint "summit"
    // against "Summit Gold" and "Summit" gives 0. Case is ignored.
    if (name == h || name.contains(h) || h.contains(name)) return i;
  }
  return std::nullopt;
}

// Changes the actions in place, so plan() hands it copies. Names are gathered in the order of the
// cards, which lets the position found serve as an index into both lists.
void linkSubscriptionsToCards(const std::vector<ParsedActionPtr>& actions, const std::vector<NamedId>& cards) {
  QStringList names;
  for (const NamedId& card : cards) names << card.name;
  for (const ParsedActionPtr& action : actions) {
    auto* subscription = actionAs<AddSubscriptionAction>(action.get());
    // A card resolved earlier is kept; only subscriptions still without one are matched by hint.
    if (!subscription || subscription->resolvedCardId) continue;
    if (const std::optional<int> card = namedByHint(subscription->cardHint, names))
      subscription->resolvedCardId = cards[size_t(*card)].id;
  }
}

std::vector<std::pair<int, InAppFinding>> alreadyInApp(const std::vector<ParsedActionPtr>& actions, AppDatabase& db,
                                                       const StoredRecords& stored) {
  std::vector<InAppFinding> findings = inAppFindings(actions, stored);
  // Runs second and overwrites the line, so for an action found by both checks its description is
  // the one shown.
  for (const DbDuplicateCandidate& c : db_duplicate_check::runCheck(db, actions, &stored.imports)) {
    if (c.actionIndex < 0 || size_t(c.actionIndex) >= findings.size()) continue;
    InAppFinding& f = findings[size_t(c.actionIndex)];
    f.line = c.existingDescription;
    // The duplicate check reports a user's own change or removal through fixed descriptions, which
    // are turned into the flag here.
    if (c.existingDescription == QLatin1String(db_duplicate_check::kChangedByYou)) f.byYou = ByYou::changed;
    if (c.existingDescription == QLatin1String(db_duplicate_check::kRemovedByYou)) f.byYou = ByYou::removed;
  }
  for (size_t i = 0; i < findings.size(); ++i) {
    const auto* payment = actionAs<AddCcPaymentAction>(actions[i].get());
    // Left until both checks are done, since it applies only to payments that neither has found.
    if (payment && findings[i].line.isEmpty()) heldByCardBalance(*payment, stored, findings[i]);
  }
  std::vector<std::pair<int, InAppFinding>> out;
  // Actions with neither a line nor a note are dropped, so each result carries its own position.
  for (size_t i = 0; i < findings.size(); ++i)
    if (!findings[i].line.isEmpty() || !findings[i].note.isEmpty()) out.emplace_back(int(i), std::move(findings[i]));
  return out;
}

Plan plan(const BuilderSession& session, const StoredRecords& stored) {
  Plan out;
  // A local copy that grows while the plan is built: planned accounts add their cards first, then
  // each counted reward profile adds its own.
  QSet<QString> cardsWithRates = stored.cardsWithRates;
  QStringList presetLines;
  planAccounts(session, stored, out, cardsWithRates, presetLines);

  // Copies, matched as applying matches the originals once the accounts exist.
  ActionPlanResult copies;
  copies.documentType = QStringLiteral("transaction_list");
  // The round trip through JSON gives separate objects, so the matching below does not write
  // planned ids into the session's own actions. Nulls are copied as nulls to keep positions equal
  // to those in mergedActions.
  for (const ParsedActionPtr& a : session.mergedActions)
    copies.actions.push_back(a ? actionFromJson(actionToJson(*a)) : nullptr);
  matchActionsAgainst(copies, withAccountsToCreate(stored.match, session));
  std::vector<NamedId> newCards;
  for (const DiscoveredAccount& a : session.discoveredAccounts)
    if (a.isToBeCreated() && a.accountType == QLatin1String("credit_card"))
      newCards.push_back({a.suggestedName, plannedId(a.discoveryId)});
  // Follows the general matching, so it only fills in subscriptions that were left without a card,
  // and only with cards about to be created.
  linkSubscriptionsToCards(copies.actions, newCards);

  const std::set<int> skipped = pairSkips(session);
  // What a pair leaves out takes no stored record from the one it keeps.
  std::vector<ParsedActionPtr> compared = copies.actions;
  // Set to null and not erased, because findings, checked marks and the results are all looked up
  // by the same position.
  for (int i : skipped)
    if (i >= 0 && size_t(i) < compared.size()) compared[size_t(i)] = nullptr;
  const std::vector<InAppFinding> findings = inAppFindings(compared, stored);
  std::vector<const AddSubscriptionAction*> kept;
  for (size_t i = 0; i < copies.actions.size(); ++i) {
    const ParsedAction* a = compared[i].get();
    if (!a) continue;
    // A position beyond the end of the checked list counts as unchecked.
    const bool checked = i < session.checked.size() && session.checked[i];
    const QString& like = findings[i].like;
    if (!findings[i].line.isEmpty()) {
      // Recorded whether checked or not, but the text line is added only for a checked action.
      out.inApp.insert(int(i));
      if (checked) out.inAppLines << listedLine(findings[i]);
      continue;
    }
    // Income reaches the database only as presets and templates.
    if (a->kind() == ActionKind::addIncome) continue;
    if (!checked) {
      // An unchecked action writes nothing, yet its resemblance is still reported, with false to
      // mark that it is not being saved.
      if (!like.isEmpty())
        out.resemblances.push_back({int(i), addsLine(*a), QStringLiteral("Also in app: ") + like, false});
      continue;
    }
    if (const auto* s = actionAs<AddSubscriptionAction>(a)) {
      // One of the same subscription is written once.
      if (std::any_of(kept.begin(), kept.end(), [&](const AddSubscriptionAction* earlier) {
            return duplicate_detection::_sameSubscription(*earlier, *s);
          }))
        continue;
      kept.push_back(s);
    }
    // The test reads the growing set, so a second reward profile for the same card is judged with
    // the first one's rates already in place.
    const RecordTally written =
        recordsWrittenFor(*a, [&cardsWithRates](const QString& card) { return cardsWithRates.contains(card); });
    // An action that would write no record is left out of the saved set as well as the totals.
    if (written.total() == 0) continue;
    if (const auto* p = actionAs<AddCreditCardProfileAction>(a); p && written.of(RecordKind::rewardRate) > 0)
      cardsWithRates.insert(*p->resolvedCardId);
    out.tally.add(written);
    out.saved.insert(int(i));
    // Keeps the number of records per action, so the total can be traced back to single positions.
    out.recordsAt.insert(int(i), written.total());
    if (!like.isEmpty())
      out.resemblances.push_back({int(i), addsLine(*a), QStringLiteral("Also in app: ") + like, true});
  }
  out.inAppLines << presetLines;
  return out;
}

}  // namespace cw::apply_plan
