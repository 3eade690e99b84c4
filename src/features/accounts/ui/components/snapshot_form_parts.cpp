/*
 * Supplies three pieces for recording account balances: a panel that states a drift, a shortcut to
 * an institution's website, and the page shown when there are no bank accounts. The drift panel
 * starts with an empty line and can be updated any number of times through setDrift. The other two
 * are built once from their arguments.
 */
#include "features/accounts/ui/components/snapshot_form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Sets up the layout and the fixed title only. The amounts, fill and border come from setDrift, so
// it should be called before the panel is shown.
DriftContextPanel::DriftContextPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("driftContextPanel"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(10);
  icon_ = new IconView(MaterialIcon::InfoOutline, 20, QColor(0x6D4C00));
  row->addWidget(icon_, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = makeLabel(QStringLiteral("Difference detected on account"), TextRole::TitleSmall);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  line_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  line_->setObjectName(QStringLiteral("driftLine"));
  texts->addWidget(title_);
  texts->addWidget(line_);
  row->addLayout(texts, 1);
}

void DriftContextPanel::setDrift(const DriftInputs& inputs, const std::optional<ImpliedBalanceResult>& result) {
  QString text = QStringLiteral("Last snap ") + formatCurrency(inputs.lastSnap) +
                 QStringLiteral("  \u00B7  Expected ") + formatCurrency(inputs.expected);
  // Signed as the account states it once saved: transactions less bank.
  if (result)
    text += QStringLiteral("  \u00B7  ") + formatCurrency(-result->discrepancyAmount) +
            QStringLiteral(" difference to check");
  line_->setText(text);
  // The optional itself is passed on, so the tone is chosen even when there is no result. It
  // switches fill, ink and border together, which keeps the text matched to its background.
  errorTone_ = driftUsesErrorTone(result);
  const ColorScheme& c = appColors();
  const QColor fill = errorTone_ ? c.errorContainer : QColor(0xFFF8E1);
  const QColor ink = errorTone_ ? c.onErrorContainer : QColor(0x6D4C00);
  const QColor border = errorTone_ ? c.error : QColor(0xFFA000);
  // The id selector keeps the border and fill on the frame alone, while the second rule gives its
  // labels the ink colour and a clear background. Each call replaces the whole sheet, so nothing
  // is left of an earlier tone.
  setStyleSheet(QStringLiteral("#driftContextPanel { background: %1; border: 1px solid %2; border-radius: 12px; }"
                               "#driftContextPanel QLabel { color: %3; background: transparent; }")
                    .arg(cssColor(fill), cssColor(border), cssColor(ink)));
  // The icon takes its colour through its own setter and not from the label rule, so it has to be
  // given the ink separately.
  icon_->setColor(ink);
}

QString DriftContextPanel::lineText() const { return line_->text(); }

// A missing or blank address counts as no website. The constructor dereferences portalUrl only
// after this test has passed.
bool InstitutionLinkRow::hasWebsite(const FinancialInstitution& institution) {
  return institution.portalUrl && !institution.portalUrl->trimmed().isEmpty();
}

InstitutionLinkRow::InstitutionLinkRow(const FinancialInstitution& institution,
                                       std::function<void(const QString&)> onOpen, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("institutionLinkRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 16);
  // With no website the row shrinks to nothing and drops its 16-pixel bottom margin, so a form can
  // add it in any case without testing first.
  if (!hasWebsite(institution)) {
    row->setContentsMargins(0, 0, 0, 0);
    setFixedSize(0, 0);
    return;
  }
  const ColorScheme& c = appColors();
  auto* link = new ClickableRow;
  link->setObjectName(QStringLiteral("websiteLink"));
  link->setFixedWidth(64);
  auto* column = new QVBoxLayout(link);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* circle = makeIconTile(MaterialIcon::Language, 48, 24, c.secondaryContainer, c.onSecondaryContainer, 22);
  column->addWidget(circle, 0, Qt::AlignHCenter);
  auto* label = new ElidedLabel(QStringLiteral("Website"));
  setTextRole(label, TextRole::LabelSmall);
  label->setAlignment(Qt::AlignHCenter);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onSurfaceVariant)));
  column->addWidget(label);
  // The callback keeps its own copy of the address, since the institution is only a reference and
  // may be gone by the time of a click.
  const QString url = *institution.portalUrl;
  connect(link, &ClickableRow::clicked, this, [onOpen, url] { onOpen(url); });
  row->addWidget(link);
  row->addStretch();
}

// Installs a layout on the page, so the page must not have one yet: Qt refuses a second. The
// return value is the body below the app bar, not the page.
QWidget* makeNoAccountsState(QWidget* page) {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("noAccountsState"));
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(32, 32, 32, 32);
  outer->addStretch();
  const ColorScheme& c = appColors();
  outer->addWidget(new IconView(MaterialIcon::AccountBalance, 48, c.outline), 0, Qt::AlignHCenter);
  outer->addSpacing(12);
  auto* title = makeLabel(QStringLiteral("No bank accounts found."), TextRole::TitleMedium);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignHCenter);
  outer->addWidget(title);
  outer->addSpacing(6);
  auto* hint = makeWrappedLabel(QStringLiteral("Add a bank account in Accounts before recording a snapshot."),
                                TextRole::BodyMedium);
  hint->setAlignment(Qt::AlignHCenter);
  hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  outer->addWidget(hint);
  outer->addStretch();

  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(page, QStringLiteral("Update Account Balance"), true));
  // The stretch factor gives the body all the height below the app bar, and the body's own two
  // stretches then centre the message in it.
  column->addWidget(body, 1);
  return body;
}

}  // namespace cw
