// A money figure is picked by a double click and copied by Ctrl+C the same
// way whether a label shows it or the widget paints it itself: the screens
// as the wiring builds them over the demo's data.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "features/settings/seed_data_service.h"
#include "shared/widgets/drawn_texts.h"
#include "shared/widgets/input_behaviour.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

struct PaintedFigure {
  const char* screen;     // registered screen it is found on
  const char* widget;     // class that paints the figure
};

// Where `w` draws its first money figure, and the figure; none when it draws none.
std::optional<std::pair<QPoint, QString>> figureDrawnBy(QWidget* w) {
  for (const DrawnText& run : drawnTexts(w)) {
    const TextSpan figure = moneyFigureIn(run.text);
    if (figure.start < 0) continue;
    const QFontMetricsF fm(run.font);
    const QString shown = run.text.mid(figure.start, figure.length);
    const qreal left = run.rect.left() + fm.horizontalAdvance(run.text.left(figure.start));
    return std::pair{QPointF(left + fm.horizontalAdvance(shown) / 2, run.rect.center().y()).toPoint(), shown};
  }
  return std::nullopt;
}

class PaintedFiguresCopy : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    ASSERT_EQ(SeedDataService::seedFullDemo(db(), [] { return true; }), std::nullopt);
    showNavigator(QStringLiteral("/dashboard"));
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
  }
  // Double click on the figure, then Ctrl+C where the focus went.
  QString copyAt(QWidget* w, const QPoint& at) {
    clipboard.setText(QString());
    // The window has the keyboard, as under a person's pointer.
    QApplication::setActiveWindow(nav.get());
    QPointer<QWidget> target(w);
    // As a double click arrives: press, release, the double click, release.
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    if (target) QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    if (!target) return QStringLiteral("(gone after the first click)");
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &twice);
    if (target) QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    pumpEvents();
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return QStringLiteral("(no focus)");
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    pumpEvents();
    return clipboard.text();
  }
};

TEST_F(PaintedFiguresCopy, APaintedFigureIsPickedAndCopiedAsALabelFigureIs) {
  // The label's way first: a plain label with a figure, on a page.
  auto* page = new QWidget;
  auto* label = new QLabel(QStringLiteral("Available now $21,144.89"), page);
  label->resize(label->sizeHint());
  nav->push(page);
  pumpEvents();
  const QFontMetrics fm(label->font());
  const QPoint onLabel(fm.horizontalAdvance(QStringLiteral("Available now $21")), label->height() / 2);
  EXPECT_EQ(copyAt(label, onLabel), QStringLiteral("$21,144.89"));
  nav->removePage(page);
  pumpEvents();

  const PaintedFigure cases[] = {
      {"AnalyticsScreen", "cw::PaintedStatTile"},        // a stat tile
      {"AnalyticsScreen", "cw::DonutChart"},             // the donut's centre, which takes the focus itself
      {"DashboardScreen", "cw::TabChips"},               // the balance chips
      {"DashboardScreen", "cw::PayRow"},                 // a Pay now row
      {"YearInReviewScreen", "cw::YearReviewGlanceCard"}, // a year review card
      {"YearInReviewScreen", "cw::YearReviewCategoryRow"},  // a category row
  };
  for (const PaintedFigure& c : cases) {
    SCOPED_TRACE(c.widget);
    QWidget* screen = AppRouter::buildScreen(QString::fromLatin1(c.screen), {});
    ASSERT_NE(screen, nullptr);
    nav->push(screen);
    QWidget* painted = nullptr;
    std::optional<std::pair<QPoint, QString>> figure;
    // The widget, or the part of it that paints (a row's painted card).
    ASSERT_TRUE(waitFor([&] {
      for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->inherits(c.widget) || !w->isVisible()) continue;
        QList<QWidget*> parts{w};
        parts << w->findChildren<QWidget*>();
        for (QWidget* part : parts)
          if (part->isVisible() && !qobject_cast<QLabel*>(part) && (figure = figureDrawnBy(part))) {
            painted = part;
            return true;
          }
      }
      return false;
    })) << "the screen shows one with a figure";
    EXPECT_EQ(copyAt(painted, figure->first), figure->second);
    // The pick shows as a selection over the figure, and goes with the focus.
    auto* picked = painted->findChild<QWidget*>(QStringLiteral("pickedFigure"));
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->geometry().contains(figure->first));
    nav->removePage(screen);
    pumpEvents();
  }

  // A single click on a figure of a tile that opens something still opens
  // it, once the double-click interval has passed without a second click.
  QWidget* home = AppRouter::buildScreen(QStringLiteral("DashboardScreen"), {});
  nav->push(home);
  QWidget* chips = nullptr;
  std::optional<std::pair<QPoint, QString>> figure;
  ASSERT_TRUE(waitFor([&] {
    for (QWidget* w : home->findChildren<QWidget*>())
      if (w->inherits("cw::TabChips") && w->isVisible() && (figure = figureDrawnBy(w))) chips = w;
    return chips != nullptr;
  }));
  QTest::mouseClick(chips, Qt::LeftButton, {}, figure->first);
  EXPECT_TRUE(ModalOverlay::openOverlays(nav.get()).isEmpty()) << "not at once: a second click may follow";
  EXPECT_TRUE(waitFor([&] { return !ModalOverlay::openOverlays(nav.get()).isEmpty(); }))
      << "the TAB tile's breakdown opens";
}

}  // namespace
}  // namespace cw::test
