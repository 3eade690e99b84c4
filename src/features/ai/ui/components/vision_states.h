#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

namespace cw {

class ModalOverlay;

// The spinner over "Analyzing image...".
class VisionLoadingBody : public QWidget {
  Q_OBJECT
 public:
  explicit VisionLoadingBody(QWidget* parent = nullptr);
};

// A failed request chain: the message and "Try Again".
class VisionErrorBody : public QWidget {
  Q_OBJECT
 public:
  // `onSettings`, when given: "Configure AI" beside "Try Again" (a model server that did not answer).
  VisionErrorBody(const QString& message, std::function<void()> onRetry, std::function<void()> onSettings = {},
                  QWidget* parent = nullptr);
};

// "Save N confirmed record(s)" across the bottom; disabled at 0.
class VisionSaveBar : public QWidget {
  Q_OBJECT
 public:
  VisionSaveBar(int count, std::function<void()> onSave, QWidget* parent = nullptr);
  QPushButton* button() const { return button_; }
  static QString labelFor(int count);

 private:
  QPushButton* button_;
};

// Offers "Enter Manually" or "Try Again"; an outside tap does not close it.
// Each button closes the dialog first, then runs its action.
ModalOverlay* showVisionRetryDialog(QWidget* context, std::function<void()> onManual, std::function<void()> onRetry);

}  // namespace cw
