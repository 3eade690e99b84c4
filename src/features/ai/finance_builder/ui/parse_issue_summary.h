#pragma once

#include <QFrame>
#include <QPointer>

#include "features/ai/finance_builder/models/builder_session.h"

class QPushButton;
class QVBoxLayout;

namespace cw {

class FinanceBuilderProvider;
class ModalOverlay;

// The card after the document list once every document is finished: the
// errors, warnings and reconciliation gaps of the session in sections that
// open on a tap, "View JSON" and "Retry Fix" for documents the automatic
// repairs gave up on, and "Copy AI Feedback". Hidden when there is nothing.
class ParseIssueSummary : public QFrame {
  Q_OBJECT
 public:
  explicit ParseIssueSummary(FinanceBuilderProvider& provider, QWidget* parent = nullptr);

  // Reads the session again; the open sections stay open.
  void refresh();
  bool errorsExpanded() const { return errorsExpanded_; }
  bool warningsExpanded() const { return warningsExpanded_; }
  bool gapsExpanded() const { return gapsExpanded_; }
  void copyFeedback();

 private:
  FinanceBuilderProvider& provider_;
  bool errorsExpanded_ = false;
  bool warningsExpanded_ = false;
  bool gapsExpanded_ = false;
  QVBoxLayout* column_ = nullptr;
  QWidget* holder_ = nullptr;  // the rows, rebuilt whole at each refresh
  QVBoxLayout* content_ = nullptr;
  QPushButton* copy_ = nullptr;
};

// The document's raw model reply, selectable, with "Copy JSON".
ModalOverlay* showViewJsonDialog(QWidget* context, const QueuedDocument& doc);

}  // namespace cw
