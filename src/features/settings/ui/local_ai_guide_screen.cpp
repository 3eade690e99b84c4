/*
 * Builds a static help page about running an AI model locally, either as a full screen with an app
 * bar or inside a dialog with its own header. Small builder functions each return one finished
 * card, and fillGuide() stacks them in reading order in a scrolling column. The cards hold fixed
 * text and keep no state, so only the dialog flag outlives construction.
 */
#include "features/settings/ui/local_ai_guide_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/settings/ui/components/glyph_label.h"
#include "shared/widgets/settings_icons.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kLaptop = settings_icons::glyph(0xe31e);
constexpr MaterialIcon kDesktop = settings_icons::glyph(0xe30c);
constexpr MaterialIcon kTerminal = settings_icons::glyph(0xeb8e);
constexpr MaterialIcon kWindow = settings_icons::glyph(0xf088);

// A label with its own size, weight and colour (no border or fill of its own).
QLabel* guideText(const QString& s, int px, const QColor& color, int weight = QFont::Normal, bool italic = false) {
  // Wraps by default, so a text grows in height when its column gets narrow. The family comes from
  // the label's default font; only size, weight and slant are replaced.
  auto* l = new QLabel(s);
  l->setWordWrap(true);
  QFont f = l->font();
  f.setPixelSize(px);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(italic);
  l->setFont(f);
  // The sheet sets no font property, so the font above stays in force. color.name() writes
  // #rrggbb, which drops any transparency of the colour.
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(color.name()));
  return l;
}

// Makes an empty rounded card and hands its layout back through `column`, which the caller fills.
// `name` is both the object name and the selector in the style rule, so it has to be a plain
// identifier; the rule then colours the card without spreading to the labels inside. Layout
// spacing is 0, so callers add every gap themselves.
QFrame* guideCard(const QString& name, const QColor& fill, int radius, int padding, QVBoxLayout** column) {
  auto* box = new QFrame;
  box->setObjectName(name);
  // HexArgb keeps the alpha of the fill, so a translucent colour stays translucent.
  box->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                         .arg(name, fill.name(QColor::HexArgb), QString::number(radius)));
  *column = new QVBoxLayout(box);
  (*column)->setContentsMargins(padding, padding, padding, padding);
  (*column)->setSpacing(0);
  return box;
}

// The icon is pinned to the top and the text column takes the remaining width, so the icon stays
// beside the title when the paragraph wraps to more lines.
QWidget* heroCard() {
  const ColorScheme& c = appColors();
  QVBoxLayout* column = nullptr;
  QFrame* box = guideCard(QStringLiteral("guideHero"), c.primaryContainer, 16, 20, &column);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  row->addWidget(makeGlyphLabel(MaterialIcon::Home, 40, c.onPrimaryContainer), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  texts->addWidget(
      guideText(QStringLiteral("Free, private AI on your own hardware"), 16, c.onPrimaryContainer, QFont::Bold));
  texts->addWidget(
      guideText(QStringLiteral("If your computer has enough RAM or a modern GPU, you can run a local AI model -- no "
                               "API key, no monthly fee, and your financial data never leaves your machine."),
                12, c.onPrimaryContainer));
  row->addLayout(texts, 1);
  column->addLayout(row);
  return box;
}

// Section title in capitals. Its own margins, 20 above and 8 below, separate it from the cards,
// which is why fillGuide() adds no spacing around headers.
QWidget* guideSectionHeader(const QString& s) {
  QLabel* l = guideText(s.toUpper(), 11, appColors().primary, QFont::Bold);
  l->setObjectName(QStringLiteral("guideSectionHeader"));
  // Letter spacing is not a parameter of guideText(), so it is added to a copy of the label's
  // font; starting from a new QFont would lose the size and weight set there.
  QFont f = l->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
  l->setFont(f);
  l->setContentsMargins(4, 20, 0, 8);
  return l;
}

// One line of a requirement card. `good` picks the icon only: a green check for hardware that
// suits, an empty circle for hardware that is a compromise.
struct Requirement {
  QString label, detail;
  bool good;
};

// Icon, title and subtitle on top, then one line per requirement in the order given. An empty list
// leaves just the heading.
QWidget* requirementCard(MaterialIcon icon, const QString& title, const QString& subtitle,
                         const std::vector<Requirement>& rows) {
  const ColorScheme& c = appColors();
  QVBoxLayout* column = nullptr;
  QFrame* box = guideCard(QStringLiteral("guideCard"), c.surfaceContainerLow, 12, 16, &column);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(makeGlyphLabel(icon, 22, c.primary), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(guideText(title, 14, c.onSurface, QFont::Bold));
  titles->addWidget(guideText(subtitle, 12, c.onSurfaceVariant));
  head->addLayout(titles, 1);
  column->addLayout(head);
  column->addSpacing(12);
  for (const Requirement& r : rows) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // The green is a fixed colour and does not follow the theme, unlike the grey of the empty
    // circle.
    row->addWidget(r.good ? makeGlyphLabel(MaterialIcon::CheckCircle, 18, QColor(0x43, 0xA0, 0x47))
                          : makeGlyphLabel(MaterialIcon::RadioButtonUnchecked, 18, c.onSurfaceVariant),
                   0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(guideText(r.label, 13, c.onSurface, QFont::Medium));
    texts->addWidget(guideText(r.detail, 12, c.onSurfaceVariant));
    row->addLayout(texts, 1);
    column->addLayout(row);
    // Added after the last line too, so the space below it is 8 plus the card's padding of 16, 24
    // in all.
    column->addSpacing(8);
  }
  return box;
}

// A bordered hint box. It does not use guideCard() because it needs a border and lays its content
// out in a row.
QWidget* infoNote(const QString& s) {
  const ColorScheme& c = appColors();
  QColor tint = c.secondaryContainer;
  // Half transparent fill under a border of the full colour. The alpha of 0.5 becomes 80 in the
  // #aarrggbb name, so the format with alpha is required below; a plain name() would paint the box
  // solid.
  tint.setAlphaF(0.5);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("guideNote"));
  box->setStyleSheet(QStringLiteral("#guideNote { background: %1; border: 1px solid %2; border-radius: 10px; }")
                         .arg(tint.name(QColor::HexArgb), c.secondaryContainer.name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(10);
  row->addWidget(makeGlyphLabel(MaterialIcon::Info, 18, c.secondary), 0, Qt::AlignTop);
  row->addWidget(guideText(s, 13, c.onSurfaceVariant), 1);
  return box;
}

// One program: icon in a tinted square, name, description and a caption in the accent colour. The
// caption is an ordinary label, so the site named in it cannot be clicked.
QWidget* appCard(MaterialIcon icon, const QString& name, const QString& description, const QString& caption) {
  const ColorScheme& c = appColors();
  QVBoxLayout* column = nullptr;
  QFrame* box = guideCard(QStringLiteral("guideCard"), c.surfaceContainerLow, 12, 16, &column);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  // The square is a frame of its own because the glyph needs 8 pixels of tinted space on each
  // side; its id selector keeps the fill off the glyph label.
  auto* iconBox = new QFrame;
  iconBox->setObjectName(QStringLiteral("guideIconBox"));
  iconBox->setStyleSheet(
      QStringLiteral("#guideIconBox { background: %1; border-radius: 8px; }").arg(c.secondaryContainer.name()));
  auto* iconLayout = new QVBoxLayout(iconBox);
  iconLayout->setContentsMargins(8, 8, 8, 8);
  iconLayout->addWidget(makeGlyphLabel(icon, 22, c.onSecondaryContainer));
  row->addWidget(iconBox, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(guideText(name, 15, c.onSurface, QFont::Bold));
  texts->addSpacing(4);
  texts->addWidget(guideText(description, 13, c.onSurfaceVariant));
  texts->addSpacing(6);
  texts->addWidget(guideText(caption, 12, c.primary, QFont::Medium));
  row->addLayout(texts, 1);
  column->addLayout(row);
  return box;
}

QWidget* modelTable() {
  const ColorScheme& c = appColors();
  QVBoxLayout* column = nullptr;
  QFrame* box = guideCard(QStringLiteral("guideCard"), c.surfaceContainerLow, 12, 16, &column);
  column->addWidget(guideText(QStringLiteral("Recommended starting models for personal finance:"), 13,
                              c.onSurfaceVariant, QFont::Medium));
  column->addSpacing(12);
  // Plain C strings read through QLatin1String, so entries must stay within Latin-1; other
  // characters would come out garbled.
  const struct {
    const char* model;
    const char* memory;
    const char* remark;
  } rows[] = {{"llama3.2:3b", "3 GB VRAM/RAM", "Fast, good for 8 GB machines"},
              {"llama3.1:8b", "6-8 GB VRAM/RAM", "Best balance of speed and quality"},
              {"mistral:7b", "5-8 GB VRAM/RAM", "Strong reasoning, finance-friendly"},
              {"phi3:14b", "10-14 GB VRAM/RAM", "Great on 16 GB+ machines"}};
  for (const auto& r : rows) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel* model = guideText(QLatin1String(r.model), 12, c.onSurface, QFont::DemiBold);
    // Copies the label's font to keep its 12 pixel size and weight, then changes the family. The
    // style hint lets Qt choose another fixed-width font where no family called "monospace"
    // exists.
    QFont mono = model->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    model->setFont(mono);
    // Each row is a separate layout, so nothing lines the columns up by itself. The fixed width
    // makes the second column start at the same place in every row; a much longer model name would
    // need a larger value.
    model->setFixedWidth(130);
    row->addWidget(model, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(guideText(QLatin1String(r.memory), 12, c.primary));
    texts->addWidget(guideText(QLatin1String(r.remark), 12, c.onSurfaceVariant));
    row->addLayout(texts, 1);
    column->addLayout(row);
    column->addSpacing(10);
  }
  // Adds to the 10 left by the last row, giving 14 before the example command.
  column->addSpacing(4);
  column->addWidget(
      guideText(QStringLiteral("In Ollama: ollama pull llama3.1:8b"), 12, c.onSurfaceVariant, QFont::Normal, true));
  return box;
}

// Numbered instructions. The numbers come from the position in the list, so a step can be inserted
// or moved without renumbering.
QWidget* stepList() {
  const ColorScheme& c = appColors();
  QVBoxLayout* column = nullptr;
  QFrame* box = guideCard(QStringLiteral("guideCard"), c.surfaceContainerLow, 12, 16, &column);
  const QStringList steps{
      QStringLiteral("Install Ollama, Jan AI, or LM Studio on your computer."),
      QStringLiteral("Download a model (e.g. llama3.1:8b in Ollama)."),
      QStringLiteral("Open AI Setup in Coinwren and pick the matching provider from the dropdown."),
      QStringLiteral(
          "The URL defaults to http://localhost with the correct port -- no changes needed if running locally."),
      QStringLiteral("Tap \"Fetch Models\" to confirm the connection, pick your model, then Save.")};
  for (int i = 0; i < steps.size(); ++i) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel* number = guideText(QString::number(i + 1), 12, c.onPrimaryContainer, QFont::Bold);
    number->setAlignment(Qt::AlignCenter);
    // A 24 by 24 label with a radius of 12, half its side, is drawn as a circle. Changing the size
    // means changing the radius with it.
    number->setFixedSize(24, 24);
    // Replaces the whole sheet set by guideText(), so the text colour has to be given again next
    // to the fill.
    number->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 12px;")
                              .arg(c.onPrimaryContainer.name(), c.primaryContainer.name()));
    row->addWidget(number, 0, Qt::AlignTop);
    row->addWidget(guideText(steps[i], 13, c.onSurface), 1);
    column->addLayout(row);
    column->addSpacing(12);
  }
  return box;
}

// Fixes the order of the page: introduction, hardware, software, models, connection, closing note.
// Neighbouring cards get 8 pixels between them, while the gap before a section comes from its
// header.
void fillGuide(QVBoxLayout* list) {
  list->addWidget(heroCard());
  list->addWidget(guideSectionHeader(QStringLiteral("Do I have enough power?")));
  list->addWidget(
      requirementCard(kLaptop, QStringLiteral("Mac (Apple Silicon)"), QStringLiteral("M1, M2, M3, or M4 chip"),
                      {{QStringLiteral("16 GB RAM"), QStringLiteral("Great -- runs 7-8B models smoothly"), true},
                       {QStringLiteral("32 GB RAM"), QStringLiteral("Excellent -- 13B+ models, faster output"), true},
                       {QStringLiteral("8 GB RAM"), QStringLiteral("Tight -- small 3B models only, slower"), false}}));
  list->addSpacing(8);
  list->addWidget(requirementCard(kDesktop, QStringLiteral("Windows / Linux Gaming PC"),
                                  QStringLiteral("NVIDIA or AMD GPU"),
                                  {{QStringLiteral("GPU with 8 GB VRAM (RTX 3070/4070, RX 6800+)"),
                                    QStringLiteral("Solid -- 7B models run on GPU"), true},
                                   {QStringLiteral("GPU with 12-16 GB VRAM (RTX 4080/4090)"),
                                    QStringLiteral("Excellent -- 13B+ models at full speed"), true},
                                   {QStringLiteral("16 GB system RAM, no dedicated GPU"),
                                    QStringLiteral("Possible -- CPU-only, much slower"), false}}));
  list->addSpacing(8);
  list->addWidget(infoNote(QStringLiteral(
      "Intel Macs and low-RAM machines can still try, but expect slow responses and limited model choices.")));
  list->addWidget(guideSectionHeader(QStringLiteral("What software do I need?")));
  list->addWidget(
      appCard(kTerminal, QStringLiteral("Ollama"),
              QStringLiteral("The simplest option. Install the app, pull a model with one command, and it runs "
                             "a local API in the background. Best for most users."),
              QStringLiteral("ollama.com -- free, open source")));
  list->addSpacing(8);
  list->addWidget(
      appCard(kWindow, QStringLiteral("Jan AI"),
              QStringLiteral("A full desktop app with a built-in chat interface and a model library you can "
                             "browse. No command line needed. Uses port 1337 by default."),
              QStringLiteral("jan.ai -- free, open source")));
  list->addSpacing(8);
  list->addWidget(
      appCard(MaterialIcon::Science, QStringLiteral("LM Studio"),
              QStringLiteral("Polished desktop app for downloading and running models. Supports GGUF models "
                             "from Hugging Face. Uses port 1234 by default."),
              QStringLiteral("lmstudio.ai -- free for personal use")));
  list->addWidget(guideSectionHeader(QStringLiteral("Which model should I use?")));
  list->addWidget(modelTable());
  list->addWidget(guideSectionHeader(QStringLiteral("How do I connect it to Coinwren?")));
  list->addWidget(stepList());
  list->addSpacing(20);
  list->addWidget(
      infoNote(QStringLiteral("Your financial data never leaves your device when using a local model. No API "
                              "key required, no subscription, no cost.")));
  list->addSpacing(32);
  list->addStretch(1);  // a tall window leaves the space below, not between the cards
}

}  // namespace

// Builds the page for one of two hosts. In a dialog it draws its own title row with a close
// button; otherwise the app bar takes that place. The body below is the same in both cases.
LocalAiGuideScreen::LocalAiGuideScreen(bool inDialog, QWidget* parent) : QWidget(parent), inDialog_(inDialog) {
  setObjectName(QStringLiteral("localAiGuideScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (inDialog) {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 8, 12);
    QLabel* title = makeLabel(QStringLiteral("Run AI at Home"), TextRole::TitleMedium);
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    header->addWidget(title, 1);
    QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), true);
    close->setObjectName(QStringLiteral("guideClose"));
    // The overlay is looked up on the click, not during construction, when this widget need not be
    // inside one yet. Without an enclosing overlay the click does nothing.
    connect(close, &QToolButton::clicked, this, [this] {
      if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish();
    });
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(makeDivider());
  } else {
    column->addWidget(makeScreenAppBar(this, QStringLiteral("Run AI at Home"), true));
  }
  auto* body = new QWidget;
  column->addWidget(body, 1);
  // addScrollColumn() returns the layout inside the scroll area, so the cards scroll while the
  // header or app bar above stays in place.
  fillGuide(addScrollColumn(body, QMargins(16, 16, 16, 16)));
}

// In a dialog the hint asks for a height of 4000 whatever the content measures, and keeps the
// natural width: a base of 500 by 300 becomes 500 by 4000. As a full screen the normal hint is
// returned.
QSize LocalAiGuideScreen::sizeHint() const {
  const QSize base = QWidget::sizeHint();
  return inDialog_ ? QSize(base.width(), 4000) : base;
}

}  // namespace cw
