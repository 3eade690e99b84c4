/*
 * Opens investment forms on the test database and reads back what they stored. SetUp registers the
 * screens with a startCheckpoint that counts into checkpoints; openForm clears closed and result,
 * then hands open a callback that fills them when the form closes. Helpers insert accounts and
 * check-ins, and the readers select rows, mostly by account.
 */
#pragma once

#include "../ui_goals/goal_forms_fixture.h"
#include "features/investments/ui/investment_forms.h"

namespace cw::test {

// The goal forms' session and window, with the investment rows the forms
// read and a counter of started checkpoints.
class InvestmentFormsTest : public GoalFormsTest {
 protected:
  int checkpoints = 0;
  QVariant result;
  bool closed = false;

  void SetUp() override {
    GoalFormsTest::SetUp();
    registerInvestmentScreens({.startCheckpoint = [this] { ++checkpoints; }});
  }
  void TearDown() override {
    GoalFormsTest::TearDown();
    // The registered callback captures this fixture, so it must not outlive the test.
    investmentScreenServices() = {};
  }

  template <class Form>
  Form* openForm(const FormBuilder& builder, int width = 1000) {
    // Cleared for each form, so an earlier form's close cannot pass for this one's.
    closed = false;
    result = QVariant();
    return open<Form>(builder, width, [this](const QVariant& r) {
      closed = true;
      result = r;
    });
  }

  QString addInvestmentAccount(const QString& id, const QString& name, std::optional<QString> type,
                               bool track401k = false, std::optional<QString> institution = std::nullopt) {
    auto a = InvestmentAccountsCompanion::insert(id, name, clock->now());
    a.accountType = type;
    a.track401kContributions = track401k ? 1 : 0;
    a.institution = institution;
    db().insert(a);
    return id;
  }
  QString addCheckin(const QString& account, double balance, qint64 date) {
    return investmentsDao(db()).insertSnapshot(account, balance, date);
  }
  std::optional<InvestmentAccount> investment(const QString& id) {
    return db().selectOne<InvestmentAccount>("WHERE id = ?", {id});
  }
  std::vector<InvestmentSnapshot> checkins(const QString& account) {
    // Oldest first, so front() is the earliest check-in and back() the latest, whatever order they
    // were saved in.
    return db().select<InvestmentSnapshot>("WHERE account_id = ? ORDER BY snapshot_date", {account});
  }
  std::vector<FourOhOneKContribution> rows401k(const QString& account) {
    return db().select<FourOhOneKContribution>("WHERE account_id = ? ORDER BY last_modified", {account});
  }
  std::vector<Expense> contributions(const QString& account) {
    // No order is requested, so use an index only where a single row is expected.
    return db().select<Expense>("WHERE investment_account_id = ?", {account});
  }
  std::vector<MoneyReceivedData> withdrawals(const QString& account) {
    return db().select<MoneyReceivedData>("WHERE investment_account_id = ?", {account});
  }
  std::vector<SmartNotification> reminders() { return db().select<SmartNotification>(); }

  // Only the name and MIME type say PNG; the bytes are plain text and will not decode as an image.
  static PendingAttachmentList onePng() {
    return {std::make_shared<const PendingAttachment>(
        PendingAttachment{QStringLiteral("statement.png"), QStringLiteral("image/png"), QByteArray("png bytes")})};
  }
  static PendingAttachmentList oneUnsupported() {
    return {std::make_shared<const PendingAttachment>(PendingAttachment{
        QStringLiteral("run.exe"), QStringLiteral("application/octet-stream"), QByteArray("bytes")})};
  }
};

}  // namespace cw::test
