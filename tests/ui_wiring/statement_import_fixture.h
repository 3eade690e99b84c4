#pragma once

#include <QFile>
#include <functional>

#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/process_statement_screen.h"
#include "shared/widgets/card_frame.h"
#include "ui_controls/ui_test_helpers.h"
#include "saved_exports.h"
#include "wiring_fixture.h"

namespace cw::test {

// The widgets of that type (and name) shown under `root`.
template <class W = QWidget>
QList<W*> shownUnder(const QWidget* root, const QString& name = {}) {
  QList<W*> out;
  for (W* w : root->findChildren<W*>(name))
    if (w->isVisibleTo(root) && w->width() > 0) out << w;
  return out;
}

// The wired app with a checking and a savings account, statements
// brought in as the user brings them in, and the files the exports save.
class StatementImportWiring : public WithSavedExports<WiredAppTest> {
 protected:
  QString checking, savings;

  void SetUp() override {
    WithSavedExports::SetUp();
    checking = addBankAccount(QStringLiteral("Everyday Checking"));
    NewBankAccount s;
    s.name = QStringLiteral("High Yield Savings");
    s.accountType = QStringLiteral("savings");
    savings = bankAccountsDao(db()).insertAccount(s);
  }
  // A plain SQL figure, 0 for NULL.
  double sql(const QString& text, const SqlParams& args = {}) {
    const QueryRows rows = db().customSelect(text, args);
    return rows.empty() || rows.front().at(0).isNull() ? 0.0 : rows.front().at(0).toReal();
  }
  // A picture of a statement sent to a local vision model that reads
  // `plan` from it, the plan reviewed (`actions` rows) and applied; waits
  // until `saved` holds.
  void bringInStatement(const QString& plan, size_t actions, const std::function<bool()>& saved) {
    LoopbackHttpServer vision;
    answerVisionWith(vision, plan);
    appConfigDao(db()).setValue(QStringLiteral("ai_statement_tier"), QStringLiteral("3"));
    showNavigator(QStringLiteral("/ai/process-statement"));
    auto* screen = qobject_cast<ProcessStatementScreen*>(nav->topPage());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return screen->isLoaded(); }));
    QFile shot(dir.file(QStringLiteral("statement.png")));
    ASSERT_TRUE(shot.open(QIODevice::WriteOnly));
    shot.write(pngOfSize(40, 30));
    shot.close();
    dialogs.answer(shot.fileName());
    tap(screen->findChild<CardFrame*>(QStringLiteral("sourceImage")));
    ActionPlanReviewScreen* review = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
          review = nav->findChild<ActionPlanReviewScreen*>();
          return review && !review->isLoading();
        },
        20000));
    ASSERT_EQ(review->actions().size(), actions);
    click(review->applyButton());
    ASSERT_TRUE(waitFor(saved)) << "every row saved";
    nav.reset();
    pumpEvents();
  }
};

}  // namespace cw::test
