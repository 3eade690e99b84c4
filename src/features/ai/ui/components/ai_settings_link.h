#pragma once

#include <QString>

class QWidget;

namespace cw {

// The button every AI path's failure offers to the AI settings.
inline constexpr char kConfigureAiLabel[] = "Configure AI";

// Opens the AI settings ("/settings/ai") over the window of `context`.
void openAiSettingsFrom(const QWidget* context);

// A model server that did not answer, said over `context` until the user
// dismisses it, with "Configure AI" to the AI settings: waiting would not
// bring the server back.
void showAiServerFailure(QWidget* context, const QString& message);

}  // namespace cw
