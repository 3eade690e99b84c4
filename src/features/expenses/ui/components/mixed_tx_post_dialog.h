#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace cw {

class ModalOverlay;

// What the user said about a pending record that posted at the bank.
struct PostedValues {
  double amount = 0.0;
  QDateTime date;
};

struct PostDialogOptions {
  QString title = QStringLiteral("Post Transaction");
  QString message =
      QStringLiteral("Set the date it posted at the bank, and the final amount if it differs from the pending record.");
  bool showAmount = true;
};

// Asks when a pending record posted and, optionally, its final amount: a
// dialog from a window width of 700, else a bottom sheet. It only collects
// the values; onResult gets nothing when the prompt was dismissed, and runs
// only while `context` exists.
ModalOverlay* showPostTransactionDialog(QWidget* context, const QDateTime& pendingSince, double amount,
                                        const PostDialogOptions& options,
                                        std::function<void(std::optional<PostedValues>)> onResult);

}  // namespace cw
