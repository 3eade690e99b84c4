#include "platform/gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace cw {

void SystemClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString SystemClipboard::text() const { return QGuiApplication::clipboard()->text(); }

}  // namespace cw
