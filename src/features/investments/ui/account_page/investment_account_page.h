#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "shared/widgets/detail_page_shell.h"

namespace cw {

class InvestmentPageProvider;
class ModalOverlay;

enum class InvestmentPageTab { activity, performance, monthly };

// The page of one investment account: header, actions, the Activity /
// Performance / Monthly tabs over the year chosen in the year chips, and
// from a window width of 900 a 370-pixel side panel with the selected
// entry or the account's details; narrower, those open as sheets. Tab,
// year, selection and the info flag start afresh with every page.
class InvestmentAccountPage : public DetailPageShell {
  Q_OBJECT
 public:
  explicit InvestmentAccountPage(QString accountId, std::optional<QString> selectedId = std::nullopt,
                                 QWidget* parent = nullptr);
  ~InvestmentAccountPage() override;

  InvestmentPageProvider* provider() const { return provider_; }
  InvestmentPageTab tab() const { return tab_; }
  std::optional<int> year() const { return year_; }
  const std::optional<QString>& selectedId() const { return selectedId_; }
  // The wide arrangement's side panel; null without one.
  QWidget* sidePanel() const { return side_; }

  void setTab(InvestmentPageTab tab);
  void setYear(std::optional<int> year);
  // With the info panel open a tap selects and closes it; otherwise a
  // second tap on the selected entry clears the selection.
  void select(const QString& entryId);
  void clearSelection();
  ModalOverlay* openInfoSheet();
  ModalOverlay* openEntrySheet(const QString& entryId);

 protected:
  bool recordLoaded() const override;
  bool recordPresent() const override;
  void rebuildBody() override;
  void firstShown() override;

 private:
  QWidget* buildWide();
  QWidget* buildNarrow();
  QWidget* tabs(bool icons);
  // Made in `parent` when given (in place already: styled once).
  QWidget* yearChips(QWidget* parent);
  QWidget* tabBody(bool wide);
  QWidget* buildSidePanel();
  // The detail of `entryId` looked up over all years; null when not found.
  QWidget* detail(const std::optional<QString>& entryId, std::function<void()> onClose,
                  std::function<void(const QString&)> onSelect);

  QString accountId_;
  InvestmentPageProvider* provider_;
  InvestmentPageTab tab_ = InvestmentPageTab::activity;
  std::optional<int> year_;
  std::optional<QString> selectedId_;
  QPointer<QWidget> side_;
};

// "InvestmentAccountPage" by class name: "id", and the optional
// "selectedEntryId".
void registerInvestmentAccountPage();

}  // namespace cw
