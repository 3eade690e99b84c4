#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace cw {

class IconBusyButton;
class RevealPasswordField;
class SegmentedButton;

// The accountability friend's settings: the monthly reminder switch, its
// day, the friend's address, the send format (with the friend's password
// for backups), send to friend and the save button. The page keeps the
// state; the section shows what it is given and reports what is pressed.
class AccountabilitySection : public QWidget {
  Q_OBJECT
 public:
  struct State {
    bool enabled = false;
    int day = 1;
    QString format = QStringLiteral("pdf");
    bool showPassword = false;
    bool busy = false;
    bool saving = false;
    bool sending = false;
  };
  struct Callbacks {
    std::function<void(bool)> onEnabledChanged;
    std::function<void(int)> onDayChanged;
    std::function<void(const QString&)> onFormatChanged;
    std::function<void(bool)> onShowPasswordChanged;
    std::function<void()> onSave;
    std::function<void()> onSendToFriend;
  };

  explicit AccountabilitySection(Callbacks callbacks, QWidget* parent = nullptr);

  void setState(const State& state);
  const State& state() const { return state_; }
  // The two text fields the page reads and fills.
  QLineEdit* emailField() const { return email_; }
  QLineEdit* passwordField() const;

 private:
  Callbacks callbacks_;
  State state_;
  QCheckBox* switch_;
  QWidget* details_;
  QLabel* dayText_;
  QLabel* dayValue_;
  QToolButton* minus_;
  QToolButton* plus_;
  QLineEdit* email_;
  SegmentedButton* formats_;
  QLabel* note_;
  RevealPasswordField* password_;
  IconBusyButton* send_;
  QPushButton* save_;
};

}  // namespace cw
