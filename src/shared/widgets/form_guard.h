#pragma once

#include <functional>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace cw {

// A form whose typed input is asked about before it is thrown away: its
// state is taken at the user's first key or press inside it, and input
// differs when that state has changed since. Enter inside it presses its
// default button; Escape presses its dismiss control (or closes it).
void watchUnsavedInput(QWidget* form);
// The watched form holding `inside`, or null.
QWidget* watchedFormOf(const QWidget* inside);
bool hasUnsavedInput(const QWidget* form);
// The form's closing hands its values on (nothing is lost): it is never asked about.
void stopWatchingUnsavedInput(QWidget* inside);
// Called by the application's input filter before a key or press reaches `receiver`.
void noteFormInput(QWidget* receiver);

// Runs `close` at once, or, while the form holding `inside` has unsaved
// input, asks first: "Save" presses the form's default button, "Discard"
// runs `close`, "Cancel" keeps the form.
void dismissThen(QWidget* inside, std::function<void()> close);
// The same with the closing a back arrow does (closeScreen).
void dismissScreen(QWidget* inside);

// A back arrow or close cross that leaves its screen: Escape presses it.
void markDismissControl(QAbstractButton* control);
bool isDismissControl(const QWidget* w);
// The first shown, enabled dismiss control under `scope` in reading order.
QAbstractButton* dismissControlIn(const QWidget* scope);

// The button Enter presses under `root`: a shown, enabled push button set
// as default, else the lowest filled push button.
QPushButton* defaultButtonOf(const QWidget* root);
// Enter under `root`: a focused button is pressed; with the focus on a
// field the default button is. False when nothing is pressed (focus on
// neither, no default button, or a line edit that answers Enter itself).
bool pressDefaultButton(QWidget* root);

// A quit from outside asks nothing: the input of every watched form of
// `window` with unsaved input is kept as a draft in the open session's data
// (one write), and those forms are no longer asked about. The same form,
// opened again as it started then and before anything is typed into it,
// gets that input back once. Secret fields are never kept. Answers how many
// forms were kept. While a worker holds the session's connection (a sync
// import, a re-key) the drafts are written once it is back: `waiting` hears
// of them first (how many forms), `kept` once they are written, so a program
// that ends before can say so at its next start.
struct DraftsWhileLent {
  std::function<void(int forms)> waiting;
  std::function<void()> kept;
};
int keepUnsavedInputAsDrafts(QWidget* window, DraftsWhileLent whileLent = {});

// Before the window closes: true when no form of it has unsaved input.
// Otherwise asks about each such form in turn and returns false; `proceed`
// runs once every one is discarded or saved (a save that closes its form).
bool settleUnsavedForms(QWidget* window, std::function<void()> proceed);

}  // namespace cw
