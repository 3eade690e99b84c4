#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"

class QLabel;
class QStackedLayout;

namespace cw {

class BusySpinner;
class IconView;

// The primary forward button of a step: label and a forward arrow, or a
// progress ring while loading (and disabled then).
class OnboardingContinueButton : public QPushButton {
  Q_OBJECT
 public:
  explicit OnboardingContinueButton(const QString& label, QWidget* parent = nullptr);
  void setLoading(bool loading);
  bool isLoading() const { return loading_; }
  // Enabled when not loading and allowed.
  void setAllowed(bool allowed);

 private:
  void refresh();
  QString label_;
  bool loading_ = false;
  bool allowed_ = true;
  BusySpinner* spinner_;
};

// "Skip for now", disabled while loading.
class OnboardingSkipButton : public QPushButton {
  Q_OBJECT
 public:
  explicit OnboardingSkipButton(QWidget* parent = nullptr);
  void setLoading(bool loading) { setEnabled(!loading); }
};

// A selectable choice card: icon, title over subtitle, a check when selected.
class OnboardingOptionCard : public CardFrame {
  Q_OBJECT
 public:
  OnboardingOptionCard(const QString& title, const QString& subtitle, MaterialIcon icon, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  QString title() const;
  // One of the step's choices: a radio button to a reader, checked when chosen.
  QAccessible::Role spokenRole() const override { return QAccessible::RadioButton; }
  std::optional<bool> spokenChecked() const override { return selected_; }

 private:
  bool selected_ = false;
  IconView* icon_;
  IconView* check_;
  QLabel* title_;
};

// A switch row: icon, title over subtitle, and the toggle at its end.
class OnboardingSwitchRow : public CardFrame {
  Q_OBJECT
 public:
  OnboardingSwitchRow(const QString& title, MaterialIcon icon, QWidget* parent = nullptr);
  QAbstractButton* toggle() const { return toggle_; }
  void setSubtitle(const QString& text);
  QString subtitle() const;

 private:
  QAbstractButton* toggle_;
  QLabel* subtitle_;
};

}  // namespace cw
