#include "features/credit_cards/ui/credit_cards_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "features/accounts/ui/components/account_list_icons.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/components/account_row.h"
#include "features/accounts/ui/components/institution_links.h"
#include "shared/utils/color_parser.h"
#include "shared/utils/currency_formatter.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

bool present(const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); }

QColor primaryOf(const FinancialInstitution& i) {
  return QColor::fromRgba(parseCategoryColor(i.primaryColor, appColors().primary.rgba()));
}
QColor secondaryOf(const FinancialInstitution& i) {
  return QColor::fromRgba(parseCategoryColor(i.secondaryColor, appColors().outlineVariant.rgba()));
}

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
  QObject::connect(row, &ClickableRow::clicked, row, std::move(onTap));
  return row;
}

}  // namespace

InstitutionContainer::InstitutionContainer(FinancialInstitution institution,
                                           std::vector<BankAccountWithSnapshot> accounts, BankEstimates estimates,
                                           std::function<void(const BankAccountWithSnapshot&)> onEdit,
                                           QWidget* parent)
    : QWidget(parent), institution_(std::move(institution)), onEdit_(std::move(onEdit)) {
  setObjectName(QStringLiteral("InstitutionContainer"));
  for (const BankAccountWithSnapshot& a : accounts) total_ += bankDisplayBalance(a, estimates);
  const ColorScheme& c = appColors();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 6);
  v->setSpacing(0);

  QPointer<InstitutionContainer> self(this);
  auto* header = new TapArea(hasLink() ? std::function<void()>([self] {
    if (self) self->showLinkSheet();
  })
                                       : std::function<void()>());
  header->setObjectName(QStringLiteral("institutionHeader"));
  if (!hasLink()) header->setCursor(Qt::ArrowCursor);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(14, 12, 14, 12);
  h->setSpacing(8);
  auto* dot = new QLabel;
  dot->setFixedSize(14, 14);
  dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(cssColor(primaryOf(institution_))));
  h->addWidget(dot);
  QLabel* name = makeLabel(institution_.name.toUpper(), TextRole::TitleSmall);
  name->setObjectName(QStringLiteral("institutionName"));
  QFont nf = name->font();
  nf.setBold(true);
  nf.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  name->setFont(nf);
  h->addWidget(name);
  if (hasLink()) {
    auto* open = new IconView(MaterialIcon::OpenInNew, 14, c.onSurfaceVariant);
    open->setObjectName(QStringLiteral("openInNew"));
    h->addWidget(open);
  }
  h->addStretch(1);
  QLabel* total = makeBoldLabel(formatCurrency(total_), TextRole::TitleSmall);
  total->setObjectName(QStringLiteral("institutionTotal"));
  h->addWidget(total);
  v->addWidget(header);
  v->addWidget(insetDivider());

  std::vector<BankAccountWithSnapshot> inTab, excluded;
  for (const BankAccountWithSnapshot& a : accounts) (a.includeInTab ? inTab : excluded).push_back(a);
  const bool captions = !inTab.empty() && !excluded.empty();
  auto addRows = [&](const std::vector<BankAccountWithSnapshot>& rows, bool dividerFirst) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i > 0 || dividerFirst) v->addWidget(insetDivider());
      const auto it = estimates.constFind(rows[i].id);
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
    QLabel* l = subCaption(QStringLiteral("IN TAB (%1)").arg(inTab.size()), true);
    l->setObjectName(QStringLiteral("inTabCaption"));
    v->addWidget(l);
  }
  addRows(inTab, false);
  if (captions) {
    v->addWidget(insetDivider());
    QLabel* l = subCaption(QStringLiteral("EXCLUDED (%1)").arg(excluded.size()), false);
    l->setObjectName(QStringLiteral("excludedCaption"));
    v->addWidget(l);
  }
  addRows(excluded, captions);
}

bool InstitutionContainer::hasLink() const { return present(institution_.portalUrl) || present(institution_.mobileUrl); }

void InstitutionContainer::showLinkSheet() {
  const bool web = present(institution_.portalUrl);
  const bool app = present(institution_.mobileUrl);
  if (web && !app) return openInstitutionLink(*institution_.portalUrl);
  if (app && !web) return openInstitutionLink(*institution_.mobileUrl);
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
  auto close = [self] {
    if (self && self->sheet_) self->sheet_->finish();
  };
  col->addWidget(sheetRow(listicons::Smartphone, QStringLiteral("Open mobile app"), QStringLiteral("Play Store / App Store"),
                          QStringLiteral("openMobileApp"), [close, mobile] {
                            close();
                            openInstitutionLink(mobile);
                          }));
  col->addWidget(sheetRow(listicons::Public, QStringLiteral("Open website"), portal, QStringLiteral("openWebsite"),
                          [close, portal] {
                            close();
                            openInstitutionLink(portal);
                          }));
  col->addSpacing(8);
  sheet_ = ModalOverlay::open(this, sheet, OverlayOptions::bottomSheet());
  connect(sheet_, &ModalOverlay::finished, this, [this] { sheet_ = nullptr; });
}

void InstitutionContainer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = primaryOf(institution_);
  fill.setAlpha(20);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
  p.fillPath(path, fill);
  p.setPen(QPen(secondaryOf(institution_), 2));
  p.drawPath(path);
}

}  // namespace cw
