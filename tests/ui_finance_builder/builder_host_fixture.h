#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QWidget>
#include <memory>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "shared/widgets/modal_overlay.h"
#include "support/temp_dir.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {

// A keyed session on a temporary database, on 5 March 2024, and a window for
// the builder's host page. A test wires its step and forms in `wire` and takes
// them away again in `unwire`.
class BuilderHostTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0)).toMSecsSinceEpoch()};
  std::unique_ptr<QWidget> window;

  virtual void wire() = 0;
  virtual void unwire() = 0;

  void SetUp() override {
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("b.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    wire();
  }
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    unwire();
    AppSession::clear();
  }
};

}  // namespace cw::test
