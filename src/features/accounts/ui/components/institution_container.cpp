/*
 * Builds the framed block for one institution: a tinted rounded background, a header with a total,
 * and the account rows split by includeInTab. The institution_frame functions make the separate
 * pieces, and the constructor assembles them once from its arguments, so changed data needs a new
 * container. A tap on the header leads to showLinkSheet, which opens a lone link at once or puts
 * up a bottom sheet for two. A tap on a row leads to the edit callback with that row's account.
 */
#include "features/accounts/ui/components/institution_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "features/accounts/ui/components/account_list_icons.h"
#include "features/accounts/ui/components/account_row.h"
#include "features/accounts/ui/components/institution_links.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace institution_frame {

// An absent value, an empty string and one of blanks alone all count as no text. A true result
// also means the optional holds a value, which showLinkSheet relies on when it dereferences the
// links.
bool presentText(const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); }

QColor primaryOf(const FinancialInstitution& i) {
  return QColor::fromRgba(parseCategoryColor(i.primaryColor, appColors().primary.rgba()));
}

// The wrapper exists for its margins: they inset the line by the same 14 pixels as the header and
// the captions.
QWidget* insetDivider() {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(14, 0, 14, 0);
  h->addWidget(makeDivider());
  return w;
}

QLabel* subCaption(const QString& text, bool primary) {
  QLabel* l = makeLabel(text, TextRole::LabelSmall, !primary);
  QFont f = l->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
  if (primary) f.setBold(true);
  l->setFont(f);
  if (primary) l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  l->setContentsMargins(14, 8, 14, 2);
  return l;
}

QWidget* sheetRow(MaterialIcon icon, const QString& title, const QString& subtitle, const QString& name,
                  std::function<void()> onTap) {
  auto* row = new ClickableRow;
  row->setObjectName(name);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(24, 12, 24, 12);
  h->setSpacing(16);
  h->addWidget(new IconView(icon, 24, appColors().onSurfaceVariant));
  auto* v = new QVBoxLayout;
  v->setSpacing(2);
  v->addWidget(makeLabel(title, TextRole::BodyLarge));
  auto* sub = new ElidedLabel(subtitle);
  setTextRole(sub, TextRole::BodySmall);
  setMutedText(sub);
  v->addWidget(sub);
  h->addLayout(v, 1);
  // The row is both sender and context, so the callback is held no longer than the row itself
  // lives.
  QObject::connect(row, &ClickableRow::clicked, row, std::move(onTap));
  return row;
}

// An institution frame's header: its dot, its name in capitals and, with a
// link, the open mark; it reacts to a tap only with a link. `row` is where
// the caller adds what follows.
TapArea* makeInstitutionHeader(const FinancialInstitution& institution, bool withLink, std::function<void()> onTap,
                               QHBoxLayout*& row) {
  // Without a link the area gets an empty function and the plain arrow cursor, so it neither acts
  // on a tap nor looks as if it would.
  auto* header = new TapArea(withLink ? std::move(onTap) : std::function<void()>());
  header->setObjectName(QStringLiteral("institutionHeader"));
  if (!withLink) header->setCursor(Qt::ArrowCursor);
  row = new QHBoxLayout(header);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(8);
  auto* dot = new QLabel;
  // A radius of 7 is half the 14-pixel side, which turns the square label into a circle.
  dot->setFixedSize(14, 14);
  dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(cssColor(primaryOf(institution))));
  row->addWidget(dot);
  auto* name = new ElidedLabel(institution.name.toUpper());
  name->setObjectName(QStringLiteral("institutionName"));
  setTextRole(name, TextRole::TitleSmall);
  QFont nf = name->font();
  nf.setBold(true);
  nf.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  name->setFont(nf);
  // Its own width when there is room, elided when there is not.
  name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  row->addWidget(name);
  if (withLink) {
    auto* open = new IconView(MaterialIcon::OpenInNew, 14, appColors().onSurfaceVariant);
    open->setObjectName(QStringLiteral("openInNew"));
    row->addWidget(open);
  }
  // Whatever the caller appends to the row lands after this stretch, at the right edge; the bank
  // container puts its total there.
  row->addStretch(1);
  return header;
}

// The frame: the primary colour at alpha 20 inside a 2-pixel border.
void paintInstitutionFrame(QWidget* w, const FinancialInstitution& institution, const QColor& borderFallback) {
  QPainter p(w);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = primaryOf(institution);
  fill.setAlpha(20);
  QPainterPath path;
  // The 2-pixel pen is centred on the path and reaches 1 pixel to either side, so the path is
  // inset by 1 to keep the border from being clipped. In a widget 300 wide the path runs from 1 to
  // 299 and the stroke covers 0 to 300.
  path.addRoundedRect(QRectF(w->rect()).adjusted(1, 1, -1, -1), 16, 16);
  p.fillPath(path, fill);
  p.setPen(QPen(QColor::fromRgba(parseCategoryColor(institution.secondaryColor, borderFallback.rgba())), 2));
  p.drawPath(path);
}

}  // namespace institution_frame

InstitutionContainer::InstitutionContainer(FinancialInstitution institution,
                                           std::vector<BankAccountWithSnapshot> accounts, BankEstimates estimates,
                                           std::function<void(const BankAccountWithSnapshot&)> onEdit,
                                           QWidget* parent)
    : QWidget(parent), institution_(std::move(institution)), onEdit_(std::move(onEdit)) {
  setObjectName(QStringLiteral("InstitutionContainer"));
  // The sum is taken before the split below, so accounts excluded from the tab count towards the
  // total too.
  for (const BankAccountWithSnapshot& a : accounts) total_ += bankDisplayBalance(a, estimates);
  auto* v = new QVBoxLayout(this);
  // The 2-pixel side and top margins keep the child widgets off the border that paintEvent draws.
  v->setContentsMargins(2, 2, 2, 6);
  v->setSpacing(0);

  // The callbacks below hold this guarded pointer, which turns null when the container is
  // destroyed, so a late call does nothing.
  QPointer<InstitutionContainer> self(this);
  // Filled in by makeInstitutionHeader through its reference parameter; it can be used only after
  // that call.
  QHBoxLayout* h = nullptr;
  TapArea* header = institution_frame::makeInstitutionHeader(institution_, hasLink(), [self] {
    if (self) self->showLinkSheet();
  }, h);
  QLabel* total = makeBoldLabel(formatCurrency(total_), TextRole::TitleSmall);
  total->setObjectName(QStringLiteral("institutionTotal"));
  h->addWidget(total);
  v->addWidget(header);
  v->addWidget(institution_frame::insetDivider());

  std::vector<BankAccountWithSnapshot> inTab, excluded;
  for (const BankAccountWithSnapshot& a : accounts) (a.includeInTab ? inTab : excluded).push_back(a);
  // Captions appear only when both groups have rows. Three accounts in the tab and two excluded
  // give "IN TAB (3)" and "EXCLUDED (2)"; five in a single group give a plain list.
  const bool captions = !inTab.empty() && !excluded.empty();
  auto addRows = [&](const std::vector<BankAccountWithSnapshot>& rows, bool dividerFirst) {
    for (size_t i = 0; i < rows.size(); ++i) {
      // Dividers go between rows, and before the first one only on request. The excluded rows ask
      // for it under their caption; without captions the header's divider already stands above the
      // first row.
      if (i > 0 || dividerFirst) v->addWidget(institution_frame::insetDivider());
      // A missing estimate is passed on as an empty optional, so the row can tell it from an
      // estimate that exists.
      const auto it = estimates.constFind(rows[i].id);
      // Copied because the click callback outlives the local vectors that the rows come from.
      const BankAccountWithSnapshot account = rows[i];
      v->addWidget(new AccountRow(
          account, it == estimates.constEnd() ? std::nullopt : std::optional(*it),
          [self, account] {
            if (self && self->onEdit_) self->onEdit_(account);
          },
          true));
    }
  };
  if (captions) {
    QLabel* l = institution_frame::subCaption(QStringLiteral("IN TAB (%1)").arg(inTab.size()), true);
    l->setObjectName(QStringLiteral("inTabCaption"));
    v->addWidget(l);
  }
  addRows(inTab, false);
  if (captions) {
    v->addWidget(institution_frame::insetDivider());
    QLabel* l = institution_frame::subCaption(QStringLiteral("EXCLUDED (%1)").arg(excluded.size()), false);
    l->setObjectName(QStringLiteral("excludedCaption"));
    v->addWidget(l);
  }
  addRows(excluded, captions);
}

// Decides whether the header reacts to taps. It uses the same test on the same two fields as
// showLinkSheet, and the two must stay in step, or a tappable header could lead nowhere.
bool InstitutionContainer::hasLink() const {
  return institution_frame::presentText(institution_.portalUrl) || institution_frame::presentText(institution_.mobileUrl);
}

void InstitutionContainer::showLinkSheet() {
  const bool web = institution_frame::presentText(institution_.portalUrl);
  const bool app = institution_frame::presentText(institution_.mobileUrl);
  if (web && !app) return openInstitutionLink(*institution_.portalUrl);
  if (app && !web) return openInstitutionLink(*institution_.mobileUrl);
  // Past the two single-link cases both flags are equal, so a false one here means there is no
  // link at all. Below this point both optionals hold a value.
  if (!web) return;
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("institutionLinkSheet"));
  auto* col = new QVBoxLayout(sheet);
  col->setContentsMargins(0, 8, 0, 8);
  col->setSpacing(0);
  QLabel* title = makeLabel(QStringLiteral("Open ") + institution_.name, TextRole::TitleMedium);
  title->setObjectName(QStringLiteral("linkSheetTitle"));
  title->setContentsMargins(24, 8, 24, 8);
  col->addWidget(title);
  QPointer<InstitutionContainer> self(this);
  const QString mobile = *institution_.mobileUrl;
  const QString portal = *institution_.portalUrl;
  // Each choice closes the sheet before opening its link. Both pointers are tested, since the
  // container may be gone or the sheet already finished.
  auto close = [self] {
    if (self && self->sheet_) self->sheet_->finish();
  };
  col->addWidget(institution_frame::sheetRow(listicons::Smartphone, QStringLiteral("Open mobile app"), QStringLiteral("Play Store / App Store"),
                          QStringLiteral("openMobileApp"), [close, mobile] {
                            close();
                            openInstitutionLink(mobile);
                          }));
  col->addWidget(institution_frame::sheetRow(listicons::Public, QStringLiteral("Open website"), portal, QStringLiteral("openWebsite"),
                          [close, portal] {
                            close();
                            openInstitutionLink(portal);
                          }));
  col->addSpacing(8);
  sheet_ = ModalOverlay::open(this, sheet, OverlayOptions::bottomSheet());
  // Clearing the pointer when the overlay finishes keeps linkSheet() and the close callback from
  // reaching an overlay that has ended.
  connect(sheet_, &ModalOverlay::finished, this, [this] { sheet_ = nullptr; });
}

void InstitutionContainer::paintEvent(QPaintEvent*) {
  institution_frame::paintInstitutionFrame(this, institution_, appColors().outlineVariant);
}

}  // namespace cw
