#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QImage>
#include <QWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../support/new_york_time.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"

namespace cw::test {

inline qint64 nyMs(int y, int m, int d, int h = 12) {
  return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch();
}

// The widget drawn on white, as a picture to compare pixel by pixel.
inline QImage renderedOnWhite(QWidget* w) {
  QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  w->render(&img);
  return img;
}

// Posted events and deferred deletes handled: the screen as it settles.
inline void settleScreen() {
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// `content` filling `window`, shown and settled.
inline QWidget* fill(QWidget* window, QWidget* content) {
  auto* box = new QVBoxLayout(window);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(content);
  content->show();
  settleScreen();
  return content;
}

// An unlocked session on a fresh database, the clock at noon on 15 June 2025.
class AnalyticsUiTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{nyMs(2025, 6, 15)};

  void SetUp() override {
    ASSERT_TRUE(kNewYorkTimeZone);
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("a.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
  }
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppSession::clear();
  }
  AppDatabase& db() { return AppSession::current()->database(); }
  QWidget* shownWindow(int w, int h) {
    window = makeWindow(w, h);
    return window.get();
  }
  // A shown window's column with a bare row of widgets (`reference`, still to
  // be added): a painted widget placed below it is compared with the row.
  struct ReferenceRow {
    QVBoxLayout* column;
    QWidget* reference;
    QHBoxLayout* row;
  };
  ReferenceRow referenceRow(int width, int spacing) {
    auto* col = new QVBoxLayout(shownWindow(width, 80));
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* reference = new QWidget;
    auto* row = new QHBoxLayout(reference);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return {col, reference, row};
  }
  void category(const QString& id, const QString& name) {
    db().insert(CategoriesCompanion::insert(id, name, clock.now()), InsertMode::InsertOrReplace);
  }
  void expense(const QString& id, double amount, qint64 date, const QString& cat) {
    auto e = ExpensesCompanion::insert(id, "Shop " + id, amount, date, clock.now());
    e.categoryId = cat;
    db().insert(e);
  }

  std::unique_ptr<QWidget> window;
};

}  // namespace cw::test
