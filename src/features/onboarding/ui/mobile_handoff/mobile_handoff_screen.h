#pragma once

#include <QWidget>

class QLabel;

namespace cw {

class CardFrame;

// Brings existing data onto this machine: a synced folder that already holds
// the bundle, or the restore screen.
class MobileHandoffScreen : public QWidget {
  Q_OBJECT
 public:
  static const QString kNoBundle;
  static const QString kNotABundle;
  explicit MobileHandoffScreen(QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  QString errorText() const { return error_; }
  void pickFolder();
  // Whether the file starts like a zip archive (an unreadable one does not).

 private:
  void useFolder(const QString& folder);
  void setBusy(bool busy);
  void setError(const QString& text);

  bool busy_ = false;
  QString error_;
  CardFrame* pickCard_ = nullptr;
  CardFrame* importCard_ = nullptr;
  QWidget* pickChevron_ = nullptr;
  QWidget* pickSpinner_ = nullptr;
  QLabel* errorLabel_ = nullptr;
};

}  // namespace cw
