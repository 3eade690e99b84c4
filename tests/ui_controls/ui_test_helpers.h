#pragma once

#include <QImage>
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <memory>

#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "support/temp_dir.h"
#include "support/text_fit_check.h"

namespace cw::test {

// The theme once per process, as the app installs it.
inline void ensureTheme() {
  static bool done = false;
  if (done) return;
  applyTheme(*qApp);
  done = true;
}

// The pixels of `w` shown on its own at that width, and at that height or
// (-1) its own: a painted widget is compared with the widgets it replaced.
inline QImage shotOf(QWidget* w, int width, int height = -1) {
  w->resize(width, height < 0 ? w->sizeHint().height() : height);
  w->show();
  pumpEvents();
  return w->grab().toImage();
}

// A shown top-level window of a given size.
inline std::unique_ptr<QWidget> makeWindow(int width, int height) {
  ensureTheme();
  auto w = std::make_unique<QWidget>();
  w->resize(width, height);
  w->show();
  pumpEvents();
  return w;
}

inline ModalOverlay* topOverlay(const QWidget* window) {
  const QList<ModalOverlay*> all = ModalOverlay::openOverlays(window);
  return all.isEmpty() ? nullptr : all.last();
}

template <typename T = QPushButton>
T* child(const QObject* parent, const char* name) {
  return parent->findChild<T*>(QString::fromLatin1(name));
}

// Saves a grab of the widget as test-output/gallery/<name>.png, for review.
inline void saveGalleryShot(QWidget* w, const QString& name) {
  pumpEvents(5);
  const QString dir = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/gallery");
  QDir().mkpath(dir);
  checkGalleryTexts(w, name);
  const QPixmap shot = w->grab();
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

inline void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// A press on the scrim, outside any surface.
inline void pressOutside(ModalOverlay* overlay) { QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(2, 2)); }

}  // namespace cw::test
