#pragma once

#include <QFrame>
#include <QString>
#include <functional>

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
// Runs `action`; a thrown error is logged under `what` and said as
// "<what>: <message>" in a snack bar over `context` (when it still exists),
// so a failed write does not end the app. True when `action` finished.
bool runReportingErrors(QWidget* context, const QString& what, const std::function<void()>& action);
// The same, logged under `logContext` (nothing is logged when it is empty)
// while the snack bar says "<what>: <message>".
bool runReportingErrors(QWidget* context, const QString& logContext, const QString& what,
                        const std::function<void()>& action);
// Said after the recovery key was copied.
void showSuccessSnackbar(QWidget* context);

}  // namespace cw
