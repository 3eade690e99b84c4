// The app session over the ten-year seed, for the programs that build
// screens: opened once, themed, and never closing the seed's database.
#pragma once

#include <QApplication>
#include <memory>

#include "core/app_session.h"
#include "core/security/secure_bytes.h"
#include "insights_seed.h"
#include "shared/widgets/theme.h"

namespace cw::bench {

// True when this call opened the session.
inline bool ensureSeededSession() {
  if (AppSession::current()) return false;
  std::shared_ptr<AppDatabase> db(seeded().db.get(), [](AppDatabase*) {});
  AppSession::initialize(db, std::make_shared<SecureBytes>(QByteArray(32, 0x42)));
  applyTheme(*qApp);
  return true;
}

}  // namespace cw::bench
