#include <algorithm>
#include <exception>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/daos/paycheck_presets_dao.h"
#include "core/events/refresh_bus.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_matcher.h"
#include "features/ai/data/action_plan_save_handler.h"
#include "features/ai/finance_builder/components/account_discovery_card/discovery_card_logic.h"
#include "features/ai/finance_builder/data/apply_plan.h"
#include "features/ai/finance_builder/data/db_duplicate_check.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/models/duplicate_detection.h"
#include "shared/finance/paycheck_template.h"

// The user's decisions the apply step acts on, and applying: the one step of
// the builder that writes the user's records, all in one transaction.

namespace cw {

void FinanceBuilderProvider::resolveDuplicate(int pairIndex, DuplicateResolution resolution) {
  if (!session_) return;
  auto& pairs = session_->duplicatePairs;
  if (pairIndex < 0 || pairIndex >= static_cast<int>(pairs.size())) return;
  pairs[size_t(pairIndex)].resolution = resolution;
  notifyListeners();
}

std::set<int> FinanceBuilderProvider::_buildSkipIndices(const BuilderSession& session) {
  return apply_plan::pairSkips(session);
}

namespace fb_apply_detail {

const char* const kApplyFailed = "Some records could not be saved. No changes were made. Try again.";

// A balance "as of" a statement's date is dated then (local midnight, as the
// save step dates snapshots), not when it is applied; no date, an unreadable
// one or one still to come means now.
qint64 balanceDateMs(const std::optional<QString>& asOfDate, qint64 now) {
  if (!asOfDate) return now;
  const std::optional<QDateTime> date = parseActionDate(*asOfDate);
  if (!date) return now;
  return std::min(date->toMSecsSinceEpoch(), now);
}

// One attempt's writes. Remembers which ids it set so a failed attempt can
// hand the session back as it was, and counts the rows it created by kind.
class SessionWriter {
 public:
  SessionWriter(AppDatabase& db, BuilderSession& session) : db_(db), session_(session) {}

  const RecordTally& created() const { return created_; }

  void createAccounts() {
    for (DiscoveredAccount& account : session_.discoveredAccounts) {
      if (!account.isToBeCreated()) continue;
      std::optional<QString> id = createAccount(account);
      if (!id) continue;
      account.resolvedId = id;
      setAccounts_.push_back(&account);
      if (account.accountType == QLatin1String("credit_card"))
        for (const CcRewardRateInput& rate : account.rewards) insertRate(*id, rate);
    }
  }

  // Stored accounts the session matched: the primary flag, and rates for a
  // card that has none yet.
  void updateStoredAccounts() {
    for (const DiscoveredAccount& account : session_.discoveredAccounts)
      if (account.accountType == QLatin1String("bank") && account.alreadyExistsInDb && account.isPrimary &&
          account.matchedDbId)
        db_.dao<BankAccountsDao>().setPrimaryAccount(*account.matchedDbId);
    for (const DiscoveredAccount& account : session_.discoveredAccounts) {
      if (account.accountType != QLatin1String("credit_card") || !account.alreadyExistsInDb || !account.matchedDbId ||
          account.rewards.empty())
        continue;
      if (!db_.dao<CreditCardsDao>().rewardRatesForCard(*account.matchedDbId).empty()) continue;
      for (const CcRewardRateInput& rate : account.rewards) insertRate(*account.matchedDbId, rate);
    }
  }

  // Presets the database already holds (the plan found the same payer, net
  // and frequency) are not made again.
  void createPresets(const std::set<QString>& stored) {
    for (PaycheckCandidate& candidate : session_.paycheckCandidates) {
      if (!candidate.isPaycheck || !candidate.createPreset || candidate.createdPresetId) continue;
      if (stored.count(candidate.id)) continue;
      createPreset(candidate);
    }
  }

  // The cards created above, for subscriptions the matcher left without one.
  std::vector<apply_plan::NamedId> createdCards() const {
    std::vector<apply_plan::NamedId> cards;
    for (const DiscoveredAccount& account : session_.discoveredAccounts)
      if (account.accountType == QLatin1String("credit_card") && account.resolvedId)
        cards.push_back({account.suggestedName, *account.resolvedId});
    return cards;
  }

  // After a rollback: the rows these ids named are gone.
  void forgetIds() {
    for (DiscoveredAccount* account : setAccounts_) account->resolvedId.reset();
    for (PaycheckCandidate* candidate : setPresets_) candidate->createdPresetId.reset();
  }

 private:
  std::optional<QString> createAccount(const DiscoveredAccount& a) {
    const qint64 now = nowMs();
    if (a.accountType == QLatin1String("bank")) {
      NewBankAccount row;
      row.name = a.suggestedName;
      row.accountType = a.bankAccountSubtype.value_or(QStringLiteral("checking"));
      row.institutionId = a.institutionId;
      row.institution = a.institution;
      row.apy = a.apy;
      row.lastFour = a.lastFour;
      row.accountTier = a.accountTier;
      if (a.statementDay) row.statementDay = qint64(*a.statementDay);
      row.notes = a.notes;
      row.includeInTab = a.includeInTab;
      row.isGoalAccount = a.isGoalAccount;
      BankAccountsDao& dao = db_.dao<BankAccountsDao>();
      const QString id = dao.insertAccount(row);
      created_.add(RecordKind::bankAccount);
      if (a.isPrimary) dao.setPrimaryAccount(id);
      if (a.currentBalance) {
        dao.insertSnapshot(id, *a.currentBalance, balanceDateMs(a.snapshotAsOfDate, now));
        created_.add(RecordKind::balance);
      }
      return id;
    }
    if (a.accountType == QLatin1String("credit_card")) {
      NewCreditCard card;
      card.name = a.suggestedName;
      card.issuer = a.institution;
      card.institutionId = a.institutionId;
      card.lastFour = a.lastFour;
      card.cardNetwork = a.cardNetwork;
      card.cardColor = a.cardColor;
      card.creditLimit = a.creditLimit;
      if (a.apr) card.apr = *a.apr / 100.0;
      if (a.dueDay) card.dueDay = qint64(*a.dueDay);
      // The balance a statement gives is owed as of its closing date: that
      // day is the card's statement day unless one was set.
      if (const std::optional<int> day = discovery::cardStatementDay(a)) card.statementDay = qint64(*day);
      CreditCardsDao& dao = db_.dao<CreditCardsDao>();
      const QString id = dao.insertCard(card);
      created_.add(RecordKind::creditCard);
      // The balance owed, as the card step of onboarding stores one, dated the
      // day it was owed (a statement's closing date) as a bank snapshot is.
      if (a.currentBalance && dao.insertOpeningBalance(id, *a.currentBalance, balanceDateMs(a.snapshotAsOfDate, now)))
        created_.add(RecordKind::balance);
      return id;
    }
    if (a.accountType == QLatin1String("investment")) {
      InvestmentAccountInput account;
      account.name = a.suggestedName;
      account.accountType = a.bankAccountSubtype.value_or(QStringLiteral("brokerage"));
      account.institution = a.institution;
      account.notes = a.notes;
      account.totalContributions = a.totalContributions.value_or(0.0);
      account.track401k = account.accountType == QLatin1String("401k");
      InvestmentsDao& dao = db_.dao<InvestmentsDao>();
      const QString id = dao.insertAccount(account);
      created_.add(RecordKind::investmentAccount);
      if (a.currentBalance) {
        dao.insertSnapshot(id, *a.currentBalance, balanceDateMs(a.snapshotAsOfDate, now));
        created_.add(RecordKind::balance);
      }
      return id;
    }
    if (a.accountType == QLatin1String("loan")) {
      LoanInput loan;
      loan.name = a.suggestedName;
      loan.institution = a.institution;
      loan.institutionId = a.institutionId;
      loan.loanType = a.loanType;
      if (a.apr) loan.apr = *a.apr / 100.0;
      loan.minPayment = a.monthlyPayment;
      loan.currentBalance = a.currentBalance.value_or(0.0);
      loan.principal = a.originalPrincipal ? *a.originalPrincipal : a.currentBalance.value_or(0.0);
      if (a.dueDay) loan.paymentDueDay = qint64(*a.dueDay);
      loan.notes = a.notes;
      loan.countAgainstNetWorth = a.countAgainstNetWorth;
      const QString id = db_.dao<LoansDao>().insertLoan(loan);
      created_.add(RecordKind::loan);
      return id;
    }
    return std::nullopt;
  }

  void insertRate(const QString& cardId, const CcRewardRateInput& rate) {
    insertProposedRewardRate(db_, cardId, rate);
    created_.add(RecordKind::rewardRate);
  }

  // A discovered account's new row when it has one, else the reference as given.
  QString resolveRef(const QString& ref) const {
    for (const DiscoveredAccount& account : session_.discoveredAccounts)
      if (account.discoveryId == ref) return account.resolvedId.value_or(ref);
    return ref;
  }

  void createPreset(PaycheckCandidate& c) {
    QString name = c.presetName.trimmed();
    if (name.isEmpty()) name = c.source;

    PaycheckTemplate added;
    added.name = name;
    added.net = c.typicalNet;
    added.gross = c.typicalGross.value_or(c.typicalNet);
    added.incomeType = c.incomeType;
    if (!c.source.isEmpty()) added.source = c.source;
    for (const AiInvContrib& contrib : c.invContribs)
      added.invContribs.push_back({resolveRef(contrib.accountRef), contrib.employeeContrib, contrib.employerMatch});
    for (const AiDeduction& deduction : c.deductions)
      added.deductions.push_back({deduction.label, {}, deduction.amount});
    for (const AiSplit& split : c.splits)
      if (split.amount > 0 && !split.accountRef.isEmpty())
        added.splits.push_back({resolveRef(split.accountRef), split.amount});

    PaycheckPresetInput preset;
    preset.employer = c.source;
    preset.incomeType = c.incomeType;
    preset.name = name;
    preset.payFrequency = c.detectedFrequency;
    if (!added.splits.empty()) preset.primaryAccountId = added.splits.front().accountId;
    preset.typicalNet = c.typicalNet;
    preset.typicalGross = c.typicalGross;
    c.createdPresetId = db_.dao<PaycheckPresetsDao>().insertPreset(preset);
    created_.add(RecordKind::paycheckPreset);
    setPresets_.push_back(&c);

    // The shared format reads an unreadable stored value as no templates.
    AppConfigDao& config = db_.dao<AppConfigDao>();
    storePaycheckTemplates(config, withTemplateAdded(loadPaycheckTemplates(config), std::move(added)));
  }

  AppDatabase& db_;
  BuilderSession& session_;
  RecordTally created_;
  std::vector<DiscoveredAccount*> setAccounts_;
  std::vector<PaycheckCandidate*> setPresets_;
};

}  // namespace fb_apply_detail

bool FinanceBuilderProvider::applySession() {
  if (!session_) return false;
  BuilderSessionPtr session = session_;  // kept alive even if a listener replaces it
  isApplying_ = true;
  error_.reset();
  notifyListeners();

  fb_apply_detail::SessionWriter writer(database_, *session);
  RecordTally applied;
  try {
    applied = database_.transaction([&] {
      // Decided before the first write, over what the review showed.
      const apply_plan::Plan planned =
          apply_plan::plan(*session, apply_plan::StoredRecords::load(database_, session->mergedActions));
      writer.createAccounts();
      writer.updateStoredAccounts();
      writer.createPresets(planned.inAppCandidates);

      // The session's own records (shared with its documents); applying
      // changes the ids they resolve to, never the lists.
      ActionPlanResult plan;
      plan.documentType = QStringLiteral("transaction_list");
      plan.parseConfidence = 1.0;
      plan.actions = session->mergedActions;
      matchActions(plan, database_);
      apply_plan::linkSubscriptionsToCards(plan.actions, writer.createdCards());
      std::vector<bool> flags(plan.actions.size(), false);
      for (int i : planned.saved)
        if (i >= 0 && i < int(flags.size())) flags[size_t(i)] = true;
      // Everything the attempt created, not only what the save step wrote.
      RecordTally written = writer.created();
      written.add(saveActionPlanRecords(plan.actions, flags, database_));
      // What the next start would add for days already gone by (a card's
      // subscription charged after its statement closed) is added now, so the
      // figures shown next are the ones a restart shows.
      (void)overdueAutoPending(database_).createPendingForOverdueItems(nowMs());
      return written;
    });
  } catch (...) {
    writer.forgetIds();
    error_ = QString::fromLatin1(fb_apply_detail::kApplyFailed);
    isApplying_ = false;
    notifyListeners();
    return false;
  }

  session->appliedCount = applied.total();
  session->appliedTally = applied;
  if (session == session_) step_ = SessionStep::applied;
  isApplying_ = false;
  notifyListeners();
  clearBuilderSession();
  RefreshBus::instance().fire();
  return true;
}

}  // namespace cw
