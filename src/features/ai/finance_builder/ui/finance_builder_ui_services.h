#pragma once

#include <QString>
#include <memory>

class QScrollArea;
class QWidget;

namespace cw {

class Clipboard;
class DelaySource;

// What the finance builder's screens copy and paste with and wait on. Empty
// members use the desktop clipboard and real timers; the wiring puts the
// app's clipboard in, tests their doubles.
struct FinanceBuilderUiServices {
  Clipboard* clipboard = nullptr;
  std::shared_ptr<DelaySource> delays;
};
FinanceBuilderUiServices& financeBuilderUiServices();

namespace finance_builder_ui {
Clipboard& clipboard();
DelaySource& delays();
// How long a "Copied!" flag stays.
inline constexpr int kCopiedFlagMs = 2000;
// The builder's single-column pages: `column` at most `maxWidth` wide,
// centred, 24 from every side, scrolling.
QScrollArea* makeCenteredColumn(QWidget* column, int maxWidth);
// Closes the builder page holding `inside`: the dialog or overlay it was
// opened in, else its page; alone on its navigator it gives way to the
// dashboard instead of leaving an empty window.
void closeOrGoHome(QWidget* inside);
// Leaves the builder holding `inside`: the dialog or overlay it was opened
// in closes, else its page is popped (never the last page).
void popBuilder(QWidget* inside);
// Lays `page` out as a title bar over that centred column.
void layOutColumnPage(QWidget* page, const QString& title, bool withBack, QWidget* column, int maxWidth);
}  // namespace finance_builder_ui

// The ways into the builder: the intro step (the host's "IntroStep") and the
// information page ("FinanceBuilderInfoPage"), copying with `clipboard`.
void registerFinanceBuilderEntryScreens(Clipboard& clipboard);

}  // namespace cw
