#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "shared/widgets/material_icons.h"

class QWidget;
class QVBoxLayout;

namespace cw {

// Opens an outside site in the browser; a refusal says "Could not open link"
// while the screen still exists. Nothing is logged.
void launchExternalUrl(QWidget* screen, const QUrl& link);

// The pieces every resources page is built from.
namespace resources {

// A page with a back arrow and `title` over a scrolling column; returns the
// column's layout.
QVBoxLayout* makeResourcePage(QWidget* page, const QString& title);
QWidget* makeSectionHeader(const QString& text);
// Icon, title, subtitle, chevron; the whole row is the button.
QWidget* makeResourceRow(MaterialIcon icon, const QString& title, const QString& subtitle, std::function<void()> onTap,
                         bool chevron = true);
// The centred, small, muted closing note.
QWidget* makeClosingNote(const QString& text);
// A rounded box tinted with `tint` (fill alpha 15, border alpha 40).
QWidget* makeInfoCard(const QString& text, const QColor& tint);

}  // namespace resources

// Registers the six resources screens on their routes.
void registerResourcesScreens();

}  // namespace cw
