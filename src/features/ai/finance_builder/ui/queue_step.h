#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/ai/ui/picked_document.h"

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
// assistant. Each picked file is listed at once through onDocumentListed,
// which gives its id; the files are then read and checked one after another
// off the window's thread, and each one's bytes go to onDocumentPicked, or,
// for a file that cannot be read, is empty, too large or not of the chosen
// kind, the reason goes to onDocumentRefused, in pick order. A refused file
// is never read whole.
class AddDocumentButton : public QWidget {
  Q_OBJECT
 public:
  using DocumentListed = std::function<QString(const QString& fileName)>;  // empty: not listed
  using DocumentPicked = std::function<void(const QString& id, const QByteArray& bytes, const QString& mimeType)>;
  using DocumentRefused = std::function<void(const QString& id, const QString& reason)>;
  using PasteJson = std::function<std::optional<QString>(const QString& text)>;
  // Images are scaled to at most this width and encoded as JPEG of this quality.
  static constexpr int kImageMaxWidth = kPickedImageMaxWidth;
  static constexpr int kImageQuality = kPickedImageQuality;
  // A picked file past this size is refused unread (25 MB).
  static constexpr qint64 kMaxDocumentBytes = kMaxPickedDocumentBytes;

  AddDocumentButton(DocumentListed onDocumentListed, DocumentPicked onDocumentPicked,
                    DocumentRefused onDocumentRefused, PasteJson onPasteJson, QWidget* parent = nullptr);

  // The choice dialog; the flows below run from its rows.
  ModalOverlay* pick();
  void chooseImages();
  void choosePdfs();
  ModalOverlay* showPasteDialog();

 private:
  struct ReadQueue;
  void readPicked(const QStringList& paths, PickedDocumentKind kind);
  DocumentListed onDocumentListed_;
  PasteJson onPasteJson_;
  std::shared_ptr<ReadQueue> reads_;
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
