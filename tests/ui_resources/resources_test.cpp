// The resources screens: contents, navigation, the card finder, outside
// links, and a gallery of every screen.
#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "app/app_router.h"
#include "features/resources/ui/resource_links.h"
#include "features/resources/ui/resources_screens.h"
#include "features/resources/ui/resources_widgets.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/widget_services.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Opens the resources screens by route inside an app navigator, then checks what each shows and
// what a click on it does. Every test goes through the fixture's open(), which builds a new window
// and navigator, so pages from an earlier open() must not be used afterwards. Clicked links end at
// the launcher held in the global widget services: the fixture installs a recording one, and one
// test swaps in a launcher that answers every request with an error text. The gallery at the end
// reuses the same fixture to save a picture of each screen at two widths.
class RefusingLauncher : public Launcher {
 public:
  std::optional<QString> openLink(const QUrl&) override { return QStringLiteral("no browser"); }
  std::optional<QString> revealFile(const QString&) override { return QStringLiteral("no"); }
};

class ResourcesTest : public ::testing::Test {
 protected:
  // Owns the whole widget tree. The navigator is its Qt child and dies with it, so nav is valid
  // only until the window is reset or replaced.
  std::unique_ptr<QWidget> window;
  AppNavigator* nav = nullptr;
  RecordingLauncher launcher;

  // Runs before each test, so registering the screens has to tolerate being repeated in one
  // process. It comes before open(), which navigates by route name.
  void SetUp() override {
    registerResourcesScreens();
    widgetServices().launcher = &launcher;
  }
  void TearDown() override {
    // A test that never opened a window has nothing to finish. Overlays are finished while the
    // window they stand in still exists.
    if (window) {
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    }
    window.reset();
    // Runs the deletions queued with deleteLater() for all objects, so no widget outlives its
    // test. The services are cleared only after this, since they point at the fixture's launcher.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    widgetServices() = {};
  }
  // The navigator is new each time, so the opened page stands at depth 1 and a push from it gives
  // depth 2.
  QWidget* open(const QString& route, int width = 700) {
    window = makeWindow(width, 900);
    nav = new AppNavigator(window.get());
    nav->resize(width, 900);
    nav->show();
    nav->pushNamed(route);
    pumpEvents();
    return nav->topPage();
  }
  // Keeps the order in which the labels are found, which the section check compares too. With no
  // such label the list is empty, as a screen without a note requires.
  static QStringList texts(QWidget* page, const char* name) {
    QStringList out;
    for (QLabel* l : page->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
    return out;
  }
  // Returns the label's parent, the widget that takes the click, and the first one if a title
  // occurs twice. It is null when no row has the title.
  static QWidget* rowTitled(QWidget* page, const QString& title) {
    for (QLabel* l : page->findChildren<QLabel*>("resourceTitle"))
      if (l->text() == title) return l->parentWidget();
    return nullptr;
  }
};

TEST_F(ResourcesTest, EachScreenHasItsTitleSectionsRowsAndNote) {
  struct Case {
    QString route, title;
    QStringList sections;
    int rows;
    QString note;
  };
  const std::vector<Case> cases = {
      {"/resources", "Financial Resources", {"LEARNING & EDUCATION", "CREDIT", "INCOME & EMPLOYMENT", "GOVERNMENT TOOLS"}, 5,
       "External links open in your browser. Coinwren does not receive any data from these sites."},
      {"/resources/government-tools", "Government Financial Tools", {"TAXES", "BENEFITS & ASSISTANCE", "STUDENT LOANS", "RETIREMENT"},
       11, "All links are official government (.gov) websites. Links open in your browser."},
      {"/resources/jobs", "Income & Job Resources", {"JOB BOARDS", "GIG & FREELANCE PLATFORMS", "SIDE INCOME IDEAS"}, 12,
       "Links open in your browser. Coinwren is not affiliated with any employer or platform listed here."},
      {"/resources/education", "Financial Education", {}, 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route.toStdString());
    QWidget* page = open(c.route);
    // An unset property also reads as an empty string, so this fails only for a page marked as a
    // placeholder.
    EXPECT_EQ(page->property(kPlaceholderProperty).toString(), "");
    EXPECT_EQ(page->findChild<QLabel*>("cwAppBarTitle")->text(), c.title);
    EXPECT_EQ(texts(page, "resourceSection"), c.sections);
    EXPECT_EQ(page->findChildren<QLabel*>("resourceTitle").size(), c.rows);
    // A screen without a note must have no note label at all, not one with empty text.
    EXPECT_EQ(texts(page, "resourceNote"), c.note.isEmpty() ? QStringList() : QStringList{c.note});
  }
  QWidget* monitoring = open("/resources/credit-monitoring");
  EXPECT_EQ(monitoring->findChildren<QWidget*>("serviceCard").size(), 4);
  EXPECT_EQ(monitoring->findChildren<QWidget*>("resourceInfoCard").size(), 2);
}

TEST_F(ResourcesTest, HubRowsPushTheirRoutesAndIdeasDoNothing) {
  QWidget* hub = open("/resources");
  click(rowTitled(hub, "Free Credit Monitoring"));
  pumpEvents();
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_NE(nav->topPage()->findChild<QWidget*>("serviceCard"), nullptr);

  // From the hub standing in a dialog, the topic opens as a full page.
  window = makeWindow(900, 900);
  nav = new AppNavigator(window.get());
  nav->resize(900, 900);
  nav->show();
  // An empty page puts the navigator at depth 1 before the dialog opens, so the depth of 2 below
  // can only come from the topic's page.
  nav->push(new QWidget);
  auto* dialogHub = new ResourcesHubScreen;
  ModalOverlay::open(nav, dialogHub, {});
  pumpEvents();
  click(rowTitled(dialogHub, "Financial Education"));
  pumpEvents();
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_EQ(nav->topPage()->findChildren<QLabel*>("resourceTitle").size(), 8);

  QWidget* jobs = open("/resources/jobs");
  click(rowTitled(jobs, "Sell unused items"));
  pumpEvents();
  EXPECT_EQ(nav->depth(), 1);
  // The launcher belongs to the fixture, so this covers the earlier clicks of this test as well.
  EXPECT_TRUE(launcher.openedLinks().empty());
}

TEST_F(ResourcesTest, ArticlesOpenAsPagesWithTheirBody) {
  QWidget* list = open("/resources/education");
  click(rowTitled(list, "Debt Payoff Strategies"));
  pumpEvents();
  QWidget* article = nav->topPage();
  EXPECT_EQ(article->findChild<QLabel*>("cwAppBarTitle")->text(), "Debt Payoff Strategies");
  const QString body = article->findChild<QTextEdit*>("articleBody")->toPlainText();
  EXPECT_TRUE(body.contains("Avalanche"));
  // The line break in front shows that the bullet starts a line of its own.
  EXPECT_TRUE(body.contains("\n- Snowball"));
}

TEST_F(ResourcesTest, CardFinderStartsEmptyAndShowsOneRecommendation) {
  // The cast is unchecked and relies on this route building a CreditCardFinderScreen.
  auto* finder = static_cast<CreditCardFinderScreen*>(open("/resources/credit-cards"));
  EXPECT_EQ(finder->selectedGoal(), std::nullopt);
  EXPECT_EQ(finder->findChild<QWidget*>("recommendationCard"), nullptr);
  finder->findChild<QRadioButton*>("goal_travel")->setChecked(true);
  pumpEvents();
  EXPECT_EQ(finder->selectedGoal(), std::optional<QString>("travel"));
  EXPECT_TRUE(finder->findChild<QLabel*>("recommendationTitle")->text().contains("Travel rewards card"));
  EXPECT_EQ(finder->findChildren<QLabel*>("recommendationFeature").size(), 4);
  finder->findChild<QRadioButton*>("goal_build_credit")->setChecked(true);
  pumpEvents();
  // The second choice has to replace the first card. Two cards here would mean the old one was
  // left standing.
  ASSERT_EQ(finder->findChildren<QWidget*>("recommendationCard").size(), 1);
  EXPECT_TRUE(finder->findChild<QLabel*>("recommendationTitle")->text().contains("Secured credit card"));
  EXPECT_EQ(finder->findChildren<QLabel*>("recommendationFeature").first()->text(), "- Reports to all 3 credit bureaus");
  // Opening the screen again must not bring back the goal chosen before.
  auto* again = static_cast<CreditCardFinderScreen*>(open("/resources/credit-cards"));
  EXPECT_EQ(again->selectedGoal(), std::nullopt);
}

TEST_F(ResourcesTest, LinksGoToTheLauncherAndARefusalIsSaid) {
  QWidget* gov = open("/resources/government-tools");
  click(rowTitled(gov, "IRS Free File"));
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks()[0], resource_links::irsFreeFile);
  EXPECT_EQ(Snackbar::current(window.get()), nullptr);

  RefusingLauncher refusing;
  // Swapped in before the screen is built, so both its construction and the click see the refusing
  // launcher.
  widgetServices().launcher = &refusing;
  QWidget* monitoring = open("/resources/credit-monitoring");
  click(monitoring->findChild<QWidget*>("serviceOpen"));
  pumpEvents();
  ASSERT_NE(Snackbar::current(window.get()), nullptr);
  EXPECT_EQ(Snackbar::current(window.get())->text(), "Could not open link");
}

// The parameter is the window width, and the base fixture supplies open() and nav.
class ResourcesGallery : public ResourcesTest, public ::testing::WithParamInterface<int> {};

TEST_P(ResourcesGallery, Screens) {
  const QString suffix = GetParam() < 700 ? "_narrow" : "_wide";
  for (const char* route : {"/resources", "/resources/education", "/resources/credit-cards", "/resources/credit-monitoring",
                            "/resources/jobs", "/resources/government-tools"}) {
    QWidget* page = open(route, GetParam());
    // Picks a goal so that the picture includes a recommendation. The cast gives null for the
    // other screens, which are left as opened.
    if (auto* finder = qobject_cast<CreditCardFinderScreen*>(page)) finder->selectGoal("cashback");
    // "/resources/credit-cards" becomes "resources_credit_cards", so at width 420 the picture is
    // named "resources_resources_credit_cards_narrow".
    QString name = QString::fromLatin1(route).mid(1).replace('/', '_').replace('-', '_');
    saveGalleryShot(window.get(), "resources_" + name + suffix);
  }
  open("/resources/education", GetParam());
  // The article is pushed over the education list, so it is pictured with a page beneath it.
  nav->push(FinancialEducationScreen::articlePage(6));
  saveGalleryShot(window.get(), "resources_article" + suffix);
}

INSTANTIATE_TEST_SUITE_P(Widths, ResourcesGallery, ::testing::Values(420, 1000));

}  // namespace
}  // namespace cw::test
