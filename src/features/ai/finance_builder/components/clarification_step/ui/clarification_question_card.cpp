/*
 * Shows one clarification question as a card with an icon, the question, an optional detail in
 * italics and a Skip button. The question's kind decides the form: an informational one gets the
 * info icon and no button, so its onSkip callback is never used.
 */
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_question_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
// The font's "help" glyph (a question mark in a circle).
constexpr auto kHelpGlyph = static_cast<MaterialIcon>(0xe887);
}  // namespace

ClarificationQuestionCard::ClarificationQuestionCard(ClarificationQuestion question, std::function<void()> onSkip,
                                                     QWidget* parent)
    : QWidget(parent), question_(std::move(question)) {
  setObjectName(QStringLiteral("clarificationQuestionCard"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new CardFrame;
  card->setFill(c.surfaceContainerLow);
  card->setBorder(c.outlineVariant, 1);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(12);
  const bool info = isInformational();
  row->addWidget(new IconView(info ? MaterialIcon::InfoOutline : kHelpGlyph, 22, info ? c.primary : c.error), 0,
                 Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* text = makeWrappedLabel(question_.question, TextRole::BodyMedium);
  text->setObjectName(QStringLiteral("questionText"));
  // Without this, QLabel guesses the format and would render text that looks like HTML; plain text
  // shows a "<b>" as it is typed. The detail below gets the same setting.
  text->setTextFormat(Qt::PlainText);
  texts->addWidget(text);
  if (!question_.detail.isEmpty()) {
    auto* detail = makeWrappedLabel(question_.detail, TextRole::BodySmall, true);
    detail->setObjectName(QStringLiteral("questionDetail"));
    detail->setTextFormat(Qt::PlainText);
    QFont f = detail->font();
    f.setItalic(true);
    detail->setFont(f);
    texts->addWidget(detail);
  }
  row->addLayout(texts, 1);
  if (!info) {
    skip_ = makeButton(QStringLiteral("Skip"), ButtonVariant::Text);
    skip_->setObjectName(QStringLiteral("questionSkip"));
    // The button owns the callback from here on. The check allows an empty one, as calling an
    // empty std::function throws.
    connect(skip_, &QPushButton::clicked, this, [onSkip = std::move(onSkip)] {
      if (onSkip) onSkip();
    });
    row->addWidget(skip_, 0, Qt::AlignTop);
  }
}

// Depends on question_ alone, which the initializer list has already set when the constructor
// calls this.
bool ClarificationQuestionCard::isInformational() const {
  return question_.kind == QLatin1String("new_institution");
}

}  // namespace cw
