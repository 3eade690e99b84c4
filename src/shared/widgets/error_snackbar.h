#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace cw {

// A floating message at the bottom of the window that goes away by itself.
// One per window: a new one replaces the one showing.
class Snackbar : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kDefaultDurationMs = 4000;
  static Snackbar* show(QWidget* context, const QString& text, int durationMs = kDefaultDurationMs);
  // The snack bar showing over the window, if any.
  static Snackbar* current(const QWidget* window);
  QString text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  Snackbar(QWidget* window, const QString& text);
  void place();
  QLabel* label_;
};

void showSnackbar(QWidget* context, const QString& text);
// Said after the recovery key was copied.
void showSuccessSnackbar(QWidget* context);

}  // namespace cw
