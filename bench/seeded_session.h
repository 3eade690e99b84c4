// The app session over the ten-year seed, for the programs that build
// screens: opened once, themed, and never closing the seed's database.
#pragma once

#include <QApplication>
#include <memory>

#include "core/app_session.h"
#include "core/database/daos/balance_dao.h"
#include "core/security/secure_bytes.h"
#include "insights_seed.h"
#include "shared/widgets/theme.h"

namespace cw::bench {

// True when this call opened the session.
inline bool ensureSeededSession() {
  if (AppSession::current()) return false;
  std::shared_ptr<AppDatabase> db(seeded().db.get(), [](AppDatabase*) {});
  AppSession::initialize(db, std::make_shared<SecureBytes>(QByteArray(32, 0x42)));
  // The program's unlock reads the balances' rows on its worker before the
  // first screen (bench_insights' BM_BalancePreloadOnTheUnlockWorker): here
  // the seed's open file reads them once, untimed.
  db->dao<BalanceDao>().trueAvailableBalance();
  applyTheme(*qApp);
  return true;
}

}  // namespace cw::bench
