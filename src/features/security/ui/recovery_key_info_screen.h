#pragma once

#include <QWidget>
#include <optional>

#include "features/security/ui/security_settings_services.h"

class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace cw {

// Explains the recovery key and tests a typed one against the open
// database's key, in memory. It never shows a stored key.
class RecoveryKeyInfoScreen : public QWidget {
  Q_OBJECT
 public:
  explicit RecoveryKeyInfoScreen(SecuritySettingsServices services, QWidget* parent = nullptr);

  QLineEdit* keyField() const { return field_; }
  QPushButton* verifyButton() const { return verify_; }
  QToolButton* obscureButton() const { return eye_; }
  std::optional<bool> matches() const { return matches_; }
  bool verifying() const { return verifying_; }
  // The result card's close button ("Try again").
  QToolButton* dismissButton() const;
  QPushButton* contactButton() const { return contact_; }

 private:
  void verify();
  void reset();
  void showContactInfo();
  void render();

  SecuritySettingsServices services_;
  bool obscureKey_ = true;
  bool verifying_ = false;
  std::optional<bool> matches_;

  QLineEdit* field_ = nullptr;
  QToolButton* eye_ = nullptr;
  QStackedLayout* outcome_ = nullptr;
  QPushButton* verify_ = nullptr;
  QWidget* rightCard_ = nullptr;
  QWidget* wrongCard_ = nullptr;
  QPushButton* contact_ = nullptr;
};

}  // namespace cw
