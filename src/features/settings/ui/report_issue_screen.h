#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/diagnostics/issue_report_service.h"
#include "core/diagnostics/log_buffer.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace cw {

class BusySpinner;
class ImagePicker;
class Preferences;

// What the report form sends with; the composition root fills it.
struct ReportIssueServices {
  using Upload = std::function<QFuture<ReportResult>(const QString& reportFile, const QString& description,
                                                      const QStringList& screenshots, const QString& title)>;
  Upload upload;
  // Writes the report file (device details and the redacted log) and returns its path.
  std::function<QString()> buildReport;
  // Where the sending counts live.
  Preferences* preferences = nullptr;
  // The log lines the report carries; none: the app's log ring.
  std::function<std::vector<LogEntry>()> logSnapshot;
  // None: the app's image picker.
  ImagePicker* picker = nullptr;
};

ReportIssueServices& reportIssueServices();
// Makes the hub's "Report an Issue" row open this form.
void registerReportIssueScreen(ReportIssueServices services);

// The bug report form: a title, a description, up to three screenshots and
// the redacted log, within the daily and weekly sending limits.
class ReportIssueScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxScreenshots = 3;
  static constexpr int kSentSnackMs = 6000;
  static constexpr int kImageQuality = 85;
  static constexpr int kImageMaxWidth = 1920;
  static constexpr int kDescriptionLines = 5;
  static inline const QString kEndpointText =
      QStringLiteral("Could not reach the report endpoint. Check your connection and try again.");
  static inline const QString kSendFailedText = QStringLiteral("Send failed. Please try again.");

  explicit ReportIssueScreen(QWidget* parent = nullptr);
  ~ReportIssueScreen() override;

  bool canSubmit() const;
  void pickScreenshot();
  // Keeps the picked image's bytes in a private temporary file.
  void addScreenshot(const QByteArray& bytes);
  void removeScreenshot(int index);
  void send();

  // The send error a failed upload shows; logs the failure.
  static QString failureText(const std::exception_ptr& error);

  const std::optional<QString>& limitMessage() const { return limit_; }
  const std::optional<QString>& sendError() const { return sendError_; }
  bool isSending() const { return sending_; }
  int screenshotCount() const;

 private:
  struct TempFiles;
  void refresh();
  void rebuildStrip();
  void finishSend(const std::optional<ReportResult>& sent, const QString& failure);

  QLineEdit* title_;
  QLabel* titleCounter_;
  QLabel* titleError_;
  QPlainTextEdit* description_;
  QLabel* descriptionCounter_;
  QScrollArea* stripArea_;
  QHBoxLayout* strip_;
  QPushButton* attach_;
  QLabel* message_;
  QPushButton* send_;
  BusySpinner* spinner_;
  QPushButton* cancel_;

  std::shared_ptr<TempFiles> shots_;
  std::vector<QByteArray> images_;
  bool sending_ = false;
  bool titleTouched_ = false;
  std::optional<QString> limit_;
  std::optional<QString> sendError_;
};

}  // namespace cw
