#pragma once

class QString;
class QWidget;

namespace cw {

class AppDatabase;

// The grid tile of an optional home tile id; each loads its own data. The
// assistant (the layout draws it), the mandatory ids and unknown ids give
// an empty placeholder of zero size.
QWidget* buildDashboardTile(const QString& id, AppDatabase& db, QWidget* parent = nullptr);

}  // namespace cw
