#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace cw {

// A field the user must mend before the form saves. `message` (empty: none)
// is what a reader reads after the field's name, as its accessible
// description (the description it had comes back when the error goes), and
// the field is marked invalid ("cwInvalid", which fieldErrorOf and the
// refusal read). A field may be a group (a row of chips): its first control
// takes the focus.
//
// Errors set while the user presses a button (a click, Return, Enter or
// Space) are a refused save: at the end of that turn the first of them in
// reading order is announced and takes the focus, scrolled into view with
// its message (refuseSave). Errors set while typing or leaving a field only
// mark it: the focus stays where the user is.
void setFieldError(QWidget* field, const QString& message);
QString fieldErrorOf(const QWidget* field);

// While `scope` (a field, or a form) is or holds a field marked invalid,
// each change the user makes runs `recheck` (the form's own check, which
// sets or clears the errors): a message goes once its field is right. What
// a recheck sets only marks; the focus stays where the user is.
void recheckWhileInvalid(QWidget* scope, std::function<void()> recheck);

// A refusal the form says in a snack bar: the bar shows `message` and
// `field` is marked with it, so the refusal moves the focus there as any
// does; the mark goes when the form clears it (a recheck).
void refuseInSnackbar(QWidget* field, const QString& message);

// The fields under `form` marked invalid, in reading order.
QList<QWidget*> invalidFieldsIn(const QWidget* form);

// A refused save: the first invalid field under `form` is announced (its
// description read anew) and takes the focus, scrolled into view. False when
// none is marked.
bool refuseSave(QWidget* form);

}  // namespace cw
