// The shell at the screen scales a user sets (1.0, 1.25, 1.5, 2.0): the
// program runs again with that scale (Qt takes it only at its start) and
// every text of the rail and the page fits where it is drawn.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QProcess>
#include <QToolButton>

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

class ScaledTexts : public WiredAppTest {};

// Run in the program started again at a scale: every tab of the shell at
// 1400 x 900 device pixels.
TEST_F(ScaledTexts, ChildAtOneScale) {
  if (qEnvironmentVariableIsEmpty("CW_SCALE_CHILD")) GTEST_SKIP() << "run by TheShellFitsItsTextsAtEachScale";
  applyTheme(*qApp);
  addBankAccount(QStringLiteral("Main Checking"));
  provider().markAllStepsComplete();
  const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
  showNavigator(QStringLiteral("/dashboard"), int(1400 / scale), int(900 / scale));
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  pumpEvents();
  auto* shell = nav->findChild<AppShell*>();
  ASSERT_NE(shell, nullptr);
  QStringList faults;
  for (int tab = 0; tab < kTabCount; ++tab) {
    shell->selectTab(tab);
    pumpEvents(3);
    for (const QString& f : toolButtonCuts(nav.get()) + clippedTextFaults(nav.get()))
      faults << QStringLiteral("tab ") + QString::number(tab) + QStringLiteral(": ") + f;
  }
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
  if (!qEnvironmentVariableIsEmpty("CW_SCALE_GRAB"))
    nav->grab().save(qEnvironmentVariable("CW_SCALE_GRAB"));
}

TEST(ScaledShell, TheShellFitsItsTextsAtEachScale) {
  for (const char* scale : {"1", "1.25", "1.5", "2"}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CW_SCALE_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(scale));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
