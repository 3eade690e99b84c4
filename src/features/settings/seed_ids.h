#pragma once

#include <QString>

namespace cw {

// The ids of the shared foundation rows every seed generator links to.
struct SeedIds {
  QString checkingId;
  QString savingsId;
  QString hysaId;
  QString onePayId;
  QString sapphireId;
  QString citiId;
  QString amazonCardId;
  QString discoverCardId;
  QString autoZoneCardId;
  QString onePayCardId;
  QString diningCatId;
  QString shoppingCatId;
  QString personalCareCatId;
  QString recurringTagId;
  QString workTagId;

  bool operator==(const SeedIds&) const = default;
};

}  // namespace cw
