#pragma once

#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace cw {

class IconView;
class ModalOverlay;

// The error-coloured card that says the simple-mode limit is reached.
QWidget* makeWidgetLimitCard(const QString& text, QLabel** textOut = nullptr);

// Shows or hides the optional home tiles. Keeps its own copy of the hidden
// set, changed before `onToggle` is told; in simple mode the rows that
// would pass five shown tiles are disabled.
class WidgetPickerSheet : public QWidget {
  Q_OBJECT
 public:
  using OnToggle = std::function<void(const QString& id, bool show)>;

  WidgetPickerSheet(QSet<QString> hiddenIds, QString mode, OnToggle onToggle, QWidget* parent = nullptr);

  // In a dialog over the window of `context`.
  static ModalOverlay* open(QWidget* context, const QSet<QString>& hiddenIds, const QString& mode, OnToggle onToggle);

  const QSet<QString>& hidden() const { return hidden_; }
  bool atLimit() const;
  QCheckBox* checkBox(const QString& id) const;

 private:
  struct Row {
    QString id;
    QWidget* row;
    IconView* icon;
    QLabel* title;
    QCheckBox* box;
  };
  void handleToggle(const QString& id, bool ticked);
  void refresh();

  QSet<QString> hidden_;
  QString mode_;
  OnToggle onToggle_;
  QWidget* limitCard_ = nullptr;
  std::vector<Row> rows_;
};

}  // namespace cw
