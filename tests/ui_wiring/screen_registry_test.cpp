// Every route of the table and every registered screen, built once through
// the wiring main installs; and every name the code builds or asks for by
// name is one something registers.
#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include "wiring_fixture.h"

namespace cw::test {
namespace {

// Routes that open placeholders until their screens land (none now).
const QSet<QString> kPendingScreens{};

const QString kMissingId = QStringLiteral("no-such-id");

// The argument each route needs (the rest take none).
QVariant routeArgument(const QString& route) {
  static const QHash<QString, QVariant> args{
      {QStringLiteral("/income/presets/log"), kMissingId},
      {QStringLiteral("/disputes/document-error"),
       QVariantMap{{QStringLiteral("accountId"), kMissingId}, {QStringLiteral("accountName"), QStringLiteral("Checking")}}},
      {QStringLiteral("/disputes/detail"), kMissingId},
      {QStringLiteral("/documents/detail"), kMissingId},
      {QStringLiteral("/investments/detail"), kMissingId},
      {QStringLiteral("/investments/checkin"), kMissingId},
      {QStringLiteral("/loans/detail"), kMissingId},
      {QStringLiteral("/loans/payment"),
       QVariantMap{{QStringLiteral("loanId"), kMissingId}, {QStringLiteral("currentBalance"), 100.0}}},
      {QStringLiteral("/savings/goals/detail"), kMissingId},
      {QStringLiteral("/subscriptions/detail"), kMissingId},
      {QStringLiteral("/subscriptions/analytics/detail"), kMissingId},
  };
  return args.value(route);
}

// The lock, onboarding and demo screens may end or replace the session when
// shown (a new account, a new key); they are built after the rest.
bool startsOver(const QString& route, const QString& screen) {
  for (const char* prefix : {"/onboarding/", "/pin-", "/demo/", "/settings/set-pin", "/settings/security-upgrade"})
    if (route.startsWith(QLatin1String(prefix))) return true;
  for (const char* prefix : {"Step", "Pin", "Demo", "GuidedPractice", "RestoreFromBackup", "MobileHandoff",
                             "SecurityUpgrade", "Onboarding"})
    if (screen.startsWith(QLatin1String(prefix))) return true;
  return false;
}

template <class Key>
QStringList startersLast(const QStringList& names, Key key) {
  QStringList first, last;
  for (const QString& n : names) (key(n) ? last : first) << n;
  return first + last;
}

bool isPlaceholder(QWidget* page) { return page && page->property(kPlaceholderProperty).isValid(); }

// What the sources ask the registry for by name: screens built, embedded or
// opened as pages and dialogs (directly or through the helpers that take a
// screen's name), openers run, and routes pushed; and the calls whose name
// cannot be read from the source, outside the helpers that pass theirs on.
struct AskedNames {
  QSet<QString> screens;
  QSet<QString> openers;
  QSet<QString> routes;
  QStringList unread;  // "file:line call"
};

// A function that takes a name and which of its arguments holds it.
struct Asker {
  const char* function;
  int argument;
  enum Kind { screen, opener, route } kind;
};

const Asker kAskers[] = {
    {"buildScreen", 0, Asker::screen},        {"hasScreen", 0, Asker::screen},
    {"embeddedScreen", 0, Asker::screen},     {"openScreenAsPage", 1, Asker::screen},
    {"openScreenAdaptive", 1, Asker::screen}, {"pushScreen", 1, Asker::screen},
    {"registeredScreen", 0, Asker::screen},   {"featureBody", 0, Asker::screen},
    {"openInvestmentForm", 1, Asker::screen}, {"screenRow", 4, Asker::screen},
    {"incomeSheetEntry", 4, Asker::screen},
    {"ScreenRegistry::open", 0, Asker::opener},
    {"AppRouter::open", 0, Asker::opener},    {"hasOpener", 0, Asker::opener},
    {"pushNamed", 0, Asker::route},           {"pushNamedAndRemoveAll", 0, Asker::route},
    {"replaceNamed", 0, Asker::route},
};

// Where a name arrives as a parameter and is passed on: the helpers
// themselves (file, then the call as the scan reads it), whose callers the
// scan reads instead.
const QStringList kPassingOn{
    QStringLiteral("shared/navigation/ui/linked_pages.cpp buildScreen(screen)"),
    QStringLiteral("shared/navigation/ui/embedded_screens.cpp buildScreen(screen)"),
    QStringLiteral("shared/navigation/ui/embedded_screens.cpp hasScreen(screen)"),
    // The investment forms' names, and a route's screen read from the table.
    QStringLiteral("features/shell/ui/fab_quick_add.cpp buildScreen(name)"),
    QStringLiteral("features/shell/ui/fab_quick_add.cpp buildScreen(args.screen)"),
    // The name the sheet's chosen entry carries (incomeSheetEntry).
    QStringLiteral("features/expenses/ui/add_income_sheet.cpp buildScreen(screen)"),
    QStringLiteral("features/settings/ui/components/settings_rows.cpp buildScreen(screenClass)"),
    QStringLiteral("features/settings/ui/settings_screen.cpp registeredScreen(screen)"),
    QStringLiteral("features/accounts/ui/desktop_accounts_shell.cpp buildScreen(screen)"),
    QStringLiteral("features/accounts/ui/desktop_accounts_shell.cpp hasScreen(screen)"),
};

// The arguments of the call whose "(" is at `open`, split at top-level commas.
QStringList callArguments(const QString& text, qsizetype open) {
  QStringList args;
  QString current;
  int depth = 0;
  for (qsizetype i = open + 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'/' && i + 1 < text.size() && (text[i + 1] == u'/' || text[i + 1] == u'*')) {  // a comment
      const bool line = text[i + 1] == u'/';
      const qsizetype close = text.indexOf(line ? QStringLiteral("\n") : QStringLiteral("*/"), i + 2);
      if (close < 0) return {};
      i = close + (line ? 0 : 1);
      continue;
    }
    if (c == u'"') {  // a literal, with its escapes
      current += c;
      for (++i; i < text.size() && text[i] != u'"'; ++i) {
        if (text[i] == u'\\') current += text[i++];
        current += text[i];
      }
      current += u'"';
      continue;
    }
    if (c == u'(' || c == u'{' || c == u'[') ++depth;
    if (c == u')' || c == u'}' || c == u']') {
      if (depth == 0) {
        args << current.trimmed();
        return args;
      }
      --depth;
    }
    if (c == u',' && depth == 0) {
      args << current.trimmed();
      current.clear();
      continue;
    }
    current += c;
  }
  return {};
}

AskedNames namesAskedForInSources() {
  const QString root = QDir(QStringLiteral(COINWREN_TEST_DATA_DIR "/../../src")).absolutePath();
  std::vector<std::pair<QString, QString>> files;  // path under src, text
  QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly)) files.emplace_back(QDir(root).relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll()));
  }
  // Names kept in constants, anywhere; names kept in a variable, per file.
  static const QRegularExpression constant(QString::fromLatin1(
      R"re(\b(k\w+)\s*\[\]\s*=\s*"([^"]*)"|\bconst\s+QString\s+(k\w+)\s*(?:=\s*)?(?:QStringLiteral|QLatin1String)\(\s*"([^"]*)")re"));
  QHash<QString, QString> constants;
  for (const auto& [path, text] : files)
    for (auto m = constant.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      if (match.hasCaptured(1)) {
        constants.insert(match.captured(1), match.captured(2));
      } else {
        constants.insert(match.captured(3), match.captured(4));
      }
    }
  static const QRegularExpression literal(QString::fromLatin1(R"re("([^"\\]*)")re"));
  static const QRegularExpression identifier(QString::fromLatin1(R"re(\b([A-Za-z_]\w*)\b)re"));
  // A parameter's declaration ("const QString& screen"), not a call.
  static const QRegularExpression declaration(
      QString::fromLatin1(R"re(^(const\s+)?(QString|char|auto)\s*[&*]*\s*\w+$)re"));
  AskedNames out;
  for (const auto& [path, text] : files) {
    for (const Asker& asker : kAskers) {
      const QRegularExpression call(QStringLiteral("(?<!\\w)") +
                                    QRegularExpression::escape(QLatin1String(asker.function)) + QStringLiteral("\\s*\\("));
      for (auto m = call.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        const QStringList args = callArguments(text, match.capturedEnd() - 1);
        if (args.size() <= asker.argument) continue;
        const QString arg = args[asker.argument];
        if (arg.isEmpty() || declaration.match(arg).hasMatch()) continue;  // a declaration
        QStringList names;
        const bool wantsRoute = asker.kind == Asker::route;
        const auto nameLiterals = [&](const QString& expression) {
          for (auto l = literal.globalMatch(expression); l.hasNext();) {
            const QString name = l.next().captured(1);
            // Names start upper case (routes with "/"); other literals in the
            // expression are keys or values it compares.
            if (wantsRoute ? name.startsWith(u'/') : !name.isEmpty() && name[0].isUpper()) names << name;
          }
        };
        nameLiterals(arg);
        // A name kept in a constant, or in a variable of the file (each
        // value it is given).
        if (names.isEmpty())
          for (auto id = identifier.globalMatch(arg); id.hasNext();) {
            const QString word = id.next().captured(1);
            if (constants.contains(word)) {
              names << constants.value(word);
              continue;
            }
            const QRegularExpression assigned(QStringLiteral("\\b") + word + QStringLiteral("\\s*=(?!=)([^;]*);"));
            for (auto a = assigned.globalMatch(text); a.hasNext();) nameLiterals(a.next().captured(1));
          }
        if (names.isEmpty()) {
          // A route kept elsewhere is checked by the route table's own test.
          const QString read = path + u' ' + QLatin1String(asker.function) + u'(' + arg + u')';
          if (!wantsRoute && !kPassingOn.contains(read)) out.unread << read;
          continue;
        }
        for (const QString& name : names)
          (asker.kind == Asker::screen ? out.screens : asker.kind == Asker::opener ? out.openers : out.routes)
              .insert(name);
      }
    }
  }
  return out;
}

class RegisteredScreens : public WiredAppTest {
 protected:
  // The lock and start screens end the session when shown; the screens
  // after them need it open again.
  void ensureSession(bool required) {
    if (AppSession::isUnlocked()) return;
    waitCheckpoint();
    const std::optional<QString> failed = provider().unlockWithKey(provider().keys().loadRawMasterKey());
    if (required) ASSERT_FALSE(failed) << failed->toStdString();
  }
  // Shows the page on the navigator, lets it load, then drops it.
  void showAndDrop(QWidget* page) {
    nav->push(page);
    pumpEvents();
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav->removePage(page);
    pumpEvents();
  }
};

TEST_F(RegisteredScreens, EveryRouteOpensItsRealScreen) {
  showNavigator(QStringLiteral("/dashboard"));
  QStringList placeholders;
  const QStringList routes = startersLast(
      AppRouter::routeNames(), [](const QString& r) { return startsOver(r, AppRouter::screenFor(r)); });
  for (const QString& route : routes) {
    SCOPED_TRACE(route.toStdString());
    const QString screen = AppRouter::screenFor(route);
    ensureSession(!startsOver(route, screen));
    PageRoute built;
    ASSERT_NO_THROW(built = AppRouter::onGenerateRoute({route, routeArgument(route)}));
    ASSERT_NE(built.page, nullptr);
    const bool placeholder = isPlaceholder(built.page);
    if (placeholder != kPendingScreens.contains(screen)) placeholders << route + QStringLiteral(" (") + screen + ')';
    showAndDrop(built.page);
  }
  EXPECT_TRUE(placeholders.isEmpty()) << "placeholder or pending: " << placeholders.join(", ").toStdString();
}

// The registry's own page for an unknown route reaches the program's
// navigator, which lies above it: its Back takes it off, its button goes to
// the lock screen and takes every other page off.
TEST_F(RegisteredScreens, TheUnknownRoutesPageGoesBackAndToTheLockScreenOnTheNavigator) {
  showNavigator(QStringLiteral("/dashboard"));
  const QPointer<QWidget> home = nav->topPage();
  for (const char* control : {"pageBack", "returnToLock"}) {
    SCOPED_TRACE(control);
    nav->pushNamed(QStringLiteral("/no-such-route"));
    pumpEvents();
    QWidget* error = nav->topPage();
    ASSERT_TRUE(error && error->findChild<QLabel*>(QStringLiteral("unknownRouteText")));
    ASSERT_EQ(nav->depth(), 2);
    auto* button = error->findChild<QAbstractButton*>(QLatin1String(control));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    pumpEvents();
    ASSERT_EQ(nav->depth(), 1);
  }
  ASSERT_TRUE(nav->topPage());
  EXPECT_NE(nav->topPage(), home.data());
  EXPECT_EQ(QString::fromLatin1(nav->topPage()->metaObject()->className()).section(QStringLiteral("::"), -1),
            AppRouter::screenFor(QStringLiteral("/pin-entry")));
}

TEST_F(RegisteredScreens, EveryRegisteredScreenBuilds) {
  showNavigator(QStringLiteral("/dashboard"));
  // Controls that need a record to show.
  CcChargeRow charge;
  charge.id = QStringLiteral("c1");
  charge.cardId = QStringLiteral("card");
  charge.cardName = QStringLiteral("Visa");
  charge.merchant = QStringLiteral("Cafe");
  charge.amount = 4.5;
  charge.status = QStringLiteral("pending");
  CreditCardWithStats card;
  card.id = QStringLiteral("card");
  card.name = QStringLiteral("Visa");
  const QHash<QString, QVariantMap> values{
      {QStringLiteral("ChargeRow"), {{QStringLiteral("charge"), QVariant::fromValue(charge)}}},
      {QStringLiteral("ChargeColumnRow"), {{QStringLiteral("charge"), QVariant::fromValue(charge)}}},
      {QStringLiteral("CcReconcileScreen"), {{QStringLiteral("card"), QVariant::fromValue(card)}}},
  };
  // Controls that show nothing (null) for a record that is gone.
  const QSet<QString> nullWhenMissing{QStringLiteral("LoanLinkCard")};
  const QStringList names =
      startersLast(AppRouter::registeredScreens(), [](const QString& n) { return startsOver(QString(), n); });
  EXPECT_GT(names.size(), 100);
  QStringList failed;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ensureSession(!startsOver(QString(), name));
    QVariantMap v = values.value(name);
    if (!v.contains(QStringLiteral("id"))) v.insert(QStringLiteral("id"), kMissingId);
    QWidget* page = nullptr;
    try {
      page = AppRouter::buildScreen(name, v);
    } catch (const std::exception& e) {
      failed << name + QStringLiteral(": ") + QString::fromUtf8(e.what());
      continue;
    }
    if (!page && nullWhenMissing.contains(name)) continue;
    if (!page || isPlaceholder(page)) {
      failed << name;
      delete page;
      continue;
    }
    showAndDrop(page);
  }
  EXPECT_TRUE(failed.isEmpty()) << failed.join("; ").toStdString();
}

// A lock or a restore ends the session while a money form is being opened
// (built just before, its first loads after; or opened in the turn between).
// The forms that offer the month's unpaid bills then offer none; none reads
// the session that is gone.
TEST_F(RegisteredScreens, MoneyFormsOpenedAsTheSessionEndsReadNothingOfIt) {
  showNavigator(QStringLiteral("/dashboard"));
  const QStringList routes{QStringLiteral("/expenses/add"), QStringLiteral("/cc-charges/add")};
  const QStringList openers{QStringLiteral("ExpenseForm"), QStringLiteral("CcChargeForm"),
                            QStringLiteral("BatchExpenses")};
  for (const QString& name : routes + openers) ASSERT_TRUE(AppRouter::hasScreen(AppRouter::screenFor(name)) ||
                                                            AppRouter::hasOpener(name)) << name.toStdString();
  const auto build = [&](const QString& name) -> QWidget* {
    if (routes.contains(name)) return AppRouter::onGenerateRoute({name, routeArgument(name)}).page;
    EXPECT_TRUE(AppRouter::open(name, nav->topPage()));
    return nullptr;
  };
  const auto drop = [&](QWidget* page) {
    pumpEvents();
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    if (page) nav->removePage(page);
    pumpEvents();
  };
  for (const QString& name : routes + openers) {
    SCOPED_TRACE(name.toStdString());
    // Built, then the session ends before its first loads run.
    ensureSession(true);
    QWidget* page = nullptr;
    ASSERT_NO_THROW(page = build(name));
    if (page) nav->push(page);
    AppSession::clear();
    drop(page);
    // Built in the turn after it ended.
    ASSERT_NO_THROW(page = build(name));
    if (page) nav->push(page);
    drop(page);
    EXPECT_FALSE(AppSession::isUnlocked());
  }
  ensureSession(true);
}

TEST_F(RegisteredScreens, EveryNameAskedForByNameIsRegistered) {
  const AskedNames asked = namesAskedForInSources();
  EXPECT_GT(asked.screens.size(), 40) << "the source scan found the calls";
  EXPECT_GT(asked.openers.size(), 5);
  EXPECT_GT(asked.routes.size(), 15);
  EXPECT_TRUE(asked.unread.isEmpty()) << "names the scan cannot read: " << asked.unread.join("; ").toStdString();
  QStringList missing;
  for (const QString& name : asked.screens)
    if (!AppRouter::hasScreen(name)) missing << name;
  for (const QString& name : asked.openers)
    if (!AppRouter::hasOpener(name)) missing << QStringLiteral("opener ") + name;
  const QStringList routes = AppRouter::routeNames();
  for (const QString& route : asked.routes)
    if (!routes.contains(route)) missing << QStringLiteral("route ") + route;
  // Every screen the table names is registered too, but the pending ones.
  for (const QString& route : routes) {
    const QString screen = AppRouter::screenFor(route);
    if (!AppRouter::hasScreen(screen) && !kPendingScreens.contains(screen)) missing << screen;
  }
  missing.removeDuplicates();
  missing.sort();
  EXPECT_TRUE(missing.isEmpty()) << "asked for but never registered: " << missing.join(", ").toStdString();
}

}  // namespace
}  // namespace cw::test
