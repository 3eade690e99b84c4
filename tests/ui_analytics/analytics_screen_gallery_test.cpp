// The insights screen and the spending-by-category view at a narrow and a
// wide width, written to test-output/gallery.
#include <QVBoxLayout>

#include "../analytics/analytics_fake_source.h"
#include "../analytics/category_fake_source.h"
#include "analytics_ui_fixture.h"
#include "features/analytics/category_spending_provider.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/analytics/ui/category_spending/category_spending_screen.h"
#include "features/analytics/ui/components/category_row.h"

namespace cw {
namespace {

using test::FakeAnalyticsSource;
using test::spendRow;

// Saves pictures of screens in chosen states. The insights states come from requests in `source`
// that the test answers or fails by hand, while the category view reads the rows that
// seedCategories() puts in the session's database.
class AnalyticsScreenGallery : public test::AnalyticsUiTest {
 protected:
  std::shared_ptr<FakeAnalyticsSource> source = std::make_shared<FakeAnalyticsSource>();

  // shownWindow() replaces the fixture's `window`, so a screen placed earlier is destroyed with
  // its window and must not be used after the next call.
  template <class W>
  W* place(W* content, int width, int height) {
    QWidget* win = shownWindow(width, height);
    win->setAutoFillBackground(true);
    auto* box = new QVBoxLayout(win);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(content);
    settle();
    return content;
  }
  // Deferred deletes are sent by name because a plain pass outside a running event loop leaves
  // them queued, and replaced widgets could still show in the picture.
  static void settle() {
    test::pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void seedCategories() {
    const char* names[][2] = {{"food", "Groceries"}, {"dining", "Dining out"}, {"gas", "Gas & fuel"},
                              {"fun", "Entertainment"}, {"books", "Books"}, {"old", "Old hobby"}};
    for (const auto& n : names) category(n[0], n[1]);
    categoriesDao(db()).setCategoryUserHidden("old", true);
    // June adds up to 602.15 against 540 in May: food and gas rise, dining falls from 140 to
    // 96.75, and fun has no May amount.
    expense("e1", 412.30, test::nyMs(2025, 6, 3), "food");
    expense("e2", 96.75, test::nyMs(2025, 6, 5), "dining");
    expense("e3", 58.10, test::nyMs(2025, 6, 9), "gas");
    expense("e4", 35, test::nyMs(2025, 6, 11), "fun");
    expense("p1", 380, test::nyMs(2025, 5, 3), "food");
    expense("p2", 140, test::nyMs(2025, 5, 6), "dining");
    expense("p3", 20, test::nyMs(2025, 5, 7), "gas");
  }
};

const int kWidths[] = {380, 1100};

TEST_F(AnalyticsScreenGallery, Insights) {
  for (int width : kWidths) {
    // The source outlives the screens of this loop. Dropping its old requests makes index 0 this
    // screen's first load and index 1 its reload.
    source->periods.clear();
    AnalyticsScreen* s = place(new AnalyticsScreen(source), width, 900);
    test::saveGalleryShot(window.get(), QString("analytics_insights_loading_%1").arg(width));
    FakeAnalyticsSource::failWith(source->periods[0].fail);
    settle();
    test::saveGalleryShot(window.get(), QString("analytics_insights_error_%1").arg(width));
    s->provider().load();
    // The rows add up to the stated spending, 1200 + 1500 + 220.45 + 200 = 3120.45, so the list
    // agrees with the headline.
    source->periods[1].done(test::periodData(
        5200, 3120.45, 600, 2,
        {spendRow("food", "Groceries", 1200, 1100), spendRow("rent", "Rent", 1500, 1500),
         spendRow("fun", "Entertainment", 220.45, 80), spendRow(std::nullopt, "Uncategorized", 200, 0)}));
    settle();
    test::saveGalleryShot(window.get(), QString("analytics_insights_%1").arg(width));
  }
}

TEST_F(AnalyticsScreenGallery, Quests) {
  for (int width : kWidths) {
    AnalyticsScreen* s = place(new AnalyticsScreen(source), width, 900);
    s->setShowQuests(true);
    settle();
    test::saveGalleryShot(window.get(), QString("analytics_quests_%1").arg(width));
  }
}

TEST_F(AnalyticsScreenGallery, CategoryView) {
  seedCategories();
  const AnalyticsPeriod june = AnalyticsPeriod::month(QDateTime(QDate(2025, 6, 10), QTime(12, 0)));
  for (int width : kWidths) {
    CategorySpendingScreen* s = place(new CategorySpendingScreen(june, QString("dining")), width, 1000);
    if (width < 900) {
      // The default order is by amount, so index 1 is dining with 96.75, after food with 412.30.
      // Selecting it at this width opens the sheet.
      const auto rows = s->provider().spentRows();
      s->select(rows[1]);
      settle();
      test::saveGalleryShot(window.get(), QString("analytics_category_sheet_%1").arg(width));
    } else {
      test::saveGalleryShot(window.get(), QString("analytics_category_view_%1").arg(width));
    }
  }
}

}  // namespace
}  // namespace cw
