/*
 * Builds a settings row whose check box both writes and follows the shared CcLayoutPref: a toggle
 * goes to setSimple, and simpleChanged brings changes made elsewhere back into the box.
 */
#include "shared/widgets/cc_layout_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shared/services/account_list_style_pref.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

CcLayoutRow::CcLayoutRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(16);
  row->addWidget(new IconView(MaterialIcon::CreditCard, 24, appColors().onSurfaceVariant), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(QStringLiteral("Simple credit card layout"), TextRole::BodyLarge));
  auto* subtitle = makeLabel(QStringLiteral("Show all cards in a scrollable list instead of the master-detail view"),
                             TextRole::BodyMedium, true);
  subtitle->setWordWrap(true);
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  toggle_ = new QCheckBox;
  toggle_->setAccessibleName(QStringLiteral("Simple credit card layout"));
  row->addWidget(toggle_, 0, Qt::AlignVCenter);

  CcLayoutPref& pref = CcLayoutPref::instance();
  // Set before the connections are made, so showing the stored value does not write it back.
  toggle_->setChecked(pref.simple());
  connect(toggle_, &QCheckBox::toggled, this, [](bool on) { CcLayoutPref::instance().setSimple(on); });
  // With this as the context object, the connection ends with the row and the shared preference
  // cannot call into a deleted one.
  connect(&pref, &CcLayoutPref::simpleChanged, this, [this] {
    // Keeps toggled silent, so copying the preference into the box does not call setSimple again.
    const QSignalBlocker block(toggle_);
    toggle_->setChecked(CcLayoutPref::instance().simple());
  });
}

}  // namespace cw
