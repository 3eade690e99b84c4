#pragma once

#include <QFrame>
#include <QVariant>
#include <functional>
#include <optional>

#include "shared/widgets/accessible_parts.h"

class QLabel;
class QVBoxLayout;

namespace cw {

class ModalOverlay;

// The account, card and category pickers: a dialog from this window width.
inline constexpr int kPickerDialogBreakpoint = 700;
inline constexpr int kPickerDialogMaxWidth = 400;

// A modal dialog `dialogMinWidth` to `dialogWidth` wide from a window width of
// `breakpoint`, else a bottom sheet that takes the height it needs.
// onClosed gets the result the content finished the overlay with (invalid
// when dismissed), once and only while `context` exists.
ModalOverlay* openPickerAdaptive(QWidget* context, QWidget* content, std::function<void(const QVariant&)> onClosed,
                                 int breakpoint = kPickerDialogBreakpoint, int dialogWidth = kPickerDialogMaxWidth,
                                 int dialogMinWidth = 280);

// An id result of a picker: a text, or nothing when dismissed.
std::optional<QString> pickedId(const QVariant& result);

// The top of a chooser: as a dialog the form-dialog header; as a bottom sheet
// a drag handle, the bold title and a divider.
void addSheetHeader(QVBoxLayout* column, const QString& title, bool asDialog);

// A whole-row tap target for lists in pickers and sheets.
class ClickableRow : public QFrame, public PressableSpoken {
  Q_OBJECT
 public:
  explicit ClickableRow(QWidget* parent = nullptr);
  void spokenPress() override { Q_EMIT clicked(); }

 Q_SIGNALS:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  const QWidget* spokenWidget() const override { return this; }
};

// One list row: leading widget, title, optional subtitle, a check mark when
// selected.
ClickableRow* makePickerRow(QWidget* leading, const QString& title, const QString& subtitle, bool selected);

// The body of a picker sheet: a title row (with an optional trailing
// widget), a divider and a list at most half the screen tall that scrolls.
// Rows go into list().
class PickerSheetFrame : public QWidget {
  Q_OBJECT
 public:
  explicit PickerSheetFrame(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
  QVBoxLayout* list() const { return list_; }
  // Closes the enclosing overlay with a result.
  void finish(const QVariant& result);

 private:
  QVBoxLayout* list_;
};

}  // namespace cw
