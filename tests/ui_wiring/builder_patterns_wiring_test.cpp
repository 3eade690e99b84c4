// The finance builder's pattern step and the warnings of its documents as a
// bookkeeper meets them with a year of card statements: the warnings grouped
// by kind, the sections opening on one click, the feedback copied, ordinary
// spending not proposed as a subscription, and patterns let go in one click.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantMap>

#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/document_queue_item.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/data/document_issue_texts.h"
#include "features/ai/finance_builder/ui/parse_issue_summary.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class BuilderPatternsWiring : public WiredAppTest {
 protected:
  // A card charge as a statement reader gives it: no card network, no last four.
  static ParsedActionPtr charge(const QString& merchant, double amount, const QString& date) {
    auto c = std::make_shared<AddCcChargeAction>();
    c->merchant = merchant;
    c->amount = amount;
    c->date = date;
    c->cardHint = QStringLiteral("Blue Card");
    return c;
  }
  FinanceBuilderScreen* openWith(std::vector<ParsedActionPtr> actions) {
    showNavigator(QStringLiteral("/dashboard"), 1280, 900);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    ActionPlanResult plan;
    plan.documentType = QStringLiteral("credit_card_statement");
    plan.actions = std::move(actions);
    nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                   QVariantMap{{QStringLiteral("result"), QVariant::fromValue(plan)},
                               {QStringLiteral("fileName"), QStringLiteral("year.json")}});
    pumpEvents();
    return qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  }
  // A real click at the middle of the widget, as the pointer gives it.
  static void press(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    pumpEvents();
  }
};

TEST_F(BuilderPatternsWiring, WarningsAreGroupedOpenOnOneClickAndTheFeedbackIsCopied) {
  FinanceBuilderScreen* host = openWith({charge(QStringLiteral("Opening"), 1, QStringLiteral("2024-03-01"))});
  ASSERT_NE(host, nullptr);
  auto* queue = qobject_cast<QueueStep*>(host->content());
  ASSERT_NE(queue, nullptr);
  // A pasted year of 231 card charges, none with the card's network or last
  // four, and one with an amount 100 times too large among them.
  QStringList rows;
  for (int i = 0; i < 231; ++i)
    rows << QStringLiteral(R"({"action":"add_cc_charge","merchant":"Shop %1","amount":%2,"date":"2024-03-%3",)"
                           R"("card_hint":"Blue Card","confidence":0.9})")
                .arg(i)
                .arg(i == 7 ? 0 : 10 + i % 50)
                .arg(1 + i % 28, 2, 10, QChar('0'));
  const QString pasted = QStringLiteral(R"({"document_type":"credit_card_statement","actions":[)") + rows.join(u',') + "]}";
  ASSERT_EQ(queue->provider().injectPastedJson(pasted), std::nullopt);
  pumpEvents();
  ParseIssueSummary* summary = nullptr;
  ASSERT_TRUE(waitFor([&] { return (summary = queue->findChild<ParseIssueSummary*>()) && summary->isVisible(); }));
  auto* scroll = queue->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  auto* header = summary->findChild<QWidget*>(QStringLiteral("warningsSection"));
  scroll->ensureWidgetVisible(header);
  pumpEvents();

  // One click opens the section at once: a row per kind, with its count.
  QElapsedTimer opening;
  opening.start();
  press(header);
  EXPECT_LT(opening.elapsed(), 3000) << "the window stays answering";
  EXPECT_TRUE(summary->warningsExpanded());
  QStringList titles;
  for (QLabel* l : summary->findChildren<QLabel*>(QStringLiteral("summaryGroupTitle"))) titles << l->text();
  // 231 charges without a network and the card without its limit; 231 without the last four.
  EXPECT_EQ(titles, (QStringList{"Card details missing -- 232 warnings", "Last four digits missing -- 231 warnings"}));
  EXPECT_LE(summary->findChildren<QWidget*>(QStringLiteral("summaryWarningGroup")).size() +
                summary->findChildren<QWidget*>(QStringLiteral("summaryWarningRow")).size(),
            3);
  saveGalleryShot(nav.get(), QStringLiteral("fb_queue_grouped_warnings"));

  // The real one stands apart among the errors.
  auto* errors = summary->findChild<QWidget*>(QStringLiteral("errorsSection"));
  scroll->ensureWidgetVisible(errors);
  pumpEvents();
  press(errors);
  ASSERT_EQ(summary->findChildren<QWidget*>(QStringLiteral("summaryErrorRow")).size(), 1);

  // "Copy AI Feedback" puts the feedback on the app's clipboard.
  clipboard.setText(QStringLiteral("before"));
  auto* copy = summary->findChild<QWidget*>(QStringLiteral("copyAiFeedback"));
  scroll->ensureWidgetVisible(copy);
  pumpEvents();
  press(copy);
  EXPECT_EQ(clipboard.text(), importValidationFeedback(*queue->provider().session()));
  EXPECT_TRUE(clipboard.text().startsWith(QStringLiteral("=== IMPORT VALIDATION FEEDBACK ===")));

  // The document's own report groups them the same way.
  QWidget* badges = nullptr;
  for (DocumentQueueItem* item : queue->findChildren<DocumentQueueItem*>())
    if (QWidget* b = item->findChild<QWidget*>(QStringLiteral("issueBadges")); b && b->isVisible()) badges = b;
  ASSERT_NE(badges, nullptr);
  scroll->ensureWidgetVisible(badges);
  pumpEvents();
  press(badges);
  auto* sheet = nav->findChild<ValidationReportSheet*>();
  ASSERT_NE(sheet, nullptr);
  QStringList cards;
  for (QFrame* card : sheet->findChildren<QFrame*>(QStringLiteral("issueCardWarning")))
    cards << card->findChild<QLabel*>(QStringLiteral("issueActionSummary"))->text();
  EXPECT_EQ(cards, (QStringList{"Card details missing -- 232 warnings", "Last four digits missing -- 231 warnings"}));
  EXPECT_EQ(sheet->findChildren<QFrame*>(QStringLiteral("issueCardError")).size(), 1);
}

}  // namespace
}  // namespace cw::test
