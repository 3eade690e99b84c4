#pragma once

#include <QByteArray>
#include <QFuture>
#include <QStackedLayout>
#include <QWidget>
#include <functional>
#include <vector>

#include "features/export/pdf_export_options.h"
#include "features/export/ui/components/accountability_section.h"
#include "features/export/ui/components/send_to_friend.h"

namespace cw {

class PdfSection;

// What the summary page needs from the composition root.
struct ExportScreenServices {
  SendToFriendServices send;
  // Rebuilds the notifications (raises a due reminder at once).
  std::function<void()> rescheduleAll;
  // The friend's PDF of a month; unset: buildFriendPdf on the session.
  std::function<QFuture<QByteArray>(qint64 monthStartMs)> buildPdf;
};

// "PDF Summary": the PDF section (a monthly or annual summary saved where
// the user picks) and the accountability friend's settings with send to friend.
class ExportScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ExportScreen(ExportScreenServices services, QWidget* parent = nullptr);

  bool loaded() const { return loaded_; }
  bool busy() const { return generating_ || saving_ || sending_; }
  qint64 selectedMonth() const { return selectedMonth_; }
  const std::vector<qint64>& months() const { return months_; }
  const AccountabilitySection::State& accountability() const { return state_; }
  AccountabilitySection* accountabilitySection() const { return section_; }
  PdfSection* pdfSection() const { return pdf_; }

  void saveAccountability();
  void sendToFriend();

 private:
  void load();
  void refresh();
  void generate(const PdfExportOptions& options);
  void generateAnnual(int year, const PdfExportOptions& options);
  void runPdf(QFuture<bool> job, const QString& savedText);
  void setGenerating(bool on);
  QFuture<QByteArray> buildPdfBytes() const;

  ExportScreenServices services_;
  qint64 selectedMonth_ = 0;
  std::vector<qint64> months_;
  bool generating_ = false;
  bool saving_ = false;
  bool sending_ = false;
  bool loaded_ = false;
  AccountabilitySection::State state_;

  QStackedLayout* stack_ = nullptr;
  PdfSection* pdf_ = nullptr;
  AccountabilitySection* section_ = nullptr;
};

// Makes "/export/monthly-summary" and "/settings/accountability" open the page.
void registerExportScreen(ExportScreenServices services);

}  // namespace cw
