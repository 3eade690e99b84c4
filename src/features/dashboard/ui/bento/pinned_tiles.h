#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "features/dashboard/home_bento_provider.h"
#include "features/dashboard/pinned_tiles_logic.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/painted_part.h"

class QVBoxLayout;

namespace cw {

class BentoCard;
class DashboardDao;

// A home tile drawn from the view-model: looked at again on every
// notification and rebuilt when what it shows changed, with the time taken
// once per look.
class ProviderTile : public QWidget {
  Q_OBJECT
 public:
  ~ProviderTile() override;
  HomeBentoProvider& provider() const { return provider_; }
  BentoCard* card() const { return card_; }
  // Builds afresh now (the layout also calls it when its inputs change),
  // unless what the card shows is what it showed last.
  void rebuild();

 protected:
  ProviderTile(HomeBentoProvider& provider, QWidget* parent);
  // The tile's card for this moment; it puts the card in place (place())
  // before making the card's content, so each part is styled once.
  virtual BentoCard* build(qint64 nowMs) = 0;
  // Puts `card` in the tile in place of the last one.
  BentoCard* place(BentoCard* card);
  // Everything build() reads for this moment, as text; the card is kept
  // while it stays the same (an input build() reads must be in it). Empty:
  // always built afresh.
  virtual QString shownInputs(qint64 nowMs) const = 0;

 private:
  HomeBentoProvider& provider_;
  std::weak_ptr<bool> providerAlive_;
  ListenerList::Id listener_ = 0;
  QVBoxLayout* slot_ = nullptr;
  BentoCard* card_ = nullptr;
  QString builtFor_;
  bool rebuildPending_ = false;
};

// The bill bar under the balance: red for bills before payday, green for
// the rest, widths in proportion to their weights.
class BillBar : public QWidget {
  Q_OBJECT
 public:
  explicit BillBar(pinned::BarWeights weights, QWidget* parent = nullptr);
  pinned::BarWeights weights() const { return weights_; }
  QSize sizeHint() const override { return {200, 8}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  pinned::BarWeights weights_;
};

// A text a painted tile part draws on a rounded ground, as a label with a
// padding sheet drew it, and the room its layout keeps for it.
struct PaddedText {
  PaintedText text;
  QColor fill;
  PaintedPartItem* part = nullptr;  // owned by the layout
};

// One bill of the Pay now tile: its name (cut to fit, whole on hover) over
// its tags and its amount. Painted whole where its labels stood: as labels
// each row was four or five widgets, each styled by the sheet.
class PayRow : public QWidget {
  Q_OBJECT
 public:
  explicit PayRow(const HomeBillLine& line, QWidget* parent = nullptr);
  QString label() const { return name_.value; }
  QStringList tags() const;
  QString amountText() const { return amount_.value; }
  // The name as painted at the present width (cut with "…" when too long).
  QString shownLabel() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  PaintedText name_;
  PaintedText amount_;
  std::vector<PaddedText> tags_;
  int tagIndent_ = 0;
  // Owned by the layout.
  PaintedPartItem* namePart_ = nullptr;
  PaintedPartItem* amountPart_ = nullptr;
};

// The balance tile's snapshot pill: an icon and a text on a coloured
// ground, a tap target when it offers a new snapshot. Painted whole where
// its frame, icon and label stood.
class SnapshotPill : public CardFrame {
  Q_OBJECT
 public:
  SnapshotPill(MaterialIcon icon, const QString& text, const QColor& fill, const QColor& ink,
               std::function<void()> onTap, QWidget* parent = nullptr);
  QString text() const { return text_.value; }
  MaterialIcon icon() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  MaterialIcon icon_;
  PaintedText text_;
  // Owned by the layout.
  PaintedPartItem* iconPart_ = nullptr;
  PaintedPartItem* textPart_ = nullptr;
};

// The balance tile's bank and card-charges chips: each a text on a tinted
// ground, painted where their labels stood.
class TabChips : public QWidget {
  Q_OBJECT
 public:
  struct Chip {
    QString text;
    QColor color;  // the text's; the ground is it, faint
  };
  explicit TabChips(const std::vector<Chip>& chips, QWidget* parent = nullptr);
  QStringList texts() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::vector<PaddedText> chips_;
  int indent_ = 0;
};

// The snapshot-health values the balance tile shows beside the view-model.
struct SnapshotInputs {
  bool hasAnyDrift = false;
  bool isSnapshotStale = false;
  double activeCcChargesTotal = 0;
  bool operator==(const SnapshotInputs&) const = default;
};

// The true available balance, whether it matches the last snapshot, bank
// money against card charges, and what is free before payday. A tap opens
// the breakdown; the warning pill opens a new snapshot.
class BentoTabTile : public ProviderTile {
  Q_OBJECT
 public:
  BentoTabTile(HomeBentoProvider& provider, DashboardDao& dashboardDao, SnapshotInputs snapshot,
               QWidget* parent = nullptr);
  void setSnapshotInputs(SnapshotInputs snapshot);

  void openBreakdown();
  void openSnapshot();

 protected:
  BentoCard* build(qint64 nowMs) override;
  QString shownInputs(qint64 nowMs) const override;

 private:
  DashboardDao& dashboardDao_;
  SnapshotInputs snapshot_;
};

// Bills overdue or due within 3 days; a tap opens the Schedule tab.
class PayNowTile : public ProviderTile {
  Q_OBJECT
 public:
  explicit PayNowTile(HomeBentoProvider& provider, QWidget* parent = nullptr);

 protected:
  BentoCard* build(qint64 nowMs) override;
  QString shownInputs(qint64 nowMs) const override;
};

// Bills due in 4 to 14 days and the payday when it falls in that window; a
// tap opens the Schedule tab.
class ComingUpTile : public ProviderTile {
  Q_OBJECT
 public:
  explicit ComingUpTile(HomeBentoProvider& provider, QWidget* parent = nullptr);

 protected:
  BentoCard* build(qint64 nowMs) override;
  QString shownInputs(qint64 nowMs) const override;
};

}  // namespace cw
