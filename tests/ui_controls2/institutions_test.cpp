/*
 * Checks how institution links are normalised and validated, then drives the add/edit form and the
 * list screens against an encrypted database. The form tests type into named fields, click the
 * save button, pump events and compare the stored row or the snack bar text, so the screen and its
 * database writes are covered together. The last test writes pictures of the screens to disk and
 * compares no content.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls2_fixture.h"
#include "features/institutions/institution_form_logic.h"
#include "features/institutions/ui/add_edit_institution_screen.h"
#include "features/institutions/ui/institutions_screen.h"
#include "shared/widgets/form_dialog_helper.h"

using namespace cw;
using namespace cw::test;

namespace {

// Pairs one typed link with two results that can differ: Enter reduces the text to scheme and
// host, while saving keeps path, query and fragment. In stored, an empty string means accepted
// without a URL.
struct LinkCase {
  QString typed;
  QString onEnter;                // what Enter in the portal field leaves
  std::optional<QString> stored;  // nullopt: refused
};

TEST(InstitutionLinks, NormaliseCheckAndStore) {
  const QString longSite = QString(506, 'a') + QStringLiteral(".com");  // 510 characters
  const std::vector<LinkCase> cases = {
      {"https://bank.example.com/login?next=%2Fhome#top", "https://bank.example.com",
       QStringLiteral("https://bank.example.com/login?next=%2Fhome#top")},
      {"  www.bank.example.com  ", "https://www.bank.example.com", QStringLiteral("https://www.bank.example.com")},
      {"http://bank.example.com", "http://bank.example.com", std::nullopt},
      {"file:///etc/passwd", "https://file", QStringLiteral("https://file:///etc/passwd")},
      {"smb://host/share", "https://smb", QStringLiteral("https://smb://host/share")},
      {"mailto:a@b.com", "https://b.com", QStringLiteral("https://mailto:a@b.com")},
      {"   ", "", QString()},
      {longSite, QStringLiteral("https://") + longSite, std::nullopt},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.typed.left(40).toStdString());
    EXPECT_EQ(parseInstitutionUrl(c.typed), c.onEnter);
    const InstitutionFormCheck check = checkInstitutionForm({"Bank", c.typed, QString(), "#1A73E8", "#0D47A1"});
    if (!c.stored) {
      ASSERT_TRUE(check.error.has_value());
      continue;
    }
    ASSERT_FALSE(check.error.has_value()) << check.error->toStdString();
    // What passed the check is exactly what gets stored.
    if (c.stored->isEmpty()) {
      EXPECT_FALSE(check.values.portalUrl.has_value());
    } else {
      EXPECT_EQ(check.values.portalUrl, c.stored);
    }
  }
  EXPECT_EQ(*checkInstitutionForm({"Bank", "http://x.com", "", "", ""}).error,
            QStringLiteral("Portal URL must start with https://"));
  EXPECT_EQ(*checkInstitutionForm({"Bank", longSite, "", "", ""}).error,
            QStringLiteral("Portal URL is too long (max 512 characters)"));
  EXPECT_EQ(*checkInstitutionForm({"Bank", "", "http://x.com", "", ""}).error,
            QStringLiteral("App/Store URL must start with https://"));
  EXPECT_EQ(*checkInstitutionForm({"Bank", "", longSite, "", ""}).error,
            QStringLiteral("App/Store URL is too long (max 512 characters)"));
}

}  // namespace

class InstitutionsTest : public Controls2Test {
 protected:
  // Counts presets and hidden rows too, so tests compare it with a count taken earlier, not with a
  // fixed number.
  qint64 rowCount() {
    return db().customSelect("SELECT COUNT(*) AS n FROM financial_institutions", {}).front().integer("n");
  }
  std::optional<FinancialInstitution> row(const QString& id) { return institutionsDao(db()).getInstitution(id); }
  // Relies on the migrated database holding at least one preset broker, since front() needs a row.
  // Without ORDER BY, a test may not depend on which one it gets.
  QString presetBrokerId() {
    return db()
        .customSelect("SELECT id FROM financial_institutions WHERE is_preset = 1 AND institution_type = 'broker' "
                      "LIMIT 1",
                      {})
        .front()
        .text("id");
  }
  // A nullopt id opens the form for adding. The window is made anew, so a form from an earlier
  // call is destroyed and its pointer must not be used again.
  AddEditInstitutionScreen* openForm(std::optional<QString> id, const QString& type, int width = 900) {
    QWidget* w = makeShownWindow(width, 800);
    auto* form = new AddEditInstitutionScreen(std::move(id), type, false, w);
    form->resize(w->size());
    form->show();
    pumpEvents();
    return form;
  }
  // The field is cleared first because an edit form is already filled in. The text then arrives as
  // key events, the way a user's input does.
  void type(AddEditInstitutionScreen* form, const char* field, const QString& text) {
    auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(field));
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // Maps tiles back to stored names through their institutionId property. A visible tile whose id
  // has no row adds an empty string, so it still counts in the result.
  QStringList tileNames(const QWidget* screen, const QString& objectName) {
    QStringList names;
    for (QWidget* tile : screen->findChildren<QWidget*>(objectName)) {
      if (!tile->isVisibleTo(screen)) continue;
      const std::optional<FinancialInstitution> r = row(tile->property("institutionId").toString());
      names << (r ? r->name : QString());
    }
    return names;
  }
};

// Starts with three faulty fields and repairs them one at a time. The message moves from name to
// portal link to store link, which shows that the check stops at the first fault. A name of blanks
// counts as missing.
TEST_F(InstitutionsTest, ValidationStopsInOrderAndWritesNothing) {
  const qint64 before = rowCount();
  AddEditInstitutionScreen* form = openForm(std::nullopt, "bank");
  EXPECT_EQ(form->title(), QStringLiteral("Add Institution"));
  auto attempt = [&](const QString& name, const QString& portal, const QString& store) {
    type(form, "institutionName", name);
    type(form, "portalUrl", portal);
    type(form, "mobileUrl", store);
    click(child(form, "saveInstitution"));
    pumpEvents();
    return snackText(window.get());
  };
  EXPECT_EQ(attempt("   ", "http://a.com", "http://b.com"), QStringLiteral("Name is required"));
  EXPECT_EQ(attempt("My Bank", "http://a.com", "http://b.com"), QStringLiteral("Portal URL must start with https://"));
  EXPECT_EQ(attempt("My Bank", "", "http://b.com"), QStringLiteral("App/Store URL must start with https://"));
  EXPECT_EQ(rowCount(), before);
  // The name field cuts what is typed at 128 characters.
  type(form, "institutionName", QString(140, 'n'));
  EXPECT_EQ(form->findChild<QLineEdit*>("institutionName")->text().size(), 128);
}

// The account exists before the save, because saving is what links it. Its text "Zeta Invest Co"
// is longer than the saved name, so the match cannot be plain equality. The name is typed with
// blanks around it and stored trimmed.
TEST_F(InstitutionsTest, AddBrokerListsAfterPresetsAndLinksAccounts) {
  const QString account = bankAccountsDao(db()).insertAccount(
      NewBankAccount{{.name = "Brokerage cash", .institution = QStringLiteral("Zeta Invest Co")}});
  AddEditInstitutionScreen* form = openForm(std::nullopt, "broker");
  EXPECT_EQ(form->title(), QStringLiteral("Add Broker"));
  EXPECT_EQ(child(form, "saveInstitution")->text(), QStringLiteral("Add Broker"));
  type(form, "institutionName", "  Zeta Invest  ");
  type(form, "portalUrl", "zeta.example.com");
  click(child(form, "saveInstitution"));
  pumpEvents();

  const auto stored = db().customSelect(
      "SELECT id, institution_type, is_preset, portal_url FROM financial_institutions WHERE name = 'Zeta Invest'", {});
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front().text("institution_type"), QStringLiteral("broker"));
  EXPECT_EQ(stored.front().integer("is_preset"), 0);
  EXPECT_EQ(stored.front().text("portal_url"), QStringLiteral("https://zeta.example.com"));
  EXPECT_EQ(bankAccountsDao(db()).getAccountById(account)->institutionId, stored.front().text("id"));

  auto* brokers = new BrokersScreen(window.get());
  brokers->resize(window->size());
  brokers->show();
  ASSERT_TRUE(waitFor([&] { return !tileNames(brokers, "brokerTile").isEmpty(); }));
  const QStringList names = tileNames(brokers, "brokerTile");
  EXPECT_EQ(names.last(), QStringLiteral("Zeta Invest"));
  EXPECT_NE(brokers->findChild<QWidget*>("brokerInfoBanner"), nullptr);
}

// Saving adds the institution and links the matching account. The triggers break only the account
// write, so an unchanged row count shows that the institution does not stay behind without its
// link.
TEST_F(InstitutionsTest, FailingAccountLinkLeavesNoRow) {
  bankAccountsDao(db()).insertAccount(NewBankAccount{{.name = "Checking", .institution = QStringLiteral("Quill Bank")}});
  const qint64 before = rowCount();
  failWritesTo("bank_accounts");
  AddEditInstitutionScreen* form = openForm(std::nullopt, "bank");
  type(form, "institutionName", "Quill Bank");
  click(child(form, "saveInstitution"));
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error saving institution: ")));
  EXPECT_EQ(rowCount(), before);
  // The flag has to be down after a failure, because the retry below clicks save on this same form
  // with the name still typed in.
  EXPECT_FALSE(form->isSaving());
  // The retry after the fault adds exactly one row.
  allowWritesTo("bank_accounts");
  click(child(form, "saveInstitution"));
  pumpEvents();
  EXPECT_EQ(rowCount(), before + 1);
}

// Changes only the name and the primary colour, then compares the other fields with a copy read
// before the edit.
TEST_F(InstitutionsTest, PresetEditsKeepFlagsAndOfferNoDelete) {
  const QString id = presetBrokerId();
  const FinancialInstitution original = *row(id);
  AddEditInstitutionScreen* form = openForm(id, "broker");
  EXPECT_TRUE(form->isEditing());
  EXPECT_EQ(form->title(), QStringLiteral("Edit Broker"));
  EXPECT_EQ(form->findChild<QPushButton*>("deleteInstitution"), nullptr);
  EXPECT_EQ(child(form, "saveInstitution")->text(), QStringLiteral("Save Changes"));
  type(form, "institutionName", "Renamed Broker");
  form->setColor(true, "#00FF00");
  click(child(form, "saveInstitution"));
  pumpEvents();
  const FinancialInstitution saved = *row(id);
  EXPECT_EQ(saved.name, QStringLiteral("Renamed Broker"));
  EXPECT_EQ(saved.primaryColor, QStringLiteral("#00FF00"));
  EXPECT_EQ(saved.isPreset, 1);
  EXPECT_EQ(saved.institutionType, original.institutionType);
  EXPECT_EQ(saved.sortOrder, original.sortOrder);
  EXPECT_EQ(saved.isPortalTrusted, original.isPortalTrusted);
}

// An id without a row opens the form in add mode instead of failing. The new row is then reopened
// by its real id and, unlike a preset, offers a delete button. Deleting sets is_hidden and keeps
// the row, so row(id) still has a value at the end.
TEST_F(InstitutionsTest, UnknownIdAddsAndUserRowDeletes) {
  const qint64 before = rowCount();
  AddEditInstitutionScreen* form = openForm(QStringLiteral("no-such-row"), "bank");
  EXPECT_FALSE(form->isEditing());
  EXPECT_EQ(form->title(), QStringLiteral("Add Institution"));
  type(form, "institutionName", "Harbor Bank");
  click(child(form, "saveInstitution"));
  pumpEvents();
  EXPECT_EQ(rowCount(), before + 1);
  const QString id =
      db().customSelect("SELECT id FROM financial_institutions WHERE name = 'Harbor Bank'", {}).front().text("id");

  form = openForm(id, "bank");
  ASSERT_NE(form->findChild<QPushButton*>("deleteInstitution"), nullptr);
  form->requestDelete();
  pumpEvents();
  // Cancelling first proves that requestDelete() alone writes nothing; the row is hidden only
  // after the accept button.
  click(topOverlay(window.get())->content()->findChild<QPushButton*>("confirmCancel"));
  pumpEvents();
  EXPECT_EQ(row(id)->isHidden, 0);
  form->requestDelete();
  pumpEvents();
  ModalOverlay* confirm = topOverlay(window.get());
  ASSERT_NE(confirm, nullptr);
  click(confirm->content()->findChild<QPushButton*>("confirmAccept"));
  pumpEvents();
  EXPECT_EQ(row(id)->isHidden, 1);
}

TEST_F(InstitutionsTest, OpensAsDialogFrom700AndUnreadableColourStaysStored) {
  // The two widths sit on either side of the limit: 700 opens the form as a dialog, 699 does not.
  for (int width : {700, 699}) {
    QWidget* w = makeShownWindow(width, 800);
    auto* list = new InstitutionsScreen(w);
    list->resize(w->size());
    list->show();
    pumpEvents();
    FormRoute* route = list->openForm(std::nullopt);
    pumpEvents();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->asDialog(), width >= 700) << width;
    route->close();
    pumpEvents();
  }
  // Inserted through the DAO to get a colour text that is no colour into the table. The form must
  // carry it unchanged, or a save that never touched the colour would overwrite it.
  const QString id = institutionsDao(db()).insertInstitution({"Odd Colours", "not-a-colour", "#0D47A1"});
  AddEditInstitutionScreen* form = openForm(id, "bank");
  EXPECT_EQ(form->primaryColor(), QStringLiteral("not-a-colour"));
  click(child(form, "saveInstitution"));
  pumpEvents();
  EXPECT_EQ(row(id)->primaryColor, QStringLiteral("not-a-colour"));
}

TEST_F(InstitutionsTest, EmptyBrokerListHasNoInfoStrip) {
  db().customStatement("UPDATE financial_institutions SET is_hidden = 1", {}, {"financial_institutions"});
  QWidget* w = makeShownWindow(900, 700);
  auto* brokers = new BrokersScreen(w);
  brokers->resize(w->size());
  brokers->show();
  // Waiting for the empty state gives the next check its meaning: before that point a missing
  // banner could just mean that the list is not built yet.
  ASSERT_TRUE(waitFor([&] { return brokers->findChild<QWidget*>("emptyState") != nullptr; }));
  EXPECT_EQ(brokers->findChild<QWidget*>("brokerInfoBanner"), nullptr);
}

// The pictures with data come first, because the statement that hides all institutions for the
// empty lists is not undone within the test.
TEST_F(InstitutionsTest, Gallery) {
  // This local hides the fixture's member of the same name, so the pictures go to the test output
  // folder and not to the temporary one.
  const QString dir = QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/gallery");
  QDir().mkpath(dir);
  const QString user = institutionsDao(db()).insertInstitution({"Harbor Bank", "#2E7D32", "#1B5E20"});
  for (int width : {420, 1000}) {
    const QString suffix = QStringLiteral("_%1.png").arg(width);
    // Takes over the screen and deletes it after its picture. The grab covers the whole window, so
    // a screen left behind could appear in the next file.
    auto shoot = [&](QWidget* screen, const QString& name) {
      screen->resize(window->size());
      screen->show();
      pumpEvents(20);
      EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/") + name + suffix));
      delete screen;
    };
    makeShownWindow(width, 760);
    shoot(new InstitutionsScreen(window.get()), "institutions_list");
    shoot(new BrokersScreen(window.get()), "brokers_list");
    shoot(new AddEditInstitutionScreen(std::nullopt, "bank", false, window.get()), "institution_form_add");
    shoot(new AddEditInstitutionScreen(user, "bank", false, window.get()), "institution_form_edit_user");
    shoot(new AddEditInstitutionScreen(presetBrokerId(), "broker", false, window.get()), "institution_form_edit_preset");
  }
  db().customStatement("UPDATE financial_institutions SET is_hidden = 1", {}, {"financial_institutions"});
  makeShownWindow(420, 760);
  // Both screens are created before the first pass, but the second is shown only in its own pass,
  // after the first is deleted.
  for (auto* screen : {static_cast<QWidget*>(new InstitutionsScreen(window.get())),
                       static_cast<QWidget*>(new BrokersScreen(window.get()))}) {
    screen->resize(window->size());
    screen->show();
    pumpEvents(20);
    EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/") + screen->objectName() + QStringLiteral("_empty.png")));
    delete screen;
  }
}
