
#include "shared/widgets/accessible_parts.h"
#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace cw {

// A role's card: bold title, muted summary and the section inside; the
// header folds the section away and back (it starts unfolded).
class AiProviderTile : public QFrame {
  Q_OBJECT
 public:
  AiProviderTile(const QString& title, QWidget* child, QWidget* parent = nullptr);
  void setTitle(const QString& title);
  void setSummary(const QString& summary);
  QString title() const;
  QString summary() const;
  bool isExpanded() const;
  void setExpanded(bool on);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QWidget* header_;
  QLabel* title_;
  QLabel* summary_;
  QLabel* chevron_;
  QWidget* child_;
};

// "Provider": every listed provider but the managed one.
class AiProviderDropdown : public QWidget {
  Q_OBJECT
 public:
  explicit AiProviderDropdown(std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
  void setProvider(const QString& id);
  QString provider() const;
  QComboBox* combo() const { return combo_; }

 private:
  QComboBox* combo_;
  std::function<void(const QString&)> onChanged_;
};

// The API key entry: obscured with "•" unless shown, the saved-key label
// and hint, and the key check's status line.
class AiApiKeyField : public QWidget {
  Q_OBJECT
 public:
  struct Flags {
    bool showKey = false;
    bool keySaved = false;
    bool verifying = false;
    bool verified = false;
  };
  AiApiKeyField(std::function<void()> onToggleVisibility, std::function<void(const QString&)> onChanged,
                QWidget* parent = nullptr);
  // The text is replaced only when it differs (the caret stays while typing).
  void setText(const QString& text);
  void setFlags(const Flags& flags);
  QLineEdit* edit() const { return edit_; }
  QString labelText() const;
  bool hintShown() const;
  // "Verifying API key...", "API key verified" or empty.
  QString statusText() const;
  QToolButton* eyeButton() const { return eye_; }

 private:
  QLabel* label_;
  QLineEdit* edit_;
  QToolButton* eye_;
  QLabel* hint_;
  QWidget* statusRow_;
  QWidget* spinner_;
  QLabel* statusIcon_;
  QLabel* status_;
};

// URL and port of a local model server, side by side.
class AiOllamaFields : public QWidget {
  Q_OBJECT
 public:
  explicit AiOllamaFields(std::function<void(const QString& url, const QString& port)> onChanged,
                          QWidget* parent = nullptr);
  void setAddress(const QString& url, const QString& port);
  QLineEdit* urlEdit() const { return url_; }
  QLineEdit* portEdit() const { return port_; }

 private:
  QLineEdit* url_;
  QLineEdit* port_;
};

// The public-address warning above a role's tile.
class AiWanBanner : public QFrame {
  Q_OBJECT
 public:
  explicit AiWanBanner(const QString& label, QWidget* parent = nullptr);
  QString text() const;

 private:
  QLabel* text_;
};

// The banner's line for a platform ("macos", "windows" or "linux"), naming
// the machines the local AI guide lists for it.
QString localAiInfoBannerText(const QString& platform);

// The banner that opens the local AI guide, worded for this machine's platform.
class LocalAiInfoBanner : public QFrame, public PressableSpoken {
  Q_OBJECT
 public:
  explicit LocalAiInfoBanner(QWidget* parent = nullptr);
  void spokenPress() override;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  const QWidget* spokenWidget() const override { return this; }
};

// The guide: a dialog from a window width of 700 (at most 520 wide and 88 %
// of the window high), else a page.
void openLocalAiGuide(QWidget* context);

}  // namespace cw
