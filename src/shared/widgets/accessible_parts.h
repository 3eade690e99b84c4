#pragma once

#include <QAccessible>
#include <QString>
#include <optional>

class QAbstractSlider;
class QLabel;
class QListView;
class QWidget;

namespace cw {

// How a widget that draws its own texts is read by a screen reader. The
// texts are put together only when a reader asks (never at a paint), so a
// painted row pays nothing for them until then.
class SpokenWidget {
 public:
  virtual ~SpokenWidget() = default;
  // What the widget shows, as one phrase ("Main Checking, $2.5K").
  virtual QString spokenName() const = 0;
  // What a reader reads after the name on request (a chart's values).
  virtual QString spokenDescription() const { return {}; }
  virtual QAccessible::Role spokenRole() const { return QAccessible::StaticText; }
  // The current entry of a list (the open page of a sidebar).
  virtual bool spokenSelected() const { return false; }
  // A choice's state (checked or not); none: no choice.
  virtual std::optional<bool> spokenChecked() const { return std::nullopt; }
  // What opens and closes what it heads (a section): open or not; none: nothing to open.
  virtual std::optional<bool> spokenExpanded() const { return std::nullopt; }
  // Whether the reader may press it, and the press.
  virtual bool spokenPressable() const { return false; }
  virtual void spokenPress() {}
};

// The texts inside `widget` that show, in reading order, joined by ", ":
// its labels' texts and its parts' names; a control that takes the focus
// inside it is read on its own and left out. The name of a card or row
// that is pressed whole.
QString childTexts(const QWidget* widget);

// A card or row pressed whole reads as a button named by what it shows.
class PressableSpoken : public SpokenWidget {
 public:
  QString spokenName() const override;
  QAccessible::Role spokenRole() const override { return QAccessible::Button; }
  bool spokenPressable() const override { return true; }

 protected:
  // The widget this is (the class that inherits both).
  virtual const QWidget* spokenWidget() const = 0;
};

// Tells a listening reader that what `widget` says changed (nothing to do
// while no reader listens).
void spokenTextChanged(QWidget* widget);
// The same for a choice checked or cleared.
void spokenCheckChanged(QWidget* widget);
// The same for a section opened or closed.
void spokenExpandChanged(QWidget* widget);

// A message shown after an action (a snack bar, a notice): read as an
// alert named by `text`; once it shows, a listening reader is told to say
// it now. Called before it shows, it only sets the role and the name, so
// the showing itself already reads as an alert's.
void announceMessage(QWidget* widget, const QString& text);

// Gives `widget` the role a reader expects where Qt's differs: a checkable
// button of a rail reads as a tab (`PageTab`, checked as selected), of a
// segmented control as a radio button; a title as a heading; a layer over
// the window as a dialog (named by its first heading unless named). Its name
// stays its accessible name, else a button's or label's text, else its
// tooltip.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// A picture that repeats what a text beside it says (a name's initials on
// an avatar): left out for a reader.
void markDecorative(QWidget* widget);

// A label in a title's face: read as a heading while it shows words, as
// plain text while it shows a figure ("$1,234.00" in the same face).
void markHeadingFace(QWidget* label);

// `label` names `field` for a reader: the label's buddy (the "labelled by"
// relation) and, where the field has no name yet, the field's name (and
// its focus proxy's).
void labelField(QLabel* label, QWidget* field);
// The same without a label on screen to point to.
void nameField(QWidget* field, const QString& name);

// Every list view is read as a list of its rows, each named by the model's
// accessible text (else its display text), its current row focused only
// while the list has the focus. A list whose captions are index widgets (the
// ledgers) is marked by this: the index widgets (a caption and its buttons)
// are read in their rows' places, which Qt's own list leaves out. Rows that
// say nothing (the end space) are not read.
void readRowsWithIndexWidgets(QListView* view);

// What a reader says for a shown text: a run of three or more stars that
// stands for a hidden figure reads "Amount hidden" ("**** · Chase" reads
// "Amount hidden · Chase"); a card number's "****1234" stays as it is.
QString spokenText(const QString& shown);
// Names `label` by spokenText of what it shows, where that differs (call
// after each text it is given).
void readMasksAsHidden(QLabel* label);

// A slider read in what it shows: its value is its position times `unit`
// (0.01: hundredths), or none while it rests unset; `shown` (what the user
// reads beside it, "0.03%", "Day 15") is its description, a "%" read as
// "percent", and "not set" while unset.
void readSliderAs(QAbstractSlider* slider, double unit, const QString& shown, bool set);

// The factory that reads the above, installed once on the application.
void installAccessibleParts();

}  // namespace cw
