#pragma once

#include <QWidget>

class QStackedLayout;

namespace cw {

// The raw facts behind the data-folder handling, for developers: the
// folders, the stored pointer, the working file and the rule that the
// working file never lies in a custom folder. Only reads.
class LocationDebugPanel : public QWidget {
  Q_OBJECT
 public:
  struct Facts {
    QString primary, defaultDir, pointerValue, pointerSource, workingPath, primarySize;
    bool r1Violation = false;
  };

  explicit LocationDebugPanel(QWidget* parent = nullptr);

  bool loaded() const { return loaded_; }
  const Facts& facts() const { return facts_; }
  // Reads everything again ("Refresh").
  void load();
  // Whether the working file lies in a custom primary folder.
  static bool violatesR1(const QString& workingPath, const QString& primary, const QString& defaultDir);

 private:
  void rebuild();

  Facts facts_;
  bool loaded_ = false;
  QStackedLayout* stack_ = nullptr;
  QWidget* listHost_ = nullptr;
  QWidget* list_ = nullptr;
};

}  // namespace cw
