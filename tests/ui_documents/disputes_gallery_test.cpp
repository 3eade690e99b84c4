// The dispute screens at a narrow and a wide width and page 1 of a report,
// as PNGs under test-output/gallery for review.
#include <QImage>

#include "documents_fixture.h"
#include "features/disputes/ui/dispute_detail_screen.h"
#include "features/disputes/ui/dispute_pdf_builder.h"
#include "features/disputes/ui/document_bank_error_screen.h"
#include "features/disputes/ui/financial_disputes_screen.h"
#include "platform/gui/pdf_rasteriser.h"

using namespace cw;
using namespace cw::test;

namespace {

class DisputesGallery : public DocumentsTest {
 protected:
  // Stores a dispute whose closing balance follows from the discrepancy, for example 1500 - 42.1 =
  // 1457.9, then sets its status through the DAO. Only "resolved" gets a recovered amount and
  // resolution notes.
  QString addDispute(const QString& status, double discrepancy, qint64 end) {
    DisputeInput in;
    in.accountId = "acct-1";
    in.accountName = "Everyday Checking";
    in.errorType = "bank_fee";
    in.userNotes = QString("Monthly maintenance fee charged twice.");
    in.windowStartMs = nyMs(2025, 5, 1);
    in.windowEndMs = end;
    in.snapshotABalance = 1500;
    in.predictedBalance = 1500;
    in.snapshotBBalance = 1500 + discrepancy;
    in.discrepancyAmount = discrepancy;
    const QString id = DisputesDao(db()).insertDispute(in);
    DisputesDao(db()).updateStatus(id, status == "resolved" ? std::optional<double>(12) : std::nullopt,
                                   status == "resolved" ? std::optional<QString>("Refunded by the branch") : std::nullopt,
                                   status);
    return id;
  }
  void shoot(int width, const QString& name, const std::function<void()>& open) {
    // Each picture gets a fresh window, so no page from the previous one remains. The open
    // callback has to run after shown(), which creates the navigator it pushes to.
    window.reset();
    shown(width, 720);
    open();
    settle();
    saveGalleryShot(window.get(), QString("disputes_%1_%2").arg(name).arg(width));
  }
};

}  // namespace

TEST_F(DisputesGallery, Screens) {
  ImpliedBalanceResult r{1500, 1457.9, 1500, -42.1, nyMs(2025, 5, 1), nyMs(2025, 6, 1)};
  // The empty list must be taken before the loop below stores any disputes.
  for (int width : {390, 1000}) {
    shoot(width, "entry", [&] { push(new DocumentBankErrorScreen("acct-1", "Everyday Checking", r)); });
    shoot(width, "list_empty", [&] { push(new FinancialDisputesScreen); });
  }
  std::vector<std::pair<QString, QString>> ids;
  qint64 end = nyMs(2025, 6, 1);
  for (const QString status : {"open", "in-progress", "resolved", "closed"}) {
    // The closed dispute has a surplus of 25, so the list shows both directions.
    ids.push_back({status, addDispute(status, status == "closed" ? 25 : -42.1, end)});
    // One day in milliseconds. The windows end on 1 June, 31 May, 30 May and 29 May, which gives
    // the list four different dates.
    end -= 86'400'000;
  }
  for (int width : {390, 1000}) {
    shoot(width, "list", [&] { push(new FinancialDisputesScreen); });
    for (const auto& [status, id] : ids)
      shoot(width, "detail_" + status, [&, disputeId = id] { push(new DisputeDetailScreen(disputeId)); });
    shoot(width, "resolve_dialog", [&] {
      // Index 1 is the "in-progress" dispute, a status from which resolving is offered. The page
      // settles before the dialog opens over it.
      auto* d = push(new DisputeDetailScreen(ids[1].second));
      settle();
      d->showResolveDialog([](auto) {});
    });
  }
  // Index 2 is the resolved dispute, so the report has a recovered amount and resolution notes to
  // print.
  DisputeExportData data = DisputeExportData::fromRecord(*DisputesDao(db()).dispute(ids[2].second));
  const QList<QByteArray> pages = renderPdfToImagesNow(buildDisputePdf(data));
  ASSERT_FALSE(pages.isEmpty());
  const QString dir = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + "/gallery";
  // QImage::save does not create missing folders.
  QDir().mkpath(dir);
  ASSERT_TRUE(QImage::fromData(pages[0]).save(dir + "/disputes_report_page1.png"));
}
