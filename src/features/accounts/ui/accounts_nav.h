#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/accounts/account_page_provider.h"
#include "features/accounts/ui/desktop_accounts_shell.h"

// The one place that decides where a request to open an account page or
// an accounts section goes: into the workspace around the caller, to the
// Accounts tab of the main shell (wide windows), or onto the root navigator.
namespace cw {

class AppNavigator;

inline constexpr int kAccountsTab = 4;
inline constexpr int kAccountsHandOffWidth = 900;

struct AccountsNavRequest {
  AccountSection section = AccountSection::overview;
  std::optional<AccountPageKind> kind;
  std::optional<QString> accountId;
  bool openAdd = false;
  std::optional<int> year;
  std::optional<int> month;
  std::optional<QString> selectedId;
  std::function<QWidget*()> pageBuilder;
};

// The program-wide slot the Accounts tab's workspace consumes: at most one
// pending request; a later post replaces an unconsumed one.
class AccountsNavRequests : public QObject {
  Q_OBJECT
 public:
  const std::optional<AccountsNavRequest>& value() const { return value_; }
  void set(std::optional<AccountsNavRequest> request);
  // Clears the slot and hands out what it held (the consumer calls this
  // before handling the request).
  std::optional<AccountsNavRequest> take();

 Q_SIGNALS:
  void changed();

 private:
  std::optional<AccountsNavRequest> value_;
};
AccountsNavRequests& accountsNavRequests();

struct AccountPageOpenOptions {
  bool leaveOverlay = false;
  std::optional<int> year;
  std::optional<int> month;
  std::optional<QString> selectedId;
};

// Opens the page of one bank account or card. onClosed runs when the page
// closes again, or at once when the request was handed to the Accounts tab.
void openAccountPage(QWidget* context, const QString& accountId, AccountPageKind kind,
                     const AccountPageOpenOptions& options = {}, std::function<void()> onClosed = {});

// The same decision for any page of the accounts side.
void openAccountsWorkspacePage(QWidget* context, bool leaveOverlay, std::function<QWidget*()> pageBuilder,
                               AccountSection section, std::function<void()> onClosed = {});

// Shows a section, with its add action when asked: in the workspace, on the
// Accounts tab from a window of 900 pixels on, else the section's screen.
void openAccountsSection(QWidget* context, AccountSection section, bool openAdd = false);

// Pushes `page` on `nav`; onClosed runs once when the page leaves the stack.
void pushWatchingClose(AppNavigator* nav, QWidget* page, std::function<void()> onClosed);

// Whether the caller sits on the main shell's tabs rather than on a page
// pushed over it.
bool isOnShellTabs(const QWidget* context);

}  // namespace cw
