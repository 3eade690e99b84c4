#pragma once

#include <QByteArray>
#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/expenses/batch_ai_parser.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

class BusySpinner;
class Clipboard;
class FormRoute;
class ImagePicker;

// What batch entry reads, sends, picks and copies with. Empty members use the
// open session's configuration, the provider service, the shared picker and
// the desktop clipboard; tests put their doubles in.
struct BatchAiServices {
  std::function<std::optional<QString>(const QString& key)> readConfig;
  std::function<QFuture<bool>()> isAssistantAvailable;
  std::function<QFuture<QString>(const QString& prompt)> callText;
  std::function<QFuture<QString>(const QByteArray& image, const QString& prompt)> callVision;
  Clipboard* clipboard = nullptr;
  ImagePicker* imagePicker = nullptr;
};
BatchAiServices& batchAiServices();

namespace batch_ai {
std::optional<QString> readConfig(const QString& key);
QFuture<bool> isAssistantAvailable();
QFuture<QString> callText(const QString& prompt);
QFuture<QString> callVision(const QByteArray& image, const QString& prompt);
Clipboard& clipboard();
ImagePicker* imagePicker();
}  // namespace batch_ai

using BatchEntriesAccepted = std::function<void(const std::vector<BatchParseEntry>&)>;

// Both sheets: a dialog from this window width, a bottom sheet below.
inline constexpr int kBatchAiSheetBreakpoint = 600;
inline constexpr int kBatchAiChatWidth = 420;
inline constexpr int kBatchAiPasteWidth = 480;
inline constexpr int kBatchAiCopiedMs = 2000;

// A typed description sent to the assistant model, its items previewed
// before they are accepted.
class BatchAiChatSheet : public QWidget {
  Q_OBJECT
 public:
  BatchAiChatSheet(QString today, bool asDialog, BatchEntriesAccepted onAccept, QWidget* parent = nullptr);

  QPlainTextEdit* input() const { return input_; }
  QPushButton* parseButton() const { return parse_; }
  bool isBusy() const { return busy_; }
  QString errorText() const { return error_.value_or(QString()); }
  const std::optional<std::vector<BatchParseEntry>>& entries() const { return entries_; }
  void parse();
  void reenter();
  void accept();

 private:
  void update();
  void rebuildPreview();

  QString today_;
  BatchEntriesAccepted onAccept_;
  bool busy_ = false;
  std::optional<QString> error_;
  std::optional<std::vector<BatchParseEntry>> entries_;
  QStackedWidget* pages_ = nullptr;
  QPlainTextEdit* input_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  QPushButton* parse_ = nullptr;
  BusySpinner* spinner_ = nullptr;
  QWidget* preview_ = nullptr;
};

// An outside chatbot's pasted answer, checked item by item.
class BatchExternalAiSheet : public QWidget {
  Q_OBJECT
 public:
  BatchExternalAiSheet(bool asDialog, BatchEntriesAccepted onAccept, QWidget* parent = nullptr);

  QPlainTextEdit* input() const { return input_; }
  QPushButton* copyPromptButton() const { return copyPrompt_; }
  const std::optional<BatchParseResult>& result() const { return result_; }
  void copyPrompt();
  void tryParse();
  void tryAgain();
  void copyCorrection();
  void accept();

 private:
  void onPasteChanged();
  void rebuild();

  BatchEntriesAccepted onAccept_;
  std::optional<BatchParseResult> result_;
  bool promptCopied_ = false;
  bool correctionCopied_ = false;
  QPlainTextEdit* input_ = nullptr;
  QPushButton* copyPrompt_ = nullptr;
  QWidget* resultBox_ = nullptr;
  QWidget* actions_ = nullptr;
  QVBoxLayout* column_ = nullptr;
};

// Open the sheets over `context`; onAccept gets a non-empty accepted list.
FormRoute* openBatchAiChatSheet(QWidget* context, const QString& today, BatchEntriesAccepted onAccept);
FormRoute* openBatchExternalAiSheet(QWidget* context, BatchEntriesAccepted onAccept);

// A preview line's amount: "+ $1200.00" (chat) or "+$1200.00" (pasted).
QString batchEntryAmountText(const BatchParseEntry& entry, bool spaced);

}  // namespace cw
