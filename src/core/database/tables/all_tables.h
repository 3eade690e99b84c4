/*
 * Gathers the headers of the schema's tables and hands the table names out through one list macro,
 * so code that treats the tables alike can be generated from a single place. The table headers
 * pair a column list with a CW_DECLARE_TABLE line naming the table type and its row record, and
 * CW_ALL_TABLES names those table types again, each with an accessor name. The list is plain text
 * until a caller passes a macro for T, so the types must be declared by the time it is expanded,
 * not when it is defined. The includes run alphabetically; creation order comes from the list
 * alone.
 */
#pragma once

// Every table of the schema, in creation order (allSchemaEntities).
// T(TypeName, accessorName)

#include "core/database/tables/app_config_table.h"
#include "core/database/tables/bank_account_fees_table.h"
#include "core/database/tables/bank_accounts_table.h"
#include "core/database/tables/bank_snapshots_table.h"
#include "core/database/tables/bank_transfers_table.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/cc_charges_table.h"
#include "core/database/tables/cc_payment_batches_table.h"
#include "core/database/tables/cc_payment_placements_table.h"
#include "core/database/tables/cc_payments_table.h"
#include "core/database/tables/cc_reward_rates_table.h"
#include "core/database/tables/credit_cards_table.h"
#include "core/database/tables/crypto_cost_basis_table.h"
#include "core/database/tables/dismissed_subscription_suggestions_table.h"
#include "core/database/tables/document_blobs_table.h"
#include "core/database/tables/document_files_table.h"
#include "core/database/tables/error_log_table.h"
#include "core/database/tables/expense_splits_table.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/finance_goals_table.h"
#include "core/database/tables/financial_dispute_records_table.h"
#include "core/database/tables/financial_institutions_table.h"
#include "core/database/tables/financial_shortcuts_table.h"
#include "core/database/tables/folder_sync_states_table.h"
#include "core/database/tables/four_oh_one_k_contributions_table.h"
#include "core/database/tables/goal_allocations_table.h"
#include "core/database/tables/imported_rows_table.h"
#include "core/database/tables/income_periods_table.h"
#include "core/database/tables/investment_accounts_table.h"
#include "core/database/tables/investment_snapshots_table.h"
#include "core/database/tables/loan_given_payments_table.h"
#include "core/database/tables/loan_payments_table.h"
#include "core/database/tables/loans_given_table.h"
#include "core/database/tables/loans_table.h"
#include "core/database/tables/merchant_category_map_table.h"
#include "core/database/tables/money_received_table.h"
#include "core/database/tables/net_worth_snapshots_table.h"
#include "core/database/tables/onboarding_state_table.h"
#include "core/database/tables/paycheck_allocations_table.h"
#include "core/database/tables/paycheck_presets_table.h"
#include "core/database/tables/quest_state_table.h"
#include "core/database/tables/recurring_bill_payments_table.h"
#include "core/database/tables/recurring_bills_table.h"
#include "core/database/tables/savings_entries_table.h"
#include "core/database/tables/savings_goal_categories_table.h"
#include "core/database/tables/schedule_skips_table.h"
#include "core/database/tables/smart_notifications_table.h"
#include "core/database/tables/subscription_charges_table.h"
#include "core/database/tables/subscriptions_table.h"
#include "core/database/tables/tags_table.h"
#include "core/database/tables/tasks_table.h"
#include "core/database/tables/transaction_document_links_table.h"
#include "core/database/tables/transaction_tags_table.h"

// Expands T once per entry with nothing in between, so T must bring its own semicolon or comma: a
// T that yields "type name;" turns the first entry into AppConfig appConfig;. The tables
// credit_cards and categories stand ahead of cc_charges, whose columns reference them; keep such
// pairs in that order. The first name is the table type, not the row record: CcPaymentBatches, not
// CcPaymentBatche. A new table needs an entry here as well as its include. Every entry but the
// last ends in a backslash, and a // comment inside the list would swallow the entries after it.
#define CW_ALL_TABLES(T)                                                \
  T(AppConfig, appConfig)                                               \
  T(OnboardingState, onboardingState)                                   \
  T(ErrorLog, errorLog)                                                 \
  T(QuestState, questState)                                             \
  T(BankAccounts, bankAccounts)                                         \
  T(CreditCards, creditCards)                                           \
  T(InvestmentAccounts, investmentAccounts)                             \
  T(Loans, loans)                                                       \
  T(LoansGiven, loansGiven)                                             \
  T(FinancialInstitutions, financialInstitutions)                       \
  T(BankTransfers, bankTransfers)                                       \
  T(FinancialShortcuts, financialShortcuts)                             \
  T(Categories, categories)                                             \
  T(Expenses, expenses)                                                 \
  T(ExpenseSplits, expenseSplits)                                       \
  T(CcCharges, ccCharges)                                               \
  T(CcPayments, ccPayments)                                             \
  T(CcPaymentBatches, ccPaymentBatches)                                 \
  T(IncomePeriods, incomePeriods)                                       \
  T(MoneyReceived, moneyReceived)                                       \
  T(LoanPayments, loanPayments)                                         \
  T(LoanGivenPayments, loanGivenPayments)                               \
  T(BankSnapshots, bankSnapshots)                                       \
  T(InvestmentSnapshots, investmentSnapshots)                           \
  T(FourOhOneKContributions, fourOhOneKContributions)                   \
  T(CryptoCostBasis, cryptoCostBasis)                                   \
  T(FinanceGoals, financeGoals)                                         \
  T(SavingsEntries, savingsEntries)                                     \
  T(NetWorthSnapshots, netWorthSnapshots)                               \
  T(Subscriptions, subscriptions)                                       \
  T(DismissedSubscriptionSuggestions, dismissedSubscriptionSuggestions) \
  T(SubscriptionCharges, subscriptionCharges)                           \
  T(SavingsGoalCategories, savingsGoalCategories)                       \
  T(GoalAllocations, goalAllocations)                                   \
  T(BankAccountFees, bankAccountFees)                                   \
  T(RecurringBills, recurringBills)                                     \
  T(RecurringBillPayments, recurringBillPayments)                       \
  T(ScheduleSkips, scheduleSkips)                                       \
  T(PaycheckPresets, paycheckPresets)                                   \
  T(PaycheckAllocations, paycheckAllocations)                           \
  T(Tags, tags)                                                         \
  T(TransactionTags, transactionTags)                                   \
  T(MerchantCategoryMap, merchantCategoryMap)                           \
  T(FinancialDisputeRecords, financialDisputeRecords)                   \
  T(DocumentFiles, documentFiles)                                       \
  T(DocumentBlobs, documentBlobs)                                       \
  T(TransactionDocumentLinks, transactionDocumentLinks)                 \
  T(CcRewardRates, ccRewardRates)                                       \
  T(FolderSyncStates, folderSyncStates)                                 \
  T(SmartNotifications, smartNotifications)                             \
  T(Tasks, tasks)                                                       \
  T(CcPaymentPlacements, ccPaymentPlacements)                           \
  T(ImportedRows, importedRows)
