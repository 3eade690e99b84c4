#include "shared/widgets/card_swatch_picker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "shared/widgets/flow_layout.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

constexpr int kCircle = 28;

class Swatch : public QWidget {
 public:
  Swatch(std::optional<QString> hex, std::function<void()> onTap) : hex_(std::move(hex)), onTap_(std::move(onTap)) {
    setFixedSize(kCircle, kCircle);
    setCursor(Qt::PointingHandCursor);
    setToolTip(hex_.value_or(QStringLiteral("No color")));
    setAccessibleName(toolTip());
  }
  void setMarked(bool on) {
    marked_ = on;
    update();
  }
  bool marked() const { return marked_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onTap_();
  }
  void paintEvent(QPaintEvent*) override {
    const ColorScheme& c = appColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(hex_ ? QColor::fromRgba(parseCategoryColor(hex_)) : c.surfaceContainerHighest);
    p.drawEllipse(r);
    if (!hex_) {
      QRectF icon(0, 0, 16, 16);
      icon.moveCenter(r.center());
      p.drawPixmap(icon.toRect(), materialPixmap(MaterialIcon::Block, 16, c.onSurfaceVariant, devicePixelRatioF()));
    } else if (marked_) {
      QRectF icon(0, 0, 16, 16);
      icon.moveCenter(r.center());
      p.drawPixmap(icon.toRect(), materialPixmap(MaterialIcon::Check, 16, Qt::white, devicePixelRatioF()));
    }
    if (marked_) {
      p.setPen(QPen(c.primary, 3));
    } else if (!hex_) {
      p.setPen(QPen(c.outline, 1));
    } else {
      p.setPen(Qt::NoPen);
    }
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
  }

 private:
  std::optional<QString> hex_;
  std::function<void()> onTap_;
  bool marked_ = false;
};

}  // namespace

const std::vector<QString>& CardSwatchPicker::colors() {
  static const std::vector<QString> list{"#E53935", "#1E88E5", "#43A047", "#FB8C00",
                                         "#8E24AA", "#00ACC1", "#6D4C41", "#546E7A"};
  return list;
}

CardSwatchPicker::CardSwatchPicker(std::optional<QString> selected, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(makeLabel(tr("Card color (optional)"), TextRole::LabelMedium, true));
  auto* box = new QWidget;
  auto* flow = new FlowLayout(box, 10, 10);
  auto* none = new Swatch(std::nullopt, [this] { Q_EMIT chosen(std::nullopt); });
  flow->addWidget(none);
  circles_.push_back(none);
  for (const QString& hex : colors()) {
    auto* s = new Swatch(hex, [this, hex] { Q_EMIT chosen(hex); });
    flow->addWidget(s);
    circles_.push_back(s);
  }
  column->addWidget(box);
  setSelected(std::move(selected));
}

void CardSwatchPicker::setSelected(std::optional<QString> hex) {
  selected_ = std::move(hex);
  static_cast<Swatch*>(circles_[0])->setMarked(!selected_);
  for (size_t i = 0; i < colors().size(); ++i) {
    static_cast<Swatch*>(circles_[i + 1])->setMarked(selected_ && *selected_ == colors()[i]);
  }
}

bool CardSwatchPicker::isMarked(int index) const { return static_cast<Swatch*>(circles_.at(size_t(index)))->marked(); }

}  // namespace cw
