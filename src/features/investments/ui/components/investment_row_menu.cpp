#include "features/investments/ui/components/investment_row_menu.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/investments_dao.h"
#include "features/investments/ui/investment_forms.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

InvestmentRowMenu::InvestmentRowMenu(InvestmentAccount account, QWidget* parent)
    : QToolButton(parent), account_(std::move(account)) {
  setObjectName(QStringLiteral("investmentRowMenu"));
  setToolTip(QStringLiteral("More"));
  setAutoRaise(true);
  setIcon(materialIcon(MaterialIcon::MoreVert, appColors().onSurfaceVariant));
  setIconSize(QSize(20, 20));
  setFixedWidth(40);
  setCursor(Qt::PointingHandCursor);
  setPopupMode(QToolButton::InstantPopup);
  setOwnStyleSheet(this, QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
}

QMenu* InvestmentRowMenu::popupMenu() {
  if (menu_) return menu_;
  auto* menu = new QMenu(this);
  const QColor ink = appColors().onSurface;
  const QString id = account_.id;
  QAction* checkin = menu->addAction(materialIcon(MaterialIcon::EditCalendar, ink), QStringLiteral("Check-in"));
  checkin->setData(QStringLiteral("checkin"));
  connect(checkin, &QAction::triggered, this, [this, id] { openInvestmentCheckin(this, id); });
  QAction* edit = menu->addAction(materialIcon(MaterialIcon::Edit, ink), QStringLiteral("Edit"));
  edit->setData(QStringLiteral("edit"));
  connect(edit, &QAction::triggered, this, [this, id] { openInvestmentAccountEdit(this, id); });
  QAction* arch = menu->addAction(materialIcon(MaterialIcon::Archive, ink), QStringLiteral("Archive"));
  arch->setData(QStringLiteral("archive"));
  connect(arch, &QAction::triggered, this, &InvestmentRowMenu::archive);
  setMenu(menu);
  menu_ = menu;
  return menu_;
}

void InvestmentRowMenu::mousePressEvent(QMouseEvent* e) {
  popupMenu();
  QToolButton::mousePressEvent(e);
}

void InvestmentRowMenu::keyPressEvent(QKeyEvent* e) {
  popupMenu();
  QToolButton::keyPressEvent(e);
}

void InvestmentRowMenu::archive() {
  QPointer<InvestmentRowMenu> self(this);
  const QString id = account_.id;
  showConfirmDialog(this, QStringLiteral("Archive ") + account_.name + QStringLiteral("?"),
                    QStringLiteral("It leaves your lists and net worth. Its history is kept."),
                    QStringLiteral("Archive"), [self, id](bool confirmed) {
                      if (!confirmed || !self) return;
                      AppSession* session = AppSession::current();
                      if (!session) return;
                      runReportingErrors(self, QStringLiteral("Archive investment account"),
                                         QStringLiteral("Error archiving account"),
                                         [&] { investmentsDao(session->database()).archiveAccount(id); });
                    });
}

}  // namespace cw
