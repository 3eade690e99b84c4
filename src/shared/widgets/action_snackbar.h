#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace cw {

class Snackbar;

// A snack bar with one text button at its end (an "Undo"); pressing it runs
// `onAction` and closes the bar. With `durationMs` 0 it stays until it is
// dismissed or another bar replaces it.
Snackbar* showActionSnackbar(QWidget* context, const QString& text, const QString& actionLabel,
                             std::function<void()> onAction, int durationMs = 0);

}  // namespace cw
