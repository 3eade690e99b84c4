#pragma once

// Checks over a built screen for texts a user cannot read whole: a label
// whose text is elided or wider than the label, a button squeezed below the
// width its text needs, and a button, check box or tab whose "&" the toolkit
// takes for a shortcut marker ("Log Paycheck & See Breakdown" shown as
// "Log Paycheck _See Breakdown"). Header-only: only the widget test programs
// include it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextStream>
#include <QToolButton>
#include <QWidget>

namespace cw::test {

// True when `text` holds an "&" that is not doubled: the toolkit hides it
// and underlines the next character.
inline bool hasShortcutMarker(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (i + 1 < text.size() && text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return true;
  }
  return false;
}

inline QString describe(const QWidget* w) {
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += u'#' + w->objectName();
  return name;
}

// Every visible button, check box, group box and tab under `root` whose text
// shows an "&" as a shortcut marker.
inline QStringList shortcutMarkerFaults(const QWidget* root) {
  QStringList faults;
  auto check = [&](const QWidget* w, const QString& text) {
    if (hasShortcutMarker(text)) faults << describe(w) + QStringLiteral(" \"") + text + u'"';
  };
  for (const QAbstractButton* b : root->findChildren<QAbstractButton*>())
    if (b->isVisibleTo(root)) check(b, b->text());
  for (const QGroupBox* g : root->findChildren<QGroupBox*>())
    if (g->isVisibleTo(root)) check(g, g->title());
  for (const QTabBar* bar : root->findChildren<QTabBar*>())
    if (bar->isVisibleTo(root))
      for (int i = 0; i < bar->count(); ++i) check(bar, bar->tabText(i));
  return faults;
}

// How many pixels of a one-line label's text a user cannot see: the label lower
// than one line of its font, or its text running past the bottom or top of
// a parent that clips it (a row lower than its contents). A scroll area's
// viewport is where the search stops: scrolled out of sight is not cut.
inline int verticalCut(const QLabel* l, const QWidget* root) {
  const QRect text = l->contentsRect();
  const int line = QFontMetrics(l->font()).height();
  int cut = std::max(0, line - text.height());
  const int top = text.center().y() - std::min(line, text.height()) / 2;
  const int bottom = top + std::min(line, text.height());
  QPoint offset;
  for (const QWidget* w = l; w && w != root; w = w->parentWidget()) {
    offset += w->pos();
    const QWidget* parent = w->parentWidget();
    if (!parent || parent->inherits("QAbstractScrollArea") ||
        (parent->parentWidget() && parent->parentWidget()->inherits("QAbstractScrollArea")))
      break;
    cut = std::max({cut, offset.y() + bottom - parent->height(), -(offset.y() + top)});
  }
  return cut;
}

// Visible one-line labels whose text does not fit their width (drawn elided
// or cut), and push buttons narrower than their text needs. An ElidedLabel
// is not listed: cut, it shows its whole text on hover.
inline QStringList clippedTextFaults(const QWidget* root) {
  QStringList faults;
  for (const QLabel* l : root->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(root) || l->wordWrap() || l->width() <= 0 || l->text().isEmpty()) continue;
    if (l->inherits("cw::ElidedLabel")) continue;
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
      continue;
    const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
    const QFontMetrics fm(l->font());
    int needed = 0;
    for (const QString& line : l->text().split(u'\n')) needed = std::max(needed, fm.horizontalAdvance(line));
    if (needed > room + 1 || l->text().endsWith(QChar(0x2026)))
      faults << describe(l) + QStringLiteral(" \"") + l->text() + QStringLiteral("\" needs %1 px, has %2").arg(needed).arg(room);
  }
  for (const QLabel* l : root->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(root) || l->text().isEmpty() || l->wordWrap() || l->text().contains(u'\n')) continue;
    if (const int cut = verticalCut(l, root); cut > 1)
      faults << describe(l) + QStringLiteral(" \"") + l->text() + QStringLiteral("\" cut vertically by %1 px").arg(cut);
  }
  for (const QPushButton* b : root->findChildren<QPushButton*>()) {
    if (!b->isVisibleTo(root) || b->text().isEmpty() || b->width() <= 0) continue;
    QString shown = b->text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    QStyleOptionButton option;
    option.initFrom(b);
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    const QSize contents(b->fontMetrics().horizontalAdvance(shown) + icon, b->fontMetrics().height());
    const int needed = b->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, b).width();
    // The style's padding is generous; a few pixels short still shows the text.
    if (needed > b->width() + 12)
      faults << describe(b) + QStringLiteral(" \"") + shown + QStringLiteral("\" needs %1 px, has %2").arg(needed).arg(b->width());
  }
  return faults;
}

// Visible labels that draw their text cut with an ellipsis (an ElidedLabel
// narrower than its text): readable whole only on hover. Where a screen has
// the room, none should be.
inline QStringList elidedTextFaults(const QWidget* root) {
  QStringList faults;
  for (const QLabel* l : root->findChildren<QLabel*>()) {
    if (!l->inherits("cw::ElidedLabel") || !l->isVisibleTo(root) || l->text().isEmpty()) continue;
    const int needed = QFontMetrics(l->font()).horizontalAdvance(l->text());
    const int room = l->contentsRect().width();
    if (needed > room)
      faults << describe(l) + QStringLiteral(" \"") + l->text() + QStringLiteral("\" shown cut: needs %1 px, has %2").arg(needed).arg(room);
  }
  return faults;
}

// Run over every gallery screen: a shortcut marker fails the test; clipped
// texts and labels drawn cut are listed in test-output/gallery/text-fit.txt
// for review.
inline void checkGalleryTexts(const QWidget* root, const QString& shotName) {
  const QStringList markers = shortcutMarkerFaults(root);
  EXPECT_TRUE(markers.isEmpty()) << shotName.toStdString() << ": " << markers.join(u'\n').toStdString();
  const QStringList clipped = clippedTextFaults(root) + elidedTextFaults(root);
  if (clipped.isEmpty()) return;
  const QString dir = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/gallery");
  QDir().mkpath(dir);
  QFile report(dir + QStringLiteral("/text-fit.txt"));
  if (!report.open(QIODevice::Append | QIODevice::Text)) return;
  QTextStream out(&report);
  for (const QString& f : clipped) out << shotName << ": " << f << '\n';
}

}  // namespace cw::test
