// Renders reconcile-and-pay to PNG files under test-output/gallery, narrow
// and wide: ready, empty, without a recorded balance and overdrawn.
#include <QScrollArea>
#include <QScrollBar>

#include "reconcile_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class ReconcileGalleryTest : public ReconcileTest {
 protected:
  // The billed sum is 84.20 + 420.00 - 60.00 = 444.20. One charge gets a percent and notes, so its
  // row and detail card have more to draw.
  void seedCharges() {
    addCharge(QStringLiteral("Fresh Market"), 84.20, localMs(2024, 5, 3, 10), "grocery-food");
    addCharge(QStringLiteral("Airline Tickets"), 420.00, localMs(2024, 5, 6, 8), "entertainment");
    addCharge(QStringLiteral("Hotel Refund"), -60.00, localMs(2024, 5, 9, 8));
    db().customStatement("UPDATE cc_charges SET manual_reward_percent = 1.5, notes = 'Summer trip' "
                         "WHERE merchant = 'Airline Tickets'",
                         {}, {"cc_charges"});
  }
  // The form scrolled to its end: the warnings, the button and its hints.
  static void scrollFormToEnd(CcReconcileScreen* s) {
    // Pending layout work runs first, because the scroll bar's maximum is right only once the
    // content has its size.
    pumpEvents();
    if (auto* area = s->formPanel()->findChild<QScrollArea*>())
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  }
  void shoot(const QString& name, const std::function<void(CcReconcileScreen*)>& prepare = {}) {
    // The widths lie on either side of the 720 pixel switch, so each name yields one picture per
    // layout. Events run again after prepare, so the picture shows its effects.
    for (const auto& [width, height, suffix] :
         {std::tuple{1100, 820, "wide"}, std::tuple{460, 900, "narrow"}}) {
      auto* s = open(width, height);
      if (prepare) prepare(s);
      pumpEvents();
      saveGalleryShot(window.get(), name + QLatin1Char('_') + QLatin1String(suffix));
    }
  }
};

TEST_F(ReconcileGalleryTest, Ready) {
  seedCharges();
  recordBalance(accountId, 3200);
  shoot(QStringLiteral("reconcile_ready"), [](CcReconcileScreen* s) {
    // The statement is 20.00 above the sum of 444.20. The tapped charge is the second oldest,
    // Airline Tickets. The next shot types 480.00, a difference of 35.80.
    typeInto(s->statementField(), "464.20");
    s->tapCharge(s->gate().charges[1]);
  });
  shoot(QStringLiteral("reconcile_difference"), [](CcReconcileScreen* s) {
    typeInto(s->statementField(), "480.00");
    s->setInterestAnswer(true);
  });
}

TEST_F(ReconcileGalleryTest, Empty) { shoot(QStringLiteral("reconcile_empty")); }

TEST_F(ReconcileGalleryTest, NoSnapshot) {
  seedCharges();
  shoot(QStringLiteral("reconcile_no_snapshot"), scrollFormToEnd);
}

TEST_F(ReconcileGalleryTest, Overdraft) {
  seedCharges();
  // 150 cannot cover 444.20, which leaves -294.20 and brings up the overdraft warning.
  recordBalance(accountId, 150);
  shoot(QStringLiteral("reconcile_overdraft"), scrollFormToEnd);
}

}  // namespace
