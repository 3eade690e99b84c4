#pragma once

#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

// Screens of other features that the account page shows or opens through
// the router's registry, so that a placeholder stands in until they exist.
namespace cw {

// The registered screen built from `values`, else a placeholder without a
// back control (it sits inside the page).
QWidget* embeddedScreen(const QString& screen, const QVariantMap& values);

// The registered screen (or its placeholder page) pushed as a page; onClosed
// runs when it closes.
void openScreenAsPage(QWidget* context, const QString& screen, const QVariantMap& values,
                      std::function<void()> onClosed = {});

// The registered form in a dialog from a window width of 700, else a page;
// `values` gain "asDialog".
void openScreenAdaptive(QWidget* context, const QString& screen, const QVariantMap& values);

}  // namespace cw
