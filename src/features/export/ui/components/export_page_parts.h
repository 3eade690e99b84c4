#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

class QAction;
class QLineEdit;
class QVBoxLayout;

namespace cw {

class BusySpinner;

// The icon-and-title row that opens each section of the backup and summary pages.
QWidget* makeExportSectionTitle(MaterialIcon icon, const QString& title);

// The page column: scrolling, at most 600 px wide and centred in `host`.
QVBoxLayout* addCentredExportColumn(QWidget* host);

// An outlined text field with an eye at its end that shows or hides what is
// typed (an open eye while hidden, a crossed eye while shown).
class RevealPasswordField : public QWidget {
  Q_OBJECT
 public:
  explicit RevealPasswordField(const QString& label, const QString& helper = {}, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QString text() const;
  bool shown() const { return shown_; }
  void setShown(bool shown);

 Q_SIGNALS:
  // The eye was pressed; carries the state asked for.
  void showRequested(bool shown);

 private:
  QLineEdit* edit_;
  QAction* eye_;
  bool shown_ = false;
};

// A button whose icon gives way to a small spinner while its work runs.
class IconBusyButton : public QPushButton {
  Q_OBJECT
 public:
  IconBusyButton(MaterialIcon icon, const QString& text, ButtonVariant variant, QWidget* parent = nullptr);
  // `busyText`, when given, replaces the label while busy.
  void setBusy(bool busy, const QString& busyText = {});
  bool busy() const { return busy_; }
  void setIdleText(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void placeSpinner();
  QIcon icon_;
  QString idleText_;
  bool busy_ = false;
  BusySpinner* spinner_;
};

}  // namespace cw
