#pragma once

#include <QMargins>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace cw {

class BusySpinner;

// Title, free space and a compact close button, with a divider below. The
// close button calls onClose, or closes the enclosing form frame without one.
class FormDialogHeader : public QWidget {
  Q_OBJECT
 public:
  explicit FormDialogHeader(const QString& title, std::function<void()> onClose = {}, QWidget* parent = nullptr);
  QString title() const;
  void setTitle(const QString& title);
  // Controls before the title (a back arrow) and between it and the close button.
  void addLeading(QWidget* w);
  void addAction(QWidget* w);

 private:
  QHBoxLayout* row() const;
  QLabel* title_;
  std::function<void()> onClose_;
};

// Header, a scrolling body, a divider and the row of action buttons.
class FormDialogShell : public QWidget {
  Q_OBJECT
 public:
  FormDialogShell(const QString& title, QWidget* body, QWidget* actions,
                  const QMargins& bodyPadding = QMargins(24, 16, 24, 16), QWidget* parent = nullptr);
  QSize sizeHint() const override;

 private:
  FormDialogHeader* header_;
  QWidget* body_;
  QWidget* actions_;
  QMargins padding_;
};

// Frame of forms that can hand their current values to a caller instead of
// saving (the account and card forms of the builder and onboarding).
struct FormShellOptions {
  std::function<bool()> handedOver;   // has the hand-over happened already
  bool asDialog = false;
  std::function<void()> onHandOver;   // passes the current values on
  QWidget* body = nullptr;
  bool popWatch = false;              // page: every completed pop hands over
  std::function<void()> onClose;      // dialog header's close
  std::function<void()> onSave;       // page: a "Save" action when given
  bool saving = false;
  QString title;
  bool centerTitle = true;
  bool scrollableBody = true;
};

class FormScreenShell : public QWidget {
  Q_OBJECT
 public:
  explicit FormScreenShell(const FormShellOptions& options, QWidget* parent = nullptr);
  // While saving, Save is disabled and shows a small spinner.
  void setSaving(bool saving);
  bool isSaving() const { return saving_; }
  QPushButton* saveButton() const { return save_; }
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void handOverOnce();

  FormShellOptions options_;
  bool saving_ = false;
  bool watching_ = false;
  QPushButton* save_ = nullptr;
  BusySpinner* spinner_ = nullptr;
  QWidget* header_ = nullptr;
};

FormScreenShell* buildFormShell(const FormShellOptions& options);

// A frameless, vertically scrolling area around `body`.
QScrollArea* makeScrollArea(QWidget* body);

}  // namespace cw
