#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include "support/temp_dir.h"

namespace cw::test {

// The named widget a page shows; views being replaced stay hidden until
// their deletion runs, so only a shown one counts.
template <class T = QWidget>
T* shownChild(QWidget* page, const char* name) {
  if (!page) return nullptr;
  for (T* w : page->findChildren<T*>(QLatin1String(name)))
    if (w->isVisibleTo(page)) return w;
  return nullptr;
}

// Clicks the named widget the page shows (a button by its click, anything
// else by a mouse click at its centre) and lets queued work run.
inline void tapShown(QWidget* page, const char* name) {
  QWidget* w = shownChild(page, name);
  ASSERT_NE(w, nullptr) << name;
  ASSERT_TRUE(w->isEnabled()) << name;
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->click();
  } else {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  pumpEvents();
}

}  // namespace cw::test
