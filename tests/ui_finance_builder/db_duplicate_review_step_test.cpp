// The database duplicate review as the host shows it after "Review All":
// groups by exact label in first-seen order, the decisions per card, group
// and all, the border and counts that follow them, and continuing, which
// drops only the skipped and unresolved actions.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include "core/database/tables/all_tables.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/ui/db_duplicate_review_step.h"
#include "features/ai/finance_builder/ui/document_step_parts.h"
#include "features/ai/finance_builder/ui/document_queue_item.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "finance_builder/finance_builder_fixture.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/error_snackbar.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace db_duplicate_review_step_test {

// Compared as rgba() values because QColor keeps 16 bits per channel: two colors that paint the
// same can differ under ==, while their 8-bit channels match.
QRgb withAlphaRgba(const QColor& c, double alpha) { return withAlpha(c, alpha).rgba(); }

// Noon local time keeps the instant hours away from both midnights, so reading it back as a local
// date gives the same day. Month and day count from 1.
qint64 reviewMs(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch(); }

class DbDuplicateReviewTest : public FinanceBuilderTest {
 protected:
  // Handed out by address in SetUp, so the pointer in the shared services has to be cleared before
  // this fixture goes.
  InMemoryClipboard clipboard;
  std::unique_ptr<QWidget> window;
  // Owned by the window through its layout. It dangles once the window is reset, until openQueue()
  // sets it again.
  FinanceBuilderScreen* host = nullptr;

  void SetUp() override {
    FinanceBuilderTest::SetUp();
    registerQueueStep(&clipboard);
    registerDbDuplicateReviewStep();
    const qint64 now = reviewMs(2024, 3, 5);
    db.insert(BankAccountsCompanion::insert("chk", "Main Checking", now));
    db.insert(CreditCardsCompanion::insert("blue", "Blue Card", now));
    // The stored side of the four matches. c1, e1 and p1 have the same amount and day as their
    // incoming action. c2 is dated February 9 and its action February 10, so a match one day apart
    // is covered too.
    db.insert(CcChargesCompanion::insert("c1", "blue", "Corner Cafe", 4.5, reviewMs(2024, 2, 3), now));
    db.insert(CcChargesCompanion::insert("c2", "blue", "Book Shop", 19.99, reviewMs(2024, 2, 9), now));
    auto e = ExpensesCompanion::insert("e1", "Grocer", 42.1, reviewMs(2024, 2, 5), now);
    // The account id ties the expense to "Main Checking", the name the incoming expenses carry and
    // the label of their group in the review.
    e.bankAccountId = QStringLiteral("chk");
    db.insert(e);
    db.insert(CcPaymentsCompanion::insert("p1", "blue", 200, reviewMs(2024, 2, 20), now));
  }
  void TearDown() override {
    // The gallery test ends with the window already reset, hence the check. Open overlays are
    // finished and their events run while the window they sit on still exists.
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    pumpEvents();
    window.reset();
    // The step registry is reached through free functions and outlasts the fixture, so both
    // screens registered in SetUp are taken out again.
    unregisterBuilderStepScreen(QStringLiteral("QueueStep"));
    unregisterBuilderStepScreen(QStringLiteral("DbDuplicateReviewStep"));
    builderDocumentServices().clipboard = nullptr;
  }

  // An incoming charge names its card by hint text. "Blue Card" is exactly the name of the card
  // stored in SetUp.
  static ParsedActionPtr charge(const QString& merchant, double amount, const QString& date) {
    auto c = std::make_shared<AddCcChargeAction>();
    c->merchant = merchant;
    c->amount = amount;
    c->date = date;
    c->cardHint = QStringLiteral("Blue Card");
    return c;
  }
  // Same card hint as charge(), but the review files a payment under its own label, "Blue Card
  // payment".
  static ParsedActionPtr payment(double amount, const QString& date) {
    auto p = std::make_shared<AddCcPaymentAction>();
    p->cardHint = QStringLiteral("Blue Card");
    p->amount = amount;
    p->paymentDate = date;
    return p;
  }

  // The host with one imported document of this plan, at the queue.
  QWidget* openQueue(const ActionPlanResult& plan, int width = 900) {
    window = makeWindow(width, 800);
    window->setLayout(new QVBoxLayout);
    window->layout()->setContentsMargins(0, 0, 0, 0);
    // Given a result, the host starts at the queue without loading a stored session, so one round
    // of events is enough before its content is read.
    host = new FinanceBuilderScreen(db, {.result = plan});
    window->layout()->addWidget(host);
    pumpEvents();
    // The returned page is good only until the host shows another step. Callers fetch content()
    // again after that.
    return host->content();
  }
  // The same with these actions, past "Review All".
  QWidget* openReview(int width = 900) {
    // Five actions, four of them duplicates. In order they become positions 0 (Corner Cafe), 1
    // (Grocer), 2 (payment) and 3 (Book Shop). Bakery has no stored counterpart, so it never
    // becomes a candidate and must survive every decision.
    openQueue(planOf({charge("Corner Cafe", 4.5, "2024-02-03"),
                      expense("Grocer", 42.1, "2024-02-05", 1.0, QStringLiteral("Main Checking")),
                      payment(200, "2024-02-20"), charge("Book Shop", 19.99, "2024-02-10"),
                      expense("Bakery", 7.25, "2024-02-11", 1.0, QStringLiteral("Main Checking"))}),
              width);
    QPushButton* reviewAll = child(host->content(), "queueContinue");
    // EXPECT and not ASSERT here and below: the fatal checks return without a value, which a
    // function returning a widget cannot do.
    EXPECT_EQ(reviewAll->text(), QStringLiteral("Review All (1 document)"));
    click(reviewAll);
    pumpEvents();
    EXPECT_EQ(host->provider().step(), SessionStep::dbDuplicateReview);
    return host->content();
  }
  BuilderSession& session() { return *host->provider().session(); }
  // The candidate list's rows, read through its model.
  static QListView* listOf(QWidget* review) { return qobject_cast<DbDuplicateReviewStep*>(review)->candidateList(); }
  // Headers and candidates are rows of one flat model, told apart by their Kind role. The indexes
  // are plain QModelIndex values and hold only until the model changes, so tests look them up anew
  // after each click.
  static std::vector<QModelIndex> rowsOf(QWidget* review, int kind) {
    std::vector<QModelIndex> out;
    QAbstractItemModel* m = listOf(review)->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 0).data(duplicate_rows::Kind).toInt() == kind) out.push_back(m->index(r, 0));
    return out;
  }
  QStringList groupHeaders(QWidget* review) {
    QStringList out;
    for (const QModelIndex& h : rowsOf(review, duplicate_rows::header))
      out << h.data(duplicate_rows::GroupLabel).toString();
    return out;
  }
  // The candidate positions in shown order.
  std::vector<int> shownPositions(QWidget* review) {
    // Position is the candidate's index in session().dbDuplicates, not its row. Grouping moves
    // rows, so the two differ: position 3 is shown second.
    std::vector<int> out;
    for (const QModelIndex& c : rowsOf(review, duplicate_rows::candidate))
      out.push_back(c.data(duplicate_rows::Position).toInt());
    return out;
  }
  // Gives an invalid index when no row has this position. clickIn() turns that into a test
  // failure.
  QModelIndex cardAt(QWidget* review, int position) {
    for (const QModelIndex& c : rowsOf(review, duplicate_rows::candidate))
      if (c.data(duplicate_rows::Position).toInt() == position) return c;
    return {};
  }
  // Compares the whole label, so "Blue Card" does not find "Blue Card payment".
  QModelIndex groupHeader(QWidget* review, const QString& label) {
    for (const QModelIndex& h : rowsOf(review, duplicate_rows::header))
      if (h.data(duplicate_rows::GroupLabel).toString() == label) return h;
    return {};
  }
  // A click on one of a row's buttons, where the row draws it.
  static void clickIn(QWidget* review, const QModelIndex& row, QRect (*button)(const QRect&)) {
    // A failure here leaves only this helper. The test goes on and fails at its next check.
    ASSERT_TRUE(row.isValid());
    QListView* list = listOf(review);
    // Must come before visualRect(): that rectangle is in viewport coordinates, and a row scrolled
    // out of view would put the click outside the viewport.
    list->scrollTo(row);
    // The buttons are painted, not widgets, so the click goes to the viewport. The function passed
    // in maps the row's rectangle to the button's, and its center is hit.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button(list->visualRect(row)).center());
  }
  static QColor borderOf(const QModelIndex& row) { return row.data(duplicate_rows::BorderColor).value<QColor>(); }
  // What is left of the plan, in order. Actions other than charges and expenses have no merchant
  // here and appear under their action name, so the payment reads "add_cc_payment".
  QStringList mergedMerchants() {
    QStringList out;
    for (const ParsedActionPtr& a : session().mergedActions) {
      if (auto x = actionAs<AddCcChargeAction>(a)) out << x->merchant;
      else if (auto y = actionAs<AddExpenseAction>(a)) out << y->merchant;
      else out << a->action();
    }
    return out;
  }
};

TEST_F(DbDuplicateReviewTest, GroupsDecisionsAndContinuingDropOnlyWhatIsNotImported) {
  QWidget* review = openReview();
  ASSERT_NE(qobject_cast<DbDuplicateReviewStep*>(review), nullptr) << "the registered review, not a placeholder";
  // Fatal, because the checks below index positions 0 to 3.
  ASSERT_EQ(session().dbDuplicates.size(), 4u);
  EXPECT_EQ(child<QLabel>(review, "builderStepTitle")->text(), QStringLiteral("Possible Duplicates (4)"));
  EXPECT_EQ(child<QLabel>(review, "duplicateBannerText")->text(),
            QStringLiteral("4 incoming records closely match data already saved in your app."));
  EXPECT_EQ(child<QLabel>(review, "unresolvedCount")->text(), QStringLiteral("4 unresolved"));
  EXPECT_TRUE(child<QLabel>(review, "unresolvedNote")->isVisibleTo(review));
  EXPECT_EQ(child(review, "duplicatesContinue")->text(), QStringLiteral("Continue (4 unresolved will be skipped)"));
  // The two "Blue Card" charges are not adjacent, yet share the first header.
  EXPECT_EQ(groupHeaders(review), (QStringList{"Blue Card", "Main Checking", "Blue Card payment"}));
  // Groups stand in the order their label first occurs: Blue Card at 0, Main Checking at 1, Blue
  // Card payment at 2. Position 3 joins the first group, which gives 0, 3, 1, 2.
  EXPECT_EQ(shownPositions(review), (std::vector<int>{0, 3, 1, 2}));
  EXPECT_EQ(cardAt(review, 0).data(duplicate_rows::Incoming).toString(), QStringLiteral("Corner Cafe  $4.50  2024-02-03"));
  EXPECT_EQ(cardAt(review, 2).data(duplicate_rows::Incoming).toString(), QStringLiteral("Payment  $200.00  2024-02-20"));

  // "Skip group" takes the exact label only: not "Blue Card payment".
  clickIn(review, groupHeader(review, QStringLiteral("Blue Card")), duplicate_rows::groupSkipButton);
  pumpEvents();
  // The page is fetched again after each decision, so the test does not depend on the host keeping
  // the same widget.
  review = host->content();
  // Positions 0 and 3 are the group. Position 2 has the longer label and must stay undecided.
  EXPECT_EQ(session().dbDuplicates[0].decision, DbDuplicateDecision::skipIt);
  EXPECT_EQ(session().dbDuplicates[3].decision, DbDuplicateDecision::skipIt);
  EXPECT_EQ(session().dbDuplicates[2].decision, DbDuplicateDecision::unresolved);
  EXPECT_EQ(borderOf(cardAt(review, 0)).rgba(), withAlphaRgba(appColors().error, 0.4));

  clickIn(review, cardAt(review, 1), duplicate_rows::importButton);
  pumpEvents();
  review = host->content();
  const QColor imported = borderOf(cardAt(review, 1));
  EXPECT_EQ(imported.rgba(), withAlphaRgba(appColors().primary, 0.4));
  // Import is not a toggle: a second click leaves the decision at importIt instead of returning it
  // to unresolved.
  clickIn(review, cardAt(review, 1), duplicate_rows::importButton);  // again: no change
  pumpEvents();
  review = host->content();
  EXPECT_EQ(session().dbDuplicates[1].decision, DbDuplicateDecision::importIt);
  // Two skipped by the group and one imported leave one of the four, the payment at position 2.
  EXPECT_EQ(child(review, "duplicatesContinue")->text(), QStringLiteral("Continue (1 unresolved will be skipped)"));
  clickIn(review, cardAt(review, 2), duplicate_rows::importButton);
  pumpEvents();
  review = host->content();
  // At zero the count label is absent from the page, while the note next to it still exists and is
  // merely hidden. That is why the two checks differ.
  EXPECT_EQ(child<QLabel>(review, "unresolvedCount"), nullptr);
  EXPECT_FALSE(child<QLabel>(review, "unresolvedNote")->isVisibleTo(review));
  EXPECT_EQ(child(review, "duplicatesContinue")->text(), QStringLiteral("Continue"));

  click(child(review, "duplicatesContinue"));
  pumpEvents();
  // Corner Cafe and Book Shop were skipped. Grocer and the payment were imported, and Bakery was
  // never in question. The order of the plan is kept.
  EXPECT_EQ(mergedMerchants(), (QStringList{"Grocer", "add_cc_payment", "Bakery"}));
  EXPECT_EQ(host->provider().step(), SessionStep::accountDiscovery);
}

TEST_F(DbDuplicateReviewTest, UnresolvedAreSkippedAndAllAtOnceDecides) {
  QWidget* review = openReview();
  click(child(review, "importAll"));
  pumpEvents();
  review = host->content();
  // The click reached all four groups at once, and the skip below must overwrite these decisions,
  // not just fill in undecided ones.
  for (const auto& c : session().dbDuplicates) EXPECT_EQ(c.decision, DbDuplicateDecision::importIt);
  click(child(review, "skipAll"));
  pumpEvents();
  for (const auto& c : session().dbDuplicates) EXPECT_EQ(c.decision, DbDuplicateDecision::skipIt);
  // Nothing sets a candidate back to unresolved: no control for it.
  for (auto* b : host->content()->findChildren<QPushButton*>())
    EXPECT_NE(b->text(), QStringLiteral("Unresolved"));
  // Written straight into the session because the page offers no way back. The notification after
  // it makes the page take up the change.
  session().dbDuplicates[1].decision = DbDuplicateDecision::unresolved;  // as left undecided
  host->provider().notifyListeners();
  pumpEvents();
  click(child(host->content(), "duplicatesContinue"));
  pumpEvents();
  // Grocer is unresolved and the other three are skipped, so only the action that was never a
  // candidate remains.
  EXPECT_EQ(mergedMerchants(), QStringList{"Bakery"}) << "skipped and unresolved both go";
}

// The duplicate check throws on a failed read: "Review All" says so and the
// queue stays, instead of the error leaving the button's handler.
TEST_F(DbDuplicateReviewTest, AFailedCheckIsReportedAndTheQueueStays) {
  openQueue(planOf({charge("Corner Cafe", 4.5, "2024-02-03")}));
  // The table is dropped once the queue is open, so the first read to fail is the one made by the
  // duplicate check.
  db.customStatement(QStringLiteral("DROP TABLE cc_charges"), {}, {QStringLiteral("cc_charges")});
  click(child(host->content(), "queueContinue"));
  pumpEvents();
  EXPECT_EQ(host->provider().step(), SessionStep::queue);
  EXPECT_NE(qobject_cast<QueueStep*>(host->content()), nullptr);
  // Fatal, because the next check dereferences the snackbar.
  ASSERT_NE(Snackbar::current(window.get()), nullptr);
  // Only the prefix is fixed. What follows it is the text of the error itself.
  EXPECT_TRUE(Snackbar::current(window.get())->text().startsWith(QStringLiteral("Error checking for duplicates: ")))
      << Snackbar::current(window.get())->text().toStdString();
}

// "Review All" replaces the queue: the queue page, gone on a later turn,
// no longer rebuilds its document cards for the change that replaced it.
TEST_F(DbDuplicateReviewTest, TheQueueLeavingDoesNotRebuildItself) {
  // A QPointer turns null when the page is destroyed, so the test can ask whether it still exists
  // without touching freed memory.
  QPointer<QWidget> queue = openQueue(planOf({charge("Corner Cafe", 4.5, "2024-02-03")}));
  ASSERT_NE(qobject_cast<QueueStep*>(queue.data()), nullptr);
  // Kept as pointers: a rebuild would create new cards, and the comparison after the click would
  // fail even if their number and texts were the same.
  const QList<DocumentQueueItem*> cards = queue->findChildren<DocumentQueueItem*>();
  ASSERT_EQ(cards.size(), 1);
  // No events are pumped after this click. The checks look at the short time in which the host has
  // moved on but the old page is still alive.
  click(child(queue, "queueContinue"));
  ASSERT_EQ(host->provider().step(), SessionStep::dbDuplicateReview);
  ASSERT_TRUE(queue);  // deleted later
  EXPECT_EQ(queue->findChildren<DocumentQueueItem*>(), cards);
  // Running the events carries out the deferred deletion, and only then is the new page the one
  // left.
  pumpEvents();
  EXPECT_FALSE(queue);
  EXPECT_NE(qobject_cast<DbDuplicateReviewStep*>(host->content()), nullptr);
}

TEST_F(DbDuplicateReviewTest, Gallery) {
  for (const auto& [width, suffix] : {std::pair{420, "narrow"}, std::pair{1100, "wide"}}) {
    QWidget* review = openReview(width);
    // Position 1 is imported and position 0 skipped below, while 2 and 3 stay open, so one picture
    // holds all three decision states.
    clickIn(review, cardAt(review, 1), duplicate_rows::importButton);
    pumpEvents();
    clickIn(host->content(), cardAt(host->content(), 0), duplicate_rows::skipButton);
    // clickIn() may have scrolled the list, so it goes back to the top to make each picture start
    // at the first header.
    listOf(host->content())->scrollToTop();
    pumpEvents();
    saveGalleryShot(window.get(), QStringLiteral("fb_db_duplicates_") + suffix);
    // Drops the host with its decisions, so the next width starts from a fresh review.
    window.reset();
  }
}

}  // namespace db_duplicate_review_step_test
}  // namespace cw::test
