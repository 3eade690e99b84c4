#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace cw {

class FormTextInput;
class ModalOverlay;
class SwatchRow;

inline constexpr int kIncomeTypeLabelMax = 64;

struct IncomeTypeDialogResult {
  QString label;  // trimmed; may be empty after "Save"
  QString color;  // "#RRGGBB"
};

struct IncomeTypeDialogSpec {
  bool add = true;  // "Add income type" with "Add"; else "Edit type" with "Save"
  QString label;
  QString color;
  QString hint;
};

// The add and edit dialog of an income type: a label and a colour from the
// palette or the colour picker. "Add" needs a label and otherwise keeps the
// dialog open; "Save" always closes with what is there.
class IncomeTypeDialog : public QWidget {
  Q_OBJECT
 public:
  explicit IncomeTypeDialog(const IncomeTypeDialogSpec& spec, QWidget* parent = nullptr);
  FormTextInput* labelInput() const { return label_; }
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }
  QString color() const { return color_; }
  void setColor(const QString& color);

 Q_SIGNALS:
  void accepted(const IncomeTypeDialogResult& result);
  void cancelled();

 private:
  void rebuildSwatches();

  bool add_;
  QString color_;
  FormTextInput* label_;
  QWidget* swatchHolder_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};

// Opens the dialog; onResult gets the pair, or nothing for "Cancel" and any
// other way of closing it.
ModalOverlay* showIncomeTypeDialog(QWidget* context, const IncomeTypeDialogSpec& spec,
                                   std::function<void(std::optional<IncomeTypeDialogResult>)> onResult);

}  // namespace cw
