/*
 * Shows a folding card that explains how categories link to transactions and cards. The
 * constructor builds the header and all rows once from two fixed tables, with the body hidden.
 * Taps on the header and clicks on the chevron both end in setExpanded(), which keeps the flag,
 * the body and the icon in step. The counts in the rows are literal text and do not follow stored
 * data.
 */
#include "features/settings/ui/seed_data/category_link_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/settings/ui/seed_data/seed_ui_parts.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Holds pointers to string literals, so nothing is owned or freed. A row built from temporary
// strings would be left with dangling pointers.
struct CatRow {
  const char* name;
  const char* color;
  std::vector<const char*> links;
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<CatRow>& systemRows() {
  static const std::vector<CatRow> rows = {
      {"Grocery & Food", "#27AE60", {"Bank Transactions (15)", "CC: Amazon, Discover"}},
      {"Gas & Transport", "#E74C3C", {"Bank Transactions (12)", "CC: Chase Sapphire"}},
      {"Bills & Fixed", "#7F8C8D", {"Bank Transactions (18)", "CC: Citi, Amazon, Discover"}},
      {"Healthcare", "#2980B9", {"Bank Transactions (5)"}},
      {"Entertainment", "#8E44AD", {"Bank Transactions (8)", "CC: Chase, Citi, Discover"}},
  };
  return rows;
}

const std::vector<CatRow>& customRows() {
  static const std::vector<CatRow> rows = {
      {"Dining Out", "#E67E22", {"CC: Chase Sapphire (17 charges)"}},
      {"Shopping", "#3498DB", {"Bank Transactions (10)", "CC: Citi, Amazon"}},
      {"Personal Care", "#9B59B6", {"Bank Transactions (4)", "CC: Discover"}},
  };
  return rows;
}

// Builds one row from a table entry; custom only adds the badge beside the name.
QWidget* catRow(const CatRow& row, bool custom) {
  const ColorScheme& c = appColors();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("seedCategoryRow"));
  auto* line = new QHBoxLayout(w);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(10);
  auto* dot = new QLabel;
  dot->setPixmap(colorDotIcon(seedHexColor(QString::fromLatin1(row.color)), 12).pixmap(12, 12));
  dot->setFixedSize(12, 12);
  // Aligned to the top so the dot stays beside the name when the links wrap onto more lines.
  line->addWidget(dot, 0, Qt::AlignTop | Qt::AlignHCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* nameLine = new QHBoxLayout;
  nameLine->setSpacing(6);
  QLabel* name = makeBoldLabel(QString::fromUtf8(row.name), TextRole::BodySmall);
  name->setObjectName(QStringLiteral("seedCategoryName"));
  nameLine->addWidget(name);
  if (custom) {
    QLabel* badge = makeLabel(QStringLiteral("custom"), TextRole::LabelSmall);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 0px 6px;")
                             .arg(c.primaryContainer.name(), c.onPrimaryContainer.name()));
    nameLine->addWidget(badge);
  }
  // Takes up the spare width, which keeps the name and its badge together on the left.
  nameLine->addStretch(1);
  texts->addLayout(nameLine);
  QStringList links;
  for (const char* l : row.links) links << QString::fromUtf8(l);
  // Two links come out as "a | b", while Healthcare, with a single link, shows no bar.
  texts->addWidget(makeWrappedLabel(links.join(QStringLiteral(" | ")), TextRole::BodySmall, true));
  line->addLayout(texts, 1);
  return w;
}

QLabel* categoryLinkHeading(const QString& text) {
  QLabel* l = makeLabel(text, TextRole::LabelMedium);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  return l;
}

}  // namespace

// Sets up the outer frame, the tappable header and the body in that order. chevron_ and body_ are
// both assigned before control returns to the event loop, so no tap can reach setExpanded()
// without them.
CategoryLinkCard::CategoryLinkCard(QWidget* parent) : CardFrame(parent) {
  setObjectName(QStringLiteral("categoryLinkCard"));
  const ColorScheme& c = appColors();
  setRadius(12);
  setFill(c.surface);
  setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* tile = new CardFrame;
  // Transparent, so the fill of the outer card shows through the header.
  tile->setFill(Qt::transparent);
  tile->setRadius(12);
  tile->setOnTap([this] { setExpanded(!expanded_); });
  auto* head = new QHBoxLayout(tile);
  head->setContentsMargins(16, 12, 8, 12);
  head->setSpacing(12);
  head->addWidget(new IconView(MaterialIcon::Category, 24, c.primary), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeBoldLabel(QStringLiteral("Category Connections"), TextRole::TitleSmall));
  texts->addWidget(
      makeWrappedLabel(QStringLiteral("How categories link to transactions and cards"), TextRole::BodySmall, true));
  head->addLayout(texts, 1);
  chevron_ = makeIconButton(MaterialIcon::ExpandMore, QStringLiteral("Show"), true);
  chevron_->setObjectName(QStringLiteral("categoryExpand"));
  // A tool button handles its own clicks, so it needs this connection to act like the rest of the
  // header.
  connect(chevron_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
  head->addWidget(chevron_, 0, Qt::AlignVCenter);
  column->addWidget(tile);

  body_ = new QWidget;
  auto* rows = new QVBoxLayout(body_);
  rows->setContentsMargins(16, 0, 16, 12);
  rows->setSpacing(2);
  rows->addWidget(makeDivider());
  rows->addSpacing(6);
  rows->addWidget(categoryLinkHeading(QStringLiteral("System Categories")));
  for (const CatRow& r : systemRows()) rows->addWidget(catRow(r, false));
  rows->addSpacing(6);
  rows->addWidget(categoryLinkHeading(QStringLiteral("Custom Categories (created by seed data)")));
  for (const CatRow& r : customRows()) rows->addWidget(catRow(r, true));
  // Starts folded, which matches the ExpandMore glyph given to the chevron above.
  body_->setVisible(false);
  column->addWidget(body_);
}

// Takes the wanted state instead of flipping it, so repeating a call with the same value changes
// nothing; the callers do the flipping. The icon colour is read from the theme again on each call.
void CategoryLinkCard::setExpanded(bool expanded) {
  expanded_ = expanded;
  body_->setVisible(expanded);
  chevron_->setIcon(
      materialIcon(expanded ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, appColors().onSurfaceVariant));
}

}  // namespace cw
