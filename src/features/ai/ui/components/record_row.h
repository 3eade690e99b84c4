#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/tables/all_tables.h"
#include "features/ai/data/vision_parse_result.h"

namespace cw {

// The label of a record's category: "Uncategorized" without one, and also
// for an id that none of the loaded categories has.
QString visionCategoryName(const VisionRecord& record, const std::vector<Category>& categories);

// "Confidence N% - review before saving".
QString visionConfidenceWarning(double confidence);

// One reviewed record: tick box, merchant and amount, "date · type", the
// category, and a warning line when the model was unsure.
class RecordRow : public QWidget {
  Q_OBJECT
 public:
  RecordRow(const VisionRecord& record, bool ticked, bool lowConfidence, const std::vector<Category>& categories,
            std::function<void(bool)> onTick, std::function<void()> onEdit, QWidget* parent = nullptr);
};

}  // namespace cw
