#pragma once

#include <QVariant>
#include <QWidget>
#include <vector>

class QLabel;

namespace cw {

class ChipButton;
class FlowLayout;
class ModalOverlay;

struct ChipOption {
  QVariant value;
  QString label;
};

// Picks one value from a short row of chips, with "Browse all" for the
// rest. An invalid QVariant stands for "none".
class ChipOptionPicker : public QWidget {
  Q_OBJECT
 public:
  ChipOptionPicker(const QString& label, std::vector<ChipOption> quickOptions, std::vector<ChipOption> allOptions,
                   bool allowNone = false, bool showBrowse = true, const QString& noneLabel = QStringLiteral("None"),
                   QWidget* parent = nullptr);

  void setSelected(const QVariant& value);
  QVariant selected() const { return selected_; }
  // The value chips, in order (the browse chip is not among them).
  const std::vector<ChipButton*>& chips() const { return chips_; }
  ChipButton* browseChip() const { return browse_; }
  ModalOverlay* openBrowse();

 Q_SIGNALS:
  void changed(const QVariant& value);

 private:
  void rebuild();
  // The values of the chips a rebuild would show, in order.
  std::vector<QVariant> shownOptions() const;
  void tap(const QVariant& value);

  QString label_;
  std::vector<ChipOption> quick_;
  std::vector<ChipOption> all_;
  bool allowNone_;
  bool showBrowse_;
  QString noneLabel_;
  QVariant selected_;
  FlowLayout* flow_;
  std::vector<ChipButton*> chips_;
  std::vector<QVariant> shownValues_;  // of chips_, in order
  ChipButton* browse_ = nullptr;
};

}  // namespace cw
