#pragma once

#include <QColor>
#include <QString>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

class QMargins;
class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;
class QPushButton;
class QMouseEvent;

namespace cw {

class Clipboard;
class FinanceBuilderProvider;

// What the queue and duplicate review screens copy with; the program sets
// the desktop clipboard, tests an in-memory one.
struct BuilderDocumentServices {
  Clipboard* clipboard = nullptr;
};
BuilderDocumentServices& builderDocumentServices();
Clipboard& builderClipboard();

namespace builder_docs {

// Glyphs the shared icon set does not name.
inline constexpr auto kPhotoLibraryIcon = static_cast<MaterialIcon>(0xe413);
inline constexpr auto kPictureAsPdfIcon = static_cast<MaterialIcon>(0xe415);
inline constexpr auto kDataObjectIcon = static_cast<MaterialIcon>(0xead3);
inline constexpr auto kContentPasteIcon = static_cast<MaterialIcon>(0xe14f);
inline constexpr auto kCodeIcon = static_cast<MaterialIcon>(0xe86f);
inline constexpr auto kAddPhotoIcon = static_cast<MaterialIcon>(0xe43e);
inline constexpr auto kStorageIcon = static_cast<MaterialIcon>(0xe1db);
inline constexpr auto kUploadFileIcon = static_cast<MaterialIcon>(0xe9fc);
inline constexpr auto kWarningAmberIcon = static_cast<MaterialIcon>(0xf083);
inline constexpr auto kErrorIcon = static_cast<MaterialIcon>(0xe000);

// A row that runs `onTap` when pressed anywhere on it; its children take no
// presses of their own.
class TapArea : public QWidget {
 public:
  explicit TapArea(std::function<void()> onTap, QWidget* parent = nullptr);
  // Call once the children are in.
  void passThroughChildren();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
};

// A wrapped plain-text label of at most `maxLines` lines; the last shown
// line ends in an ellipsis when the text goes on.
class ClampedLabel : public QLabel {
 public:
  ClampedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int maxLines_;
};

// How long a copy button says "Copied!"; tests shorten it.
int& copiedFeedbackMs();

// The title bar of a step: a leading close button ("Discard session") and
// the title. The title label is named "builderStepTitle".
QWidget* makeStepBar(QLabel*& title, std::function<void()> onClose);

// "Discard session?"; on "Discard", while `screen` is shown, the session is
// discarded and the finance builder's route closed.
void confirmDiscard(QWidget* screen, FinanceBuilderProvider& provider);

// A label that shows its text as written, never as markup: file names, model
// output and issue texts come from outside.
QLabel* plainLabel(const QString& text, TextRole role, bool muted = false, bool wrap = false);

// The rounded 11-point semibold chip of the issue counts.
QLabel* makeCountChip(const QString& text, const QColor& background, const QColor& ink);

// A content column at most `maxWidth` wide, centred in its row.
QWidget* centredColumn(QWidget* column, int maxWidth);

// A frameless scroll area over a column (`column` is set to its layout, its
// rows `spacing` apart) padded by `padding`, centred at most `maxWidth` wide
// when that is above 0, with free space below.
QScrollArea* makeScrollingColumn(QVBoxLayout*& column, const QMargins& padding, int spacing, int maxWidth = 0);

// Puts `text` on the clipboard; the button then reads "Copied!" with a check
// for a while (only while it exists), `copiedLook` and `idleLook` styling it.
void copyWithCheck(QPushButton* button, const QString& text, std::function<void(QPushButton*)> copiedLook,
                   std::function<void(QPushButton*)> idleLook);

// "1 error", "2 errors": the count and the noun, plural unless 1.
QString countOf(int n, const QString& noun);

// The "Include anyway" switch of an error, at the row's end; `onToggle`
// runs at each change.
QHBoxLayout* includeAnywayRow(bool checked, QObject* context, std::function<void()> onToggle);

}  // namespace builder_docs

}  // namespace cw
