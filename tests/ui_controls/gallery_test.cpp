// Renders every shared control in the app theme to PNG files under the
// build folder (test-output/gallery), so their look can be reviewed.
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/utils/app_version.h"
#include "shared/widgets/adaptive_two_panel.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/app_lock_badge.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/beta_dev_banner.h"
#include "shared/widgets/card_auto_pay.h"
#include "shared/widgets/card_swatch_picker.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/coinwren_status_mark.h"
#include "shared/widgets/color_picker_dialog.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/export_consent_dialog.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/illustrations.h"
#include "shared/widgets/info_button.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/slidable_list_tile.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/widget_helpers.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

// Returns the output folder and creates it, with missing parents, on every call, so no test
// depends on another having run first. COINWREN_TEST_OUTPUT_DIR must be defined as a string
// literal by the build, since QStringLiteral accepts nothing else.
QString galleryDir() {
  const QString dir = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/gallery");
  QDir().mkpath(dir);
  return dir;
}

// Grabs the widget with its children and writes `<name>.png`, replacing a file of the same name.
// It returns void because the ASSERT macros need that; a failed assert leaves only this function,
// and the calling test runs on.
void save(QWidget* w, const QString& name) {
  // Lets pending layout and show events run first, or the picture could catch widgets before they
  // have their final size.
  test::pumpEvents(5);
  const QString path = galleryDir() + QLatin1Char('/') + name + QStringLiteral(".png");
  const QPixmap shot = w->grab();
  ASSERT_FALSE(shot.isNull());
  // QPixmap::save() reports an unwritable folder or file by returning false, so a problem in
  // creating the folder surfaces here, with the path in the message.
  ASSERT_TRUE(shot.save(path)) << path.toStdString();
}

// A board: a titled column of samples on the theme's surface.
struct Board {
  // Owns the whole board: the layout and every added sample become its children, so they must not
  // be deleted separately and are gone once the board is.
  std::unique_ptr<QWidget> window;
  // A plain pointer to the window's layout, valid as long as `window` lives.
  QVBoxLayout* column;
  Board(int width, int height) : window(test::makeWindow(width, height)) {
    // Paints the palette's background behind the samples, so the grabbed picture has the theme's
    // surface and not whatever lies beneath.
    window->setAutoFillBackground(true);
    column = new QVBoxLayout(window.get());
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
  }
  void section(const QString& title) { column->addWidget(makeLabel(title, TextRole::TitleMedium)); }
  void add(QWidget* w) { column->addWidget(w); }
  // Call it after the last add(). The stretch takes up the spare height, so the samples keep their
  // natural heights at the top and are not pulled apart to fill the board.
  void finish() { column->addStretch(1); }
};

// Returns a builder that makes the same fields for either frame and wraps them according to the
// flag. It captures nothing, so it can be called at any time and makes new widgets on each call.
FormBuilder sampleForm() {
  return [](bool asDialog) {
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(makeLabel(QStringLiteral("Merchant"), TextRole::LabelMedium, true));
    auto* merchant = new QLineEdit(QStringLiteral("Corner Coffee"));
    l->addWidget(merchant);
    l->addWidget(makeLabel(QStringLiteral("Amount"), TextRole::LabelMedium, true));
    auto* amount = new QLineEdit(QStringLiteral("1,250.00"));
    setLineEditPrefix(amount, QStringLiteral("$"));
    l->addWidget(amount);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Everyday Checking"), QStringLiteral("Savings")});
    // The combo box goes into the decoration, and the widget that comes back is what belongs in
    // the layout.
    l->addWidget(selectFieldDecoration(combo, QStringLiteral("Paid from"), MaterialIcon::Search));
    auto* notes = new QPlainTextEdit(QStringLiteral("Team breakfast"));
    notes->setFixedHeight(72);
    l->addWidget(notes);
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(makeButton(QStringLiteral("Cancel"), ButtonVariant::Text));
    row->addWidget(makeButton(QStringLiteral("Save"), ButtonVariant::Filled));
    // Both returns are cast to QWidget* because a lambda without a declared return type must give
    // the same type from every return.
    if (asDialog) return static_cast<QWidget*>(new FormDialogShell(QStringLiteral("Add expense"), body, actions));
    FormShellOptions opts;
    opts.title = QStringLiteral("Add expense");
    opts.body = body;
    // An empty function still counts as a save handler. If it were left unset, the shell would
    // have no save button and the picture would lack it.
    opts.onSave = [] {};
    return static_cast<QWidget*>(buildFormShell(opts));
  };
}

TEST(Gallery, ButtonsFieldsAndChips) {
  Board b(760, 820);
  b.section(QStringLiteral("Buttons"));
  auto* buttons = new QWidget;
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  // Only the first entry names std::pair, and the list takes its element type from that one. The
  // pair stores the text as const char*, which lets names of different lengths share one type.
  for (auto [text, v] : {std::pair{"Filled", ButtonVariant::Filled}, {"Tonal", ButtonVariant::Tonal},
                         {"Outlined", ButtonVariant::Outlined}, {"Text", ButtonVariant::Text},
                         {"Delete", ButtonVariant::DangerText}}) {
    row->addWidget(makeButton(QString::fromLatin1(text), v));
  }
  QPushButton* disabled = makeButton(QStringLiteral("Disabled"), ButtonVariant::Filled);
  disabled->setEnabled(false);
  row->addWidget(disabled);
  row->addStretch(1);
  b.add(buttons);
  b.section(QStringLiteral("Fields"));
  auto* filled = new QLineEdit(QStringLiteral("Typed text"));
  b.add(filled);
  auto* empty = new QLineEdit;
  empty->setPlaceholderText(QStringLiteral("Placeholder"));
  b.add(empty);
  auto* error = new QLineEdit(QStringLiteral("12a"));
  // Set before the field joins the board, so a style that looks at the property when it first
  // polishes the widget already finds it.
  error->setProperty("error", true);
  b.add(error);
  auto* combo = new QComboBox;
  combo->addItems({QStringLiteral("Everyday Checking")});
  b.add(selectFieldDecoration(combo, QStringLiteral("Account"), MaterialIcon::Search));
  b.section(QStringLiteral("Quick date row"));
  // Holds the app's clock at 10:00 local time on 11 March 2024 until the end of the test, which
  // includes the grab. The two dates below are then always 1 day and 20 days back (9 days to 29
  // February, then 11 more), whatever day the test runs.
  ScopedClockOverride clock(QDateTime(QDate(2024, 3, 11), QTime(10, 0)).toMSecsSinceEpoch());
  b.add(new QuickDateRow(QDate(2024, 3, 10).startOfDay(), 7));
  b.add(new QuickDateRow(QDate(2024, 2, 20).startOfDay(), 3));
  b.section(QStringLiteral("Chip option picker"));
  // The first list holds ids 1 and 2, the second adds id 3. Selecting 3 therefore shows a choice
  // that is missing from the first list.
  auto* picker = new ChipOptionPicker(QStringLiteral("Account type"),
                                      {{1, QStringLiteral("Checking")}, {2, QStringLiteral("Savings")}},
                                      {{1, QStringLiteral("Checking")}, {2, QStringLiteral("Savings")},
                                       {3, QStringLiteral("Money market")}},
                                      true);
  picker->setSelected(3);
  b.add(picker);
  b.section(QStringLiteral("Sliders"));
  auto* day = new DaySlider(QStringLiteral("Statement closing day"), true);
  day->setValue(22);
  b.add(day);
  // Gets no setValue() call, unlike the slider above, so the board shows one slider with a chosen
  // day and one as it starts out.
  b.add(new DaySlider(QStringLiteral("Due day"), false));
  auto* apy = new ApySlider(QStringLiteral("APY"), QStringLiteral("Annual percentage yield from your bank"), 25);
  apy->setValue(4.25);
  b.add(apy);
  auto* editing = new ApySlider(QStringLiteral("APR"), QString(), 60);
  b.add(editing);
  b.finish();
  // Comes last, when every sample is in place, so nothing added later can disturb the edit state
  // before the picture is taken.
  editing->startEdit();
  save(b.window.get(), QStringLiteral("01_buttons_fields_chips"));
}

TEST(Gallery, TilesAndOverviewRows) {
  Board b(720, 980);
  b.section(QStringLiteral("Bento cards and stat tiles"));
  auto* content = new QWidget;
  auto* cl = new QVBoxLayout(content);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->addWidget(new TileLabel(MaterialIcon::Palette, QStringLiteral("True available balance"),
                              std::nullopt, new QLabel(QStringLiteral("3 accounts"))));
  QLabel* big = makeLabel(QStringLiteral("$12,480.55"), TextRole::DisplaySmall);
  cl->addWidget(big);
  cl->addWidget(new TileLink(QStringLiteral("See breakdown"), [] {}));
  // Two cards side by side in meaning: this one has a callback and default colours, the next has
  // an empty callback and colours of its own.
  b.add(new BentoCard(content, [] {}));
  b.add(new BentoCard(new TileLink(QStringLiteral("No callback")), {}, appColors().secondaryContainer,
                      appColors().primary));
  // Each tile covers a different case: plain, coloured amount, chip in place of the caption, and
  // an amount long enough to strain the width. The pointers are only passed on; the row that
  // receives them places them.
  std::vector<QWidget*> tiles{
      new StatTile({QStringLiteral("Income"), QStringLiteral("$5,200.00"), QStringLiteral("this month")}),
      new StatTile({QStringLiteral("Spent"), QStringLiteral("$3,115.42"), QStringLiteral("this month"), nullptr,
                    appColors().error}),
      new StatTile({QStringLiteral("Net"), QStringLiteral("$2,084.58"), {},
                    new MiniChip(QStringLiteral("On track"), MiniTone::ok), std::nullopt, true}),
      new StatTile({QStringLiteral("Net worth"), QStringLiteral("$1,234,567,890.12"), QStringLiteral("all accounts")})};
  // The board is 720 wide with margins of 24 on each side, which leaves 672 for a row. The 640
  // here lies below that and the 800 of the next row above it, so the two rows fall on different
  // sides of their limits.
  b.add(new StatTileRow(tiles, 640));
  std::vector<QWidget*> pair{new StatTile({QStringLiteral("Left"), QStringLiteral("$10")}),
                             new StatTile({QStringLiteral("Right"), QStringLiteral("$20")})};
  auto* narrow = new StatTileRow(pair, 800);
  b.add(narrow);
  b.section(QStringLiteral("Overview rows"));
  std::vector<QWidget*> rows;
  rows.push_back(new OverviewAccountRow({QColor(0x1E, 0x88, 0xE5), QStringLiteral("Everyday Checking"),
                                         QStringLiteral("Quillmere Bank · ••1234"),
                                         {miniChip(QStringLiteral("Snapshot Mar 3"), MiniTone::ok),
                                          miniChip(QStringLiteral("Unverified · Mar 9"), MiniTone::warn),
                                          miniChip(QStringLiteral("Due day 22"), MiniTone::mute)},
                                         QStringLiteral("$4,210.33"), QStringLiteral("estimated"), std::nullopt,
                                         [] {}}));
  // Has null strings and an empty chip list where the row above has text and chips, and brings its
  // own amount colour, to show how the row looks with its optional parts left out.
  rows.push_back(new OverviewAccountRow({QColor(0x43, 0xA0, 0x47), QStringLiteral("High-yield savings"), QString(),
                                         {}, QStringLiteral("$8,270.22"), QString(), QColor(0x1B, 0x5E, 0x20),
                                         [] {}}));
  rows.push_back(new OverviewViewAll(QStringLiteral("View all 5 accounts"), [] {}));
  b.add(new OverviewGroup(QStringLiteral("Bank accounts"), rows, QStringLiteral("$12,480.55"), std::nullopt,
                          appColors().primary));
  // The group for the case without accounts: its only row is the empty notice with an action, and
  // no total is passed.
  b.add(new OverviewGroup(QStringLiteral("Credit cards"),
                          {new OverviewEmptyRow(QStringLiteral("No bank accounts yet. Add one to start tracking your "
                                                               "True Available Balance."),
                                                QStringLiteral("Add bank account"), [] {})}));
  b.finish();
  save(b.window.get(), QStringLiteral("02_tiles_overview"));
}

TEST(Gallery, CardFieldsBannerBadgeSwipe) {
  // Must come before the banner is created, so that anything reading the version while it is built
  // gets this fixed text and the picture does not change with each build.
  AppVersion::setForTesting(QStringLiteral("1.0.0.42"));
  Board b(640, 900);
  b.add(new BetaDevBanner);
  b.section(QStringLiteral("Card auto-pay"));
  auto* autoPay = new CardAutoPay(QStringLiteral("fixed"));
  autoPay->amountField()->setText(QStringLiteral("150.00"));
  b.add(autoPay);
  // The same mode as the one above but with no amount filled in, so validate() has something to
  // object to and the error state gets into the picture.
  auto* invalid = new CardAutoPay(QStringLiteral("fixed"));
  b.add(invalid);
  invalid->validate();
  b.section(QStringLiteral("Card colour"));
  b.add(new CardSwatchPicker(QStringLiteral("#43A047")));
  b.add(new CardSwatchPicker());
  b.section(QStringLiteral("Swipe row (closed, open)"));
  // Builds the same row twice and opens only the second, so both states stand one above the other.
  for (bool open : {false, true}) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->addWidget(makeLabel(QStringLiteral("Streaming service"), TextRole::BodyLarge));
    row->addStretch(1);
    row->addWidget(makeLabel(QStringLiteral("$15.99 / mo"), TextRole::BodyMedium, true));
    content->setMinimumHeight(56);
    auto* tile = new SlidableListTile(open, content, [] {}, [] {});
    b.add(tile);
    if (open) {
      // The tile was only just added to the layout. Running events first gives it its real size
      // before open() has to work with it.
      test::pumpEvents();
      tile->open();
      // qWait() keeps the event loop running, so a timed slide can move on and finish; a plain
      // sleep would freeze it.
      QTest::qWait(250);
    }
  }
  b.section(QStringLiteral("Lock badge"));
  b.add(new AppLockBadge);
  b.finish();
  save(b.window.get(), QStringLiteral("03_card_fields_banner_badge"));
}

TEST(Gallery, Illustrations) {
  Board b(620, 420);
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  // Tries each drawing below its first limit, exactly on it and exactly on the second: 100, 500
  // and 5000 against 500 and 5000 here, and the same pattern with 3000 for the wallet.
  for (double amount : {100.0, 500.0, 5000.0}) l->addWidget(new SavingsIllustration(amount, 500, 5000, 88, 88));
  for (double amount : {100.0, 500.0, 3000.0}) l->addWidget(new WalletIllustration(amount, 500, 3000, 88, 88));
  b.add(row);
  auto* row2 = new QWidget;
  auto* l2 = new QHBoxLayout(row2);
  // 600 falls between the two limits, the one range the first row leaves out. No size is passed,
  // so this also shows the default size.
  l2->addWidget(new SavingsIllustration(600, 500, 5000));
  l2->addWidget(new WalletIllustration(600, 500, 3000));
  l2->addWidget(new StockChartIllustration(appColors().primary));
  l2->addWidget(new StockChartIllustration(QColor(0x00, 0x69, 0x5C), 220, 110));
  for (StatusLevel s : {StatusLevel::needsAttention, StatusLevel::inProgress, StatusLevel::done}) {
    l2->addWidget(new CoinwrenStatusMark(s, 42));
  }
  // The same mark as the last one in the loop at more than twice the size, 96 against 42, to
  // compare how it scales.
  l2->addWidget(new CoinwrenStatusMark(StatusLevel::done, 96));
  b.add(row2);
  b.finish();
  save(b.window.get(), QStringLiteral("04_illustrations"));
}

TEST(Gallery, PinPads) {
  test::ensureTheme();
  auto window = test::makeWindow(900, 720);
  window->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(window.get());
  // The two numbers are the least and the greatest PIN length, as the other pad's title says for 6
  // and 9.
  auto* unlock = new PinPad(4, 6, QStringLiteral("Enter your PIN"));
  auto* setup = new PinPad(6, 9, QStringLiteral("Create a PIN (6-9 digits)"));
  row->addWidget(unlock);
  row->addWidget(setup);
  // The keys need their final positions before they can be clicked, so the layout has to run
  // first.
  test::pumpEvents();
  // Six digits fill this pad to its maximum. The other pad gets seven, between its 6 and 9, and so
  // shows a PIN that is long enough but could still grow.
  for (int d : {1, 2, 3, 4, 5, 6}) test::click(unlock->digitKey(d));
  // Set after the last digit, so no further key press on this pad comes between the message and
  // the picture.
  unlock->setErrorText(QStringLiteral("Incorrect PIN. Please try again."));
  for (int d : {9, 8, 7, 6, 5, 4, 3}) test::click(setup->digitKey(d));
  save(window.get(), QStringLiteral("05_pin_pads"));
}

TEST(Gallery, DialogsSheetsAndPages) {
  // One picture: the file name, the window size and the action that opens something over the
  // backdrop. The action gets the window as its only argument and must leave the overlay open.
  struct Shot {
    const char* name;
    int width, height;
    std::function<void(QWidget*)> open;
  };
  // The first two entries run the same code and differ only in width: 1000 is above the 700 pixel
  // boundary and gives the dialog, 600 is below it and gives the page. Empty braces in place of a
  // callback mean that nobody listens for the answer.
  const std::vector<Shot> shots{
      {"06_form_dialog", 1000, 760, [](QWidget* w) { openFormAdaptive(w, sampleForm()); }},
      {"07_form_page", 600, 760, [](QWidget* w) { openFormAdaptive(w, sampleForm()); }},
      {"08_confirm_dialog", 900, 600,
       [](QWidget* w) {
         showConfirmDialog(w, QStringLiteral("Archive account?"),
                           QStringLiteral("Everyday Checking will be hidden from lists. Its history is kept."),
                           QStringLiteral("Archive"), {});
       }},
      {"09_export_consent", 900, 600, [](QWidget* w) { showExportConsentDialog(w, QStringLiteral("CSV"), {}); }},
      {"10_snackbar", 900, 400, [](QWidget* w) { showSuccessSnackbar(w); }},
      {"11_info_sheet", 900, 600,
       [](QWidget* w) {
         auto* info = new InfoButton(w);
         info->show();
         info->openSheet();
       }},
      {"12_color_swatches", 900, 760,
       [](QWidget* w) { showColorPicker(w, QStringLiteral("#8E24AA"), QStringLiteral("Custom color"), {}); }},
      {"13_color_wheel", 900, 860,
       [](QWidget* w) { showColorPicker(w, QStringLiteral("#4A90D9"), QStringLiteral("Choose color"), {}, true); }},
      {"14_color_rgb_sheet", 560, 760,
       [](QWidget* w) {
         showColorPicker(w, QStringLiteral("#FB8C00"), QStringLiteral("Custom color"), {});
         // The picker is looked up in the overlay that has just opened, so it must exist as soon
         // as showColorPicker() returns. The mode can then be switched before the picture is
         // taken.
         auto* picker = test::topOverlay(w)->findChild<color_picker::ColorPickerDialog*>();
         picker->setMode(color_picker::Mode::rgb);
       }},
      {"15_chip_browse", 900, 600,
       [](QWidget* w) {
         // Parented straight to the window and not put in a layout, so it has to be shown by hand.
         // Id 2 is only in the second list, so the browse view opens with a selection the short
         // list does not offer.
         auto* picker = new ChipOptionPicker(QStringLiteral("Institution"), {{1, QStringLiteral("Quillmere")}},
                                             {{1, QStringLiteral("Quillmere")}, {2, QStringLiteral("Harbor Credit")},
                                              {3, QStringLiteral("Oakline")}},
                                             true, true, QStringLiteral("None"), w);
         picker->setSelected(2);
         picker->show();
         picker->openBrowse();
       }},
  };
  // Each shot gets a new window, so no overlay from the shot before can appear in it, and the
  // trace names the shot in any failure message.
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    auto window = test::makeWindow(s.width, s.height);
    window->setAutoFillBackground(true);
    auto* backdrop = new QVBoxLayout(window.get());
    backdrop->setContentsMargins(24, 24, 24, 24);
    backdrop->addWidget(makeLabel(QStringLiteral("Screen underneath"), TextRole::TitleLarge));
    backdrop->addWidget(makeLabel(QStringLiteral("Some content the overlay covers."), TextRole::BodyMedium, true));
    backdrop->addStretch(1);
    // Lays out the backdrop before the overlay opens over it; save() runs events once more, which
    // gives the overlay its turn.
    test::pumpEvents();
    s.open(window.get());
    save(window.get(), QString::fromLatin1(s.name));
  }
}

TEST(Gallery, TwoPanelAndAppIcon) {
  test::ensureTheme();
  // Wide enough that the two-panel widget stays above 900 even after the layout's margins, so the
  // steps are shown beside the content.
  auto window = test::makeWindow(1000, 400);
  window->setAutoFillBackground(true);
  auto* l = new QVBoxLayout(window.get());
  auto* steps = new QWidget;
  auto* sl = new QVBoxLayout(steps);
  for (const char* s : {"1  Welcome", "2  Recovery key", "3  PIN", "4  Your situation"}) {
    sl->addWidget(makeLabel(QString::fromLatin1(s), TextRole::BodyLarge));
  }
  sl->addStretch(1);
  auto* content = new QWidget;
  auto* cl = new QVBoxLayout(content);
  cl->addWidget(makeLabel(QStringLiteral("Create your PIN"), TextRole::HeadlineSmall));
  cl->addStretch(1);
  l->addWidget(new AdaptiveTwoPanel(content, steps));
  save(window.get(), QStringLiteral("16_two_panel"));

  // An icon without any image gives a null pixmap, which the assert catches before saving. The
  // pixmap is written directly because save() takes a widget to grab.
  const QPixmap icon = appIcon().pixmap(256, 256);
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.save(galleryDir() + QStringLiteral("/17_app_icon.png")));
}

}  // namespace
}  // namespace cw
