#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "shared/widgets/bento_card.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/tinted_label.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

const QString kBold = QStringLiteral("font-weight: bold;");
const QString kRed = QStringLiteral("color: #FF0000;");

// What each widget's sheet is while the batch is open and after it closes.
TEST(StyleSheetBatch, SheetsLandWhenTheOutermostBatchCloses) {
  test::ensureTheme();
  struct Case {
    const char* name;
    bool batch;
    bool nested;
    QString whileOpen;
  };
  const Case cases[] = {
      {"no batch: at once", false, false, kBold + kRed},
      {"one batch: at its close", true, false, QString()},
      {"nested: at the outer close", true, true, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    auto* label = new QLabel(&host);
    auto* twice = new QLabel(&host);
    std::optional<StyleSheetBatch> outer, inner;
    if (c.batch) outer.emplace();
    if (c.nested) inner.emplace();
    setOwnStyleSheet(label, kBold);
    // The tint adds to the sheet still waiting, as it does to a set one.
    tintLabel(label, QColor(255, 0, 0));
    EXPECT_EQ(ownStyleSheet(label), kBold + kRed);
    setOwnStyleSheet(twice, kBold);
    setOwnStyleSheet(twice, kRed);
    // A widget gone before the close is skipped.
    setOwnStyleSheet(new QLabel(&host), kBold);
    delete host.findChildren<QLabel*>().back();
    inner.reset();
    EXPECT_EQ(label->styleSheet(), c.whileOpen);
    outer.reset();
    EXPECT_EQ(label->styleSheet(), kBold + kRed);
    EXPECT_EQ(twice->styleSheet(), kRed);
  }
}

// A tile line made in a batch reads the same as one made without.
TEST(StyleSheetBatch, TileHeadingAndLinkKeepTheirSheets) {
  test::ensureTheme();
  auto sheets = [](bool batched) {
    QWidget host;
    auto* col = new QVBoxLayout(&host);
    {
      std::optional<StyleSheetBatch> batch;
      if (batched) batch.emplace();
      col->addWidget(new TileLabel(MaterialIcon::Payments, QStringLiteral("Income"), QColor(0, 0, 255), new QLabel("x")));
      col->addWidget(new TileLink(QStringLiteral("All"), [] {}));
      col->addWidget(new TileLink(QStringLiteral("Plain")));
    }
    QStringList out;
    for (QWidget* w : host.findChildren<QWidget*>()) out << w->styleSheet();
    return out;
  };
  const QStringList plain = sheets(false);
  // The trailing control's and the link button's: the heading's label and
  // the plain link are painted in their colour.
  EXPECT_EQ(plain.filter(QStringLiteral("color")).size(), 2);
  EXPECT_EQ(sheets(true), plain);
}

}  // namespace
}  // namespace cw
