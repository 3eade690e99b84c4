#pragma once

#include <QRect>
#include <QWidget>
#include <Qt>

class QLabel;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace cw {

class FinanceBuilderProvider;
class DuplicateListModel;

// The rows of the candidate list (Qt::UserRole + n) and where a row draws
// its buttons inside its item rect.
namespace duplicate_rows {
enum Role : int {
  Kind = Qt::UserRole + 1,  // Kind values below
  GroupLabel,               // both kinds: the group the row belongs to
  Position,                 // a candidate's index in the session's candidates
  Incoming,                 // the incoming record, as text
  Stored,                   // the stored record it resembles
  Decision,                 // int of DbDuplicateDecision
  BorderColor,              // QColor of the card's border
};
enum Kind : int { header = 0, candidate = 1, gap = 2 };
QRect skipButton(const QRect& itemRect);
QRect importButton(const QRect& itemRect);
QRect groupSkipButton(const QRect& itemRect);
QRect groupImportButton(const QRect& itemRect);
}  // namespace duplicate_rows

// Incoming records that closely match stored ones, grouped by their label:
// each is imported or skipped one by one, per group or all at once;
// continuing drops every one not marked for import. Stores nothing. The
// candidates are rows of one list view: thousands open at once, and a
// decision repaints its rows instead of building the page again.
class DbDuplicateReviewStep : public QWidget {
  Q_OBJECT
 public:
  explicit DbDuplicateReviewStep(FinanceBuilderProvider& provider, QWidget* parent = nullptr);
  void confirmDiscard();
  QListView* candidateList() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();

  FinanceBuilderProvider& provider_;
  QLabel* title_ = nullptr;
  QVBoxLayout* top_ = nullptr;
  QListView* list_ = nullptr;
  DuplicateListModel* model_ = nullptr;
  QLabel* continueNote_ = nullptr;
  QPushButton* continue_ = nullptr;
  bool rowsShown_ = false;  // the rows wait for the turn after the page is built
};

// Registers the review as the host's "DbDuplicateReviewStep".
void registerDbDuplicateReviewStep();

}  // namespace cw
