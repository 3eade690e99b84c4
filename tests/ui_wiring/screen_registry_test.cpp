// Every route of the table and every registered screen, built once through
// the wiring main installs; and every name the code builds or asks for by
// name is one something registers.
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

// The names given literally to buildScreen / hasScreen in the sources.
QSet<QString> namesAskedForInSources() {
  const QString root = QDir(QStringLiteral(COINWREN_TEST_DATA_DIR "/../../src")).absolutePath();
  static const QRegularExpression call(
      QString::fromLatin1(R"re((?:buildScreen|hasScreen)\(\s*QStringLiteral\("([A-Za-z0-9_]+)"\))re"));
  static const QRegularExpression constant(
      QString::fromLatin1(R"re(constexpr\s+char\s+(k[A-Za-z]*Screen)\[\]\s*=\s*"([A-Za-z0-9_]+)")re"));
  QSet<QString> names;
  QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = call.globalMatch(text); m.hasNext();) names.insert(m.next().captured(1));
    // Names kept in a constant and passed by it.
    for (auto m = constant.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      if (text.contains(QStringLiteral("QString::fromLatin1(") + match.captured(1) + QLatin1Char(')')))
        names.insert(match.captured(2));
    }
  }
  return names;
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
  const QSet<QString> asked = namesAskedForInSources();
  EXPECT_GT(asked.size(), 20) << "the source scan found the calls";
  QStringList missing;
  for (const QString& name : asked)
    if (!AppRouter::hasScreen(name)) missing << name;
  // Every screen the table names is registered too, but the pending ones.
  for (const QString& route : AppRouter::routeNames()) {
    const QString screen = AppRouter::screenFor(route);
    if (!AppRouter::hasScreen(screen) && !kPendingScreens.contains(screen)) missing << screen;
  }
  missing.removeDuplicates();
  missing.sort();
  EXPECT_TRUE(missing.isEmpty()) << "asked for but never registered: " << missing.join(", ").toStdString();
}

}  // namespace
}  // namespace cw::test
