#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

#include "features/ai/finance_builder/models/builder_session.h"

class QVBoxLayout;

namespace cw {

class FinanceBuilderProvider;
class ModalOverlay;

// The card of one queued document: its state, name, type, action count and
// issue badges, with "Retry" and "Remove". Built anew on every notification.
class DocumentQueueItem : public QFrame {
  Q_OBJECT
 public:
  DocumentQueueItem(QueuedDocumentPtr doc, FinanceBuilderProvider& provider, std::function<void()> onRemove,
                    QWidget* parent = nullptr);

  // The sheet of the document's validation issues.
  ModalOverlay* openValidationSheet();

 private:
  QueuedDocumentPtr doc_;
  FinanceBuilderProvider& provider_;
};

// Opens the sheet of one document's validation issues over `context`'s window.
ModalOverlay* openValidationReport(QWidget* context, QueuedDocumentPtr doc, FinanceBuilderProvider& provider);

// Every validation issue of one document, with "Include anyway" on the
// errors. Follows the provider's notifications while it is open.
class ValidationReportSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kInitialFraction = 0.65;
  static constexpr double kMinFraction = 0.30;
  static constexpr double kMaxFraction = 0.95;

  ValidationReportSheet(QueuedDocumentPtr doc, FinanceBuilderProvider& provider, QWidget* parent = nullptr);

  double heightFraction() const { return fraction_; }
  void setHeightFraction(double fraction);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {280, 160}; }
  // The share of the window decides the height, not the wrapped texts.
  bool hasHeightForWidth() const override { return false; }

 private:
  void refresh();

  QueuedDocumentPtr doc_;
  QPointer<FinanceBuilderProvider> provider_;
  double fraction_ = kInitialFraction;
  QVBoxLayout* badges_ = nullptr;
  QVBoxLayout* list_ = nullptr;
};

}  // namespace cw
