#pragma once

#include <QWidget>
#include <functional>

#include "shared/widgets/line_edit_formatting.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace cw {

class ModalOverlay;

// Shows a newly generated recovery key and closes only once the user typed
// back its last 4 characters (or, after asking to see it again, all of it).
class RecoveryKeyConfirmDialog : public QWidget {
  Q_OBJECT
 public:
  static const QString kMismatch;

  explicit RecoveryKeyConfirmDialog(QString recoveryKey, QWidget* parent = nullptr);

  // Opens it over the window of `context`; no tap outside and no Escape closes it.
  static ModalOverlay* open(QWidget* context, const QString& recoveryKey);

  bool verifying() const { return verifying_; }
  bool fullKeyRequired() const { return fullKeyRequired_; }
  QString errorText() const { return error_; }
  QLineEdit* field() const { return field_; }

 private:
  void toVerify();
  void showKeyAgain();
  void rebuildField();
  void submit();
  void render();

  QString key_;
  bool verifying_ = false;
  bool fullKeyRequired_ = false;
  QString error_;

  QLabel* title_ = nullptr;
  QStackedLayout* views_ = nullptr;
  QLabel* showHint_ = nullptr;
  QLabel* verifyText_ = nullptr;
  QWidget* fieldSlot_ = nullptr;
  QLineEdit* field_ = nullptr;
  QLabel* errorLabel_ = nullptr;
};

}  // namespace cw
