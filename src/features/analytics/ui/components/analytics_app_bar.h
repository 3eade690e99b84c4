#pragma once

#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace cw {

class ElidedLabel;

// The title bar of an analytics view: a back arrow ("screenBack") when
// onBack is given, a small muted caption over the heading line, then the
// actions. The heading's widgets go on one line.
QWidget* makeAnalyticsAppBar(const QString& caption, const QList<QWidget*>& heading, std::function<void()> onBack,
                             const QList<QWidget*>& actions = {}, QLabel** captionLabel = nullptr);
// A bold one-line heading cut with an ellipsis, as plain text.
ElidedLabel* analyticsHeading(const QString& text);
// A centred progress indicator with 48 pixels of space around it.
QWidget* analyticsSpinner(const QString& objectName, int sideMargin = 48);

}  // namespace cw
