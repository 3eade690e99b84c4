#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <functional>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"

class QToolButton;

class QGridLayout;
class QVBoxLayout;
class QWidget;

// Small pieces the bank account rows, cards and list views share.
namespace cw {

// A tappable area that keeps its presses to itself, so areas can nest.
class TapArea : public QFrame {
  Q_OBJECT
 public:
  explicit TapArea(std::function<void()> onTap = {}, QWidget* parent = nullptr);
  void setOnTap(std::function<void()> onTap);
  void tap();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  // Reached by Tab; Enter and Space tap it.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::function<void()> onTap_;
};

// A list tile's look: outline, radius 14 and a vertical gradient from
// `tint` at `strength` over the surface down to the surface.
void styleGradientTile(QWidget* tile, const QColor& tint, double strength);
// A grid for list tiles, 14 apart, a short last row kept at the left.
QGridLayout* makeTileGridLayout(QWidget* host);
// A one-line semibold name.
QLabel* makeListNameLabel(const QString& text);
// The same; without its own sheet the weight comes from an ancestor's sheet
// rule on the "listName" property (kListNameRule).
QLabel* makeListNameLabel(const QString& text, bool ownSheet);
inline constexpr char kListNameRule[] = "QLabel[listName=\"true\"] { font-weight: 600; }";

// Text buttons in a row that wraps when narrow, 4 apart; each is named
// `namePrefix` + its label without blanks. A point size of 0 keeps the font.
using ListAction = std::pair<QString, std::function<void()>>;
void addListActionButtons(QWidget* host, const std::vector<ListAction>& actions, const QString& namePrefix,
                          int pointSize = 0);
// A list panel header's "+": an icon button that runs onTap; the panel's
// own add, reachable without scrolling to the list's add row.
QToolButton* makeListHeaderAddButton(const QString& tooltip, const QString& objectName, QObject* context,
                                     std::function<void()> onTap);
// The caption bar of a list group on the low-surface colour: the leading
// mark (when given), the label, "  · n" and, at the right, the total.
QWidget* makeListGroupCaption(QWidget* lead, QLabel* label, qsizetype count, const std::optional<QString>& total);
// A list panel's frame: the header column, a divider, 12 pixels and the
// body column that fills the rest.
struct ListPanelFrame {
  QVBoxLayout* header;
  QVBoxLayout* body;
};
ListPanelFrame buildListPanelFrame(QWidget* panel);

// A rounded pill label.
QLabel* makePill(const QString& text, const QColor& ink, const QColor& fill, int hPad, int vPad, int radius,
                 int pixelSize = 11, int weight = 500);
// The account's institution colour, else the primary colour.
QColor bankInstitutionColor(const BankAccountWithSnapshot& account);
// "/bank-snapshot/add" with the account id (and name when given).
void pushBankSnapshotRoute(const QString& accountId, const std::optional<QString>& accountName = std::nullopt);
// The snapshot entry: from a window of 700 a dialog an outside tap does not
// close, else the route with the id and name.
void openBankSnapshot(QWidget* context, const BankAccountWithSnapshot& account);
// The expense form with the account preselected.
void openBankExpense(QWidget* context, const QString& accountId);
// "Add Income": a paycheck or money received for the account.
void openBankIncome(QWidget* context, const QString& accountId);
// The account's page.
void openBankPage(QWidget* context, const QString& accountId);

}  // namespace cw
