// The shell at the screen scales a user sets (1.0, 1.25, 1.5, 2.0) on a 1400
// by 900 screen: the program runs again with that scale (Qt takes it only at
// its start), its window opens as main opens it, and every text of the rail,
// the bars and the page fits where it is drawn.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <algorithm>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QScreen>
#include <QToolButton>

#include "app/coinwren_app.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/theme.h"
#include "support/text_fit_check.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// A tool button's text under its icon: the height its font needs below the
// icon, and the width of its text, against what it was given.
QStringList toolButtonCuts(const QWidget* root) {
  QStringList out;
  for (QToolButton* b : root->findChildren<QToolButton*>()) {
    if (!b->isVisibleTo(root->window()) || b->text().isEmpty() || b->toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
      continue;
    const QFontMetricsF fm(b->font());
    const qreal needed = b->iconSize().height() + fm.height();
    if (b->height() < needed || b->width() < fm.horizontalAdvance(b->text()))
      out << describe(b) + u' ' + b->text() + QStringLiteral(" needs ") + QString::number(needed) + u' ' +
                 QString::number(fm.horizontalAdvance(b->text())) + QStringLiteral(" has ") +
                 QString::number(b->width()) + u'x' + QString::number(b->height());
    if (b->height() < b->sizeHint().height())
      out << describe(b) + u' ' + b->text() + QStringLiteral(" squeezed below its size: ") +
                 QString::number(b->height()) + QStringLiteral(" < ") + QString::number(b->sizeHint().height());
  }
  return out;
}

// Visible widgets drawn past an edge of their parent, which cuts them there
// (a layout gave the parent less than it was made for). What a scroll area
// holds is moved into view, never cut.
QStringList cutByParent(const QWidget* root) {
  QStringList out;
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->isWindow() || w->size().isEmpty()) continue;
    const QWidget* parent = w->parentWidget();
    if (parent->inherits("QAbstractScrollArea") ||
        (parent->parentWidget() && parent->parentWidget()->inherits("QAbstractScrollArea")))
      continue;
    const QRect g = w->geometry();
    const int cut = std::max({g.bottom() + 1 - parent->height(), g.right() + 1 - parent->width(), -g.top(), -g.left()});
    if (cut > 1)
      out << describe(w) + QStringLiteral(" in ") + describe(parent) + QStringLiteral(" cut by %1 px").arg(cut);
  }
  return out;
}

class ScaledTexts : public WiredAppTest {};

// Run in the program started again at a scale: every tab of the shell in
// a window of the size main opens on the screen.
TEST_F(ScaledTexts, ChildAtOneScale) {
  if (qEnvironmentVariableIsEmpty("CW_SCALE_CHILD")) GTEST_SKIP() << "run by TheShellFitsItsTextsAtEachScale";
  applyTheme(*qApp);
  provider().markAllStepsComplete();
  const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
  ASSERT_NEAR(QGuiApplication::primaryScreen()->devicePixelRatio(), scale, 0.01);
  QSize opened;
  QSize least;
  {
    CoinwrenApp window({provider(), wiring->bootstrap(), [] {}});
    window.showOnScreen();
    pumpEvents();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << "at " << scale << " the window " << window.frameGeometry().width() << "x"
        << window.frameGeometry().height() << " passes the screen's " << available.width() << "x" << available.height();
    opened = window.size();
    least = window.minimumSize();
  }
  // Held to the window's least size, as the window holds it: a navigator of
  // its own would grow to what its pages ask for.
  nav = std::make_unique<AppNavigator>();
  nav->setMinimumSize(least);
  nav->resize(opened);
  nav->pushNamed(QStringLiteral("/dashboard"));
  nav->show();
  // The beta notice comes a turn after the shell shows; put away, as a user would.
  waitFor([&] { return !ModalOverlay::openOverlays(nav.get()).isEmpty(); }, 3000);
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  pumpEvents();
  auto* shell = nav->findChild<AppShell*>();
  ASSERT_NE(shell, nullptr);
  QStringList faults;
  // A newcomer's tabs (their empty states), then the same with an account.
  auto walkTabs = [&](const QString& profile) {
    for (int tab = 0; tab < kTabCount; ++tab) {
      shell->selectTab(tab);
      pumpEvents(3);
      // A tile built as it scrolls into view is laid out a few turns later:
      // a cut that stays is one the user sees.
      QStringList cuts;
      waitFor([&] {
        cuts = toolButtonCuts(nav.get()) + clippedTextFaults(nav.get()) + cutByParent(nav.get());
        return cuts.isEmpty();
      }, 2000);
      for (const QString& f : cuts)
        faults << profile + QStringLiteral(", tab ") + QString::number(tab) + QStringLiteral(": ") + f;
      // Home's end comes out from under the floating "+": scrolled to its
      // end (and the tiles, which scroll of their own, to theirs), no text,
      // control or tile of it is under the button.
      if (auto* fab = shell->findChild<QWidget*>(QStringLiteral("shell_fab")); tab == kTabHome && fab && fab->isVisible()) {
        QWidget* home = shell->tabPage(kTabHome);
        QList<QAbstractScrollArea*> areas = home->findChildren<QAbstractScrollArea*>();
        const QList<QAbstractScrollArea*> lists = areas;
        for (QWidget* up = home->parentWidget(); up; up = up->parentWidget())
          if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) areas << area;
        for (QAbstractScrollArea* area : areas) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        pumpEvents();
        const QRect under(fab->mapTo(nav.get(), QPoint(0, 0)), fab->size());
        for (QWidget* w : home->findChildren<QWidget*>()) {
          const bool tile = w->inherits("cw::CardFrame") &&
                            std::any_of(lists.begin(), lists.end(), [w](QAbstractScrollArea* a) { return a->isAncestorOf(w); });
          if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || tile)) continue;
          // What shows of it, inside the scroll areas around it.
          const QRect shown = w->visibleRegion().boundingRect();
          if (!shown.isEmpty() && QRect(w->mapTo(nav.get(), shown.topLeft()), shown.size()).intersects(under))
            faults << profile + QStringLiteral(", Home: the floating + covers ") + describe(w);
        }
      }
      // CW_SCALE_GRAB=folder keeps what each tab showed, to look at.
      if (const QString folder = qEnvironmentVariable("CW_SCALE_GRAB"); !folder.isEmpty())
        nav->grab().save(QStringLiteral("%1/%2-%3-tab%4.png").arg(folder).arg(scale).arg(profile.left(2)).arg(tab));
    }
  };
  walkTabs(QStringLiteral("no account"));
  addBankAccount(QStringLiteral("Main Checking"));
  pumpEvents(3);
  walkTabs(QStringLiteral("one account"));
  // Where a reader is told each rail tab stands: where it is drawn, in the
  // window's device-independent pixels (the scale is the platform's to apply).
  for (QToolButton* b : nav->findChild<QWidget*>(QStringLiteral("navigationRail"))->findChildren<QToolButton*>()) {
    if (!b->isVisible()) continue;  // at 2.0 the window is narrow: a bottom bar, no rail
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(b);
    const QRect drawn(b->mapToGlobal(QPoint(0, 0)), b->size());
    if (read->rect() != drawn)
      faults << QStringLiteral("%1 read at %2,%3 %4x%5, drawn at %6,%7")
                    .arg(b->text())
                    .arg(read->rect().x())
                    .arg(read->rect().y())
                    .arg(read->rect().width())
                    .arg(read->rect().height())
                    .arg(drawn.x())
                    .arg(drawn.y());
  }
  faults.removeDuplicates();
  EXPECT_TRUE(faults.isEmpty()) << "at " << scale << ":\n" << faults.join("\n").toStdString();
}

TEST(ScaledShell, TheShellFitsItsTextsAtEachScale) {
  for (const char* scale : {"1", "1.25", "1.5", "2"}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CW_SCALE_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(scale));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=" COINWREN_TEST_DATA_DIR "/screens/offscreen_1400x900.json"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ScaledTexts.ChildAtOneScale"), QStringLiteral("--gtest_brief=1")});
    ASSERT_TRUE(child.waitForFinished(120000)) << scale;
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << "at scale " << scale << ":\n" << out.right(3000).toStdString();
  }
}

}  // namespace
}  // namespace cw::test
