#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class Clipboard;
class FinanceBuilderProvider;
class ModalOverlay;
class ParseIssueSummary;

// "Add document": a choice of images, PDFs or a pasted answer of an outside
// assistant. Picked files go to onDocumentPicked one by one in pick order;
// a file that cannot be read, is empty, too large or not of the chosen kind
// goes to onDocumentRefused with the reason instead, and is never read whole.
class AddDocumentButton : public QWidget {
  Q_OBJECT
 public:
  using DocumentPicked = std::function<void(const QByteArray& bytes, const QString& fileName, const QString& mimeType)>;
  using DocumentRefused = std::function<void(const QString& fileName, const QString& reason)>;
  using PasteJson = std::function<std::optional<QString>(const QString& text)>;
  // Images are scaled to at most this width and encoded as JPEG of this quality.
  static constexpr int kImageMaxWidth = 2048;
  static constexpr int kImageQuality = 85;
  // A picked file past this size is refused unread (25 MB).
  static constexpr qint64 kMaxDocumentBytes = 26'214'400;

  AddDocumentButton(DocumentPicked onDocumentPicked, DocumentRefused onDocumentRefused, PasteJson onPasteJson,
                    QWidget* parent = nullptr);

  // The choice dialog; the flows below run from its rows.
  ModalOverlay* pick();
  void chooseImages();
  void choosePdfs();
  ModalOverlay* showPasteDialog();

 private:
  void handOver(const QByteArray& bytes, const QString& fileName, const QString& mimeType);
  void refuse(const QString& fileName, const QString& reason);
  DocumentPicked onDocumentPicked_;
  DocumentRefused onDocumentRefused_;
  PasteJson onPasteJson_;
};

// The paste dialog's body: the copy-prompt box, the text field and
// "Paste from clipboard"; the overlay's "Process" is enabled only for a
// text that is not blank.
class PasteJsonDialog : public QWidget {
  Q_OBJECT
 public:
  explicit PasteJsonDialog(QWidget* parent = nullptr);
  QPlainTextEdit* field() const { return field_; }
  bool promptExpanded() const { return promptExpanded_; }
  void togglePrompt();
  void copyPrompt();
  void pasteFromClipboard();

 private:
  void fitField();
  QPlainTextEdit* field_ = nullptr;
  QWidget* promptBody_ = nullptr;
  QLabel* expandIcon_ = nullptr;
  bool promptExpanded_ = false;
};

// The documents of the session: their cards, the issue summary once every
// one is finished, the add button and "Review All". Reads the session anew
// on every notification; stores nothing.
class QueueStep : public QWidget {
  Q_OBJECT
 public:
  explicit QueueStep(FinanceBuilderProvider& provider, QWidget* parent = nullptr);

  FinanceBuilderProvider& provider() const { return provider_; }
  AddDocumentButton* addButton() const { return addButton_; }
  void confirmDiscard();

 private:
  void refresh();

  FinanceBuilderProvider& provider_;
  QLabel* title_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QPointer<ParseIssueSummary> summary_;
  AddDocumentButton* addButton_ = nullptr;
  QLabel* sizeNote_ = nullptr;
  QPushButton* continue_ = nullptr;
};

// Registers the queue step (copying with `clipboard`) as the host's "QueueStep".
void registerQueueStep(Clipboard* clipboard);

}  // namespace cw
