#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace cw {

// A screen's title bar: a back arrow (when asked), the title and trailing
// actions. Back closes the form frame the page sits in, or takes the page off
// its host.
QWidget* makeScreenAppBar(QWidget* page, const QString& title, bool withBack, const QList<QWidget*>& actions = {});

// Closes the form route, overlay or page holding `inside`.
void closeScreen(QWidget* inside);
// The same once the form holding `inside`, if it has unsaved input, is
// answered (form_guard.h's dismissThen): what a back arrow does.
void dismissScreen(QWidget* inside);

}  // namespace cw
