#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "shared/widgets/theme.h"

class QLabel;
class QToolButton;
class QWidget;

namespace cw {

class ElidedLabel;

// Small pieces the checklist, the transfers tab and the bill dialogs share.
namespace bills_ui {

inline QColor argb(quint32 v) { return QColor::fromRgba(v); }
// The label's text in that colour.
QLabel* inked(QLabel* label, const QColor& color);
// A one-line semi-bold name that elides instead of widening its row.
ElidedLabel* semiBoldName(const QString& text, TextRole role);

using MenuEntries = std::vector<std::pair<QString, std::function<void()>>>;
// A compact "more" button whose menu runs the entries, in order.
QToolButton* makeMoreMenu(QWidget* owner, const MenuEntries& entries, const QString& objectName);
QStringList menuTexts(const QToolButton* more);
void triggerMenuText(const QToolButton* more, const QString& text);

}  // namespace bills_ui
}  // namespace cw
