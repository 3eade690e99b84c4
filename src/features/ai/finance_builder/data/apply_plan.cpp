#include "features/ai/finance_builder/data/apply_plan.h"

#include <algorithm>
#include <cmath>

#include "core/database/app_database.h"
#include "core/database/query_row.h"
#include "core/utils/currency_formatter.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_save_handler.h"
#include "features/ai/finance_builder/models/duplicate_detection.h"
#include "shared/utils/day_ordinal.h"

namespace cw::apply_plan {

namespace {

constexpr double kRateTolerance = 0.005;  // half a hundredth of a percent

bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// "StreamBox on Summit, the 12th": a stored item as the user knows it.
QString storedItemText(const QString& name, const std::optional<QString>& card, std::optional<int> day) {
  QString text = name;
  if (present(card)) text += QStringLiteral(" on ") + *card;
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
  return b ? line(b->accountHint, b->balance, b->asOfDate) : QString();
}

// The accounts applying creates, as match candidates under planned ids,
// after the stored ones (new rows come last in the database's lists).
MatchLists withAccountsToCreate(const MatchLists& stored, const BuilderSession& session) {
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
  for (const DiscoveredAccount& a : session.discoveredAccounts) {
    if (!a.isToBeCreated()) continue;
    if (a.accountType == QLatin1String("bank")) {
      out.tally.add(RecordKind::bankAccount);
      if (a.currentBalance) out.tally.add(RecordKind::balance);
    } else if (a.accountType == QLatin1String("credit_card")) {
      out.tally.add(RecordKind::creditCard);
      if (a.currentBalance && *a.currentBalance > 0) out.tally.add(RecordKind::balance);
      if (!a.rewards.empty()) {
        out.tally.add(RecordKind::rewardRate, int(a.rewards.size()));
        cardsWithRates.insert(plannedId(a.discoveryId));
      }
    } else if (a.accountType == QLatin1String("investment")) {
      out.tally.add(RecordKind::investmentAccount);
      if (a.currentBalance) out.tally.add(RecordKind::balance);
    } else if (a.accountType == QLatin1String("loan")) {
      out.tally.add(RecordKind::loan);
    }
  }
  // A matched card without rates of its own takes the ones found.
  for (const DiscoveredAccount& a : session.discoveredAccounts) {
    if (a.accountType != QLatin1String("credit_card") || !a.alreadyExistsInDb || !a.matchedDbId || a.rewards.empty() ||
        cardsWithRates.contains(*a.matchedDbId))
      continue;
    out.tally.add(RecordKind::rewardRate, int(a.rewards.size()));
    cardsWithRates.insert(*a.matchedDbId);
  }
  for (const PaycheckCandidate& c : session.paycheckCandidates) {
    if (!c.isPaycheck || !c.createPreset || c.createdPresetId) continue;
    const auto same = [&c](const already_in_app::StoredPreset& p) { return already_in_app::samePreset(c, p); };
    if (std::any_of(stored.presets.begin(), stored.presets.end(), same)) {
      out.inAppCandidates.insert(c.id);
      const QString name = c.presetName.trimmed().isEmpty() ? c.source : c.presetName.trimmed();
      presetLines << QStringLiteral("Paycheck preset ") + name + QStringLiteral("  ") + formatCurrency(c.typicalNet) +
                         QLatin1Char('/') + c.detectedFrequency;
      continue;
    }
    out.tally.add(RecordKind::paycheckPreset);
  }
}

QString addsLine(const ParsedAction& a) {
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

QString inAppLine(const ParsedAction& a, const StoredRecords& stored, QString* like) {
  const auto resembles = [like](const QString& text) {
    if (like) *like = text;
  };
  if (const std::optional<already_in_app::StoredRecurring> written = already_in_app::recurringWritten(a)) {
    for (const already_in_app::StoredRecurring& r : stored.recurring)
      if (already_in_app::sameRecurring(*written, r)) return recurringLine(*written);
    for (const already_in_app::StoredRecurring& r : stored.recurring)
      if (r.type == written->type && db_duplicate_check::_merchantsMatch(written->name, r.name)) {
        resembles(storedItemText(r.name, std::nullopt, r.dueDay));
        break;
      }
    return {};
  }
  if (const auto* s = actionAs<AddSubscriptionAction>(&a)) {
    for (const auto& row : stored.subscriptions)
      if (db_duplicate_check::_matchesStoredSubscription(*s, row)) return subscriptionLine(*s);
    for (const auto& row : stored.subscriptions)
      if (db_duplicate_check::_merchantsMatch(s->name, row.name)) {
        resembles(storedItemText(row.name, row.cardName, row.billingDay));
        break;
      }
    return {};
  }
  if (already_in_app::datedAmountStored(a, stored.dated)) {
    if (const auto* p = actionAs<AddLoanPaymentAction>(&a))
      return QStringLiteral("Loan payment ") + p->loanHint + QStringLiteral("  ") + formatCurrency(p->paymentAmount) +
             QStringLiteral(" · ") + p->paymentDate;
    if (const auto* c = actionAs<Add401kContributionAction>(&a))
      return QStringLiteral("401(k) contribution ") + c->accountHint + QStringLiteral("  ") +
             formatCurrency(c->employeeContribution + c->employerMatch) + QStringLiteral(" · ") + c->periodDate;
    return balanceLine(a);
  }
  if (const auto* x = actionAs<UpdateAccountApyAction>(&a); x && present(x->resolvedAccountId)) {
    const auto it = stored.accountApy.constFind(*x->resolvedAccountId);
    if (it != stored.accountApy.constEnd() && std::abs(*it - x->apy) < kRateTolerance)
      return x->accountHint + QStringLiteral("  APY ") + rateText(x->apy);
  }
  if (const auto* x = actionAs<UpdateLoanAprAction>(&a); x && present(x->resolvedLoanId)) {
    const auto it = stored.loanApr.constFind(*x->resolvedLoanId);
    if (it != stored.loanApr.constEnd() && std::abs(*it * 100.0 - x->apr) < kRateTolerance)
      return x->loanHint + QStringLiteral("  APR ") + rateText(x->apr);
  }
  return {};
}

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

QString plannedId(const QString& discoveryId) { return QStringLiteral("planned:") + discoveryId; }

StoredRecords StoredRecords::load(AppDatabase& db, const std::vector<ParsedActionPtr>& actions) {
  StoredRecords s;
  s.match = MatchLists::load(db);
  s.recurring = already_in_app::loadRecurring(db);
  s.subscriptions = db_duplicate_check::loadActiveSubscriptions(db);
  s.presets = already_in_app::loadPresets(db);
  s.dated = already_in_app::StoredDatedRecords::load(db, actions);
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

void linkSubscriptionsToCards(const std::vector<ParsedActionPtr>& actions, const std::vector<NamedId>& cards) {
  for (const ParsedActionPtr& action : actions) {
    auto* subscription = actionAs<AddSubscriptionAction>(action.get());
    if (!subscription || subscription->resolvedCardId || !subscription->cardHint) continue;
    const QString hint = subscription->cardHint->trimmed().toLower();
    // A blank hint would be "contained" in every name.
    if (hint.isEmpty()) continue;
    for (const NamedId& card : cards) {
      const QString name = card.name.toLower();
      if (name == hint || name.contains(hint) || hint.contains(name)) {
        subscription->resolvedCardId = card.id;
        break;
      }
    }
  }
}

std::vector<std::pair<int, QString>> alreadyInApp(const std::vector<ParsedActionPtr>& actions, AppDatabase& db,
                                                  const StoredRecords& stored) {
  QHash<int, QString> rows;
  for (const DbDuplicateCandidate& c : db_duplicate_check::runCheck(db, actions))
    rows.insert(c.actionIndex, c.existingDescription);
  std::vector<std::pair<int, QString>> out;
  for (int i = 0; i < int(actions.size()); ++i) {
    const ParsedAction* a = actions[size_t(i)].get();
    if (!a) continue;
    QString line = rows.value(i);
    if (line.isEmpty()) line = inAppLine(*a, stored);
    if (const auto* p = actionAs<AddCreditCardProfileAction>(a);
        line.isEmpty() && p && present(p->resolvedCardId) && !p->rewards.empty() &&
        stored.cardsWithRates.contains(*p->resolvedCardId))
      line = QStringLiteral("Reward rates of ") + p->cardHint;
    if (!line.isEmpty()) out.emplace_back(i, line);
  }
  return out;
}

Plan plan(const BuilderSession& session, const StoredRecords& stored) {
  Plan out;
  QSet<QString> cardsWithRates = stored.cardsWithRates;
  QStringList presetLines;
  planAccounts(session, stored, out, cardsWithRates, presetLines);

  // Copies, matched as applying matches the originals once the accounts exist.
  ActionPlanResult copies;
  copies.documentType = QStringLiteral("transaction_list");
  for (const ParsedActionPtr& a : session.mergedActions)
    copies.actions.push_back(a ? actionFromJson(actionToJson(*a)) : nullptr);
  matchActionsAgainst(copies, withAccountsToCreate(stored.match, session));
  std::vector<NamedId> newCards;
  for (const DiscoveredAccount& a : session.discoveredAccounts)
    if (a.isToBeCreated() && a.accountType == QLatin1String("credit_card"))
      newCards.push_back({a.suggestedName, plannedId(a.discoveryId)});
  linkSubscriptionsToCards(copies.actions, newCards);

  const std::set<int> skipped = pairSkips(session);
  std::vector<const AddSubscriptionAction*> kept;
  for (size_t i = 0; i < copies.actions.size(); ++i) {
    const ParsedAction* a = copies.actions[i].get();
    if (!a || skipped.count(int(i))) continue;
    const bool checked = i < session.checked.size() && session.checked[i];
    QString like;
    const QString line = inAppLine(*a, stored, &like);
    if (!line.isEmpty()) {
      out.inApp.insert(int(i));
      if (checked) out.inAppLines << line;
      continue;
    }
    // Income reaches the database only as presets and templates.
    if (a->kind() == ActionKind::addIncome) continue;
    if (!checked) {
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
    const RecordTally written =
        recordsWrittenFor(*a, [&cardsWithRates](const QString& card) { return cardsWithRates.contains(card); });
    if (written.total() == 0) continue;
    if (const auto* p = actionAs<AddCreditCardProfileAction>(a); p && written.of(RecordKind::rewardRate) > 0)
      cardsWithRates.insert(*p->resolvedCardId);
    out.tally.add(written);
    out.saved.insert(int(i));
    if (!like.isEmpty())
      out.resemblances.push_back({int(i), addsLine(*a), QStringLiteral("Also in app: ") + like, true});
  }
  out.inAppLines << presetLines;
  return out;
}

}  // namespace cw::apply_plan
