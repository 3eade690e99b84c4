#pragma once

#include <functional>

// The keys a form answers (Enter, Escape) are the input behaviour's.
#include "shared/widgets/input_behaviour.h"

class QWidget;

namespace cw {

// Set by the form frames, which sit above the guard, so that a kept draft
// can name its form and the route that opens it again: a frame header's
// title, and a form route's name and arguments.
inline constexpr char kFormTitleProperty[] = "cwFormTitle";
inline constexpr char kFormRouteNameProperty[] = "cwFormRouteName";
inline constexpr char kFormRouteArgumentsProperty[] = "cwFormRouteArguments";

// A form whose typed input is asked about before it is thrown away: its
// state is taken at the user's first key or press inside it, and input
// differs when that state has changed since. Enter inside it presses its
// default button; Escape presses its dismiss control, else asks and runs
// `close` (nothing without one).
void watchUnsavedInput(QWidget* form, std::function<void()> close = {});
// The watched form holding `inside`, or null.
QWidget* watchedFormOf(const QWidget* inside);
bool hasUnsavedInput(const QWidget* form);
// The form's closing hands its values on (nothing is lost): it is never asked about.
void stopWatchingUnsavedInput(QWidget* inside);
// Told by the application's input filter before a key or press reaches `receiver`.
void noteFormInput(QWidget* receiver);

// Runs `close` at once, or, while the form holding `inside` has unsaved
// input, asks first: "Save" presses the form's default button, "Discard"
// runs `close`, "Cancel" keeps the form.
void dismissThen(QWidget* inside, std::function<void()> close);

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
