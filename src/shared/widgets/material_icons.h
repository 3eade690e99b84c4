/*
 * Names the icon glyphs and offers them in four forms: painted into a given rect, as a QIcon, as a
 * pixmap, or as a small widget. Callers pass a glyph and a colour and need not load the font
 * first, since each form does so when it is needed. As fonts and pixmaps are involved, all of it
 * belongs on the GUI thread with the application object already created.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace cw {

// Glyphs of the embedded Material Icons font, by code point.
enum class MaterialIcon : char16_t {
  // Each value is cast to a single UTF-16 unit for drawing, so a code point has to fit in 16 bits.
  // The number also goes into the pixmap cache key. The order carries no meaning.
  Add = 0xe145,
  AccountBalance = 0xe84f,
  Autorenew = 0xe863,
  AttachMoney = 0xe227,
  BarChart = 0xe26b,
  CreditCard = 0xe870,
  DirectionsTransit = 0xe535,
  Flight = 0xe539,
  Hotel = 0xe53a,
  HomeRepairService = 0xf100,
  LocalGasStation = 0xe546,
  LocalPharmacy = 0xe550,
  Percent = 0xeb58,
  Restaurant = 0xe56c,
  ShoppingBag = 0xf1cc,
  Sort = 0xe164,
  Store = 0xe8d1,
  Description = 0xe873,
  ErrorOutline = 0xe001,
  Event = 0xe878,
  Fingerprint = 0xe90d,
  Home = 0xe88a,
  Notifications = 0xe7f4,
  Payments = 0xef63,
  Receipt = 0xe8b0,
  Redeem = 0xe8b1,
  Refresh = 0xe5d5,
  Settings = 0xe8b8,
  ShoppingCart = 0xe8cc,
  SwapHoriz = 0xe8d4,
  TrendingDown = 0xe8e3,
  TrendingUp = 0xe8e5,
  AutoAwesome = 0xe65f,
  DocumentScanner = 0xe5fa,
  ArrowBack = 0xe5c4,
  Backspace = 0xe14a,
  Block = 0xe14b,
  CalendarToday = 0xe935,
  Check = 0xe5ca,
  ChevronRight = 0xe5cc,
  ChevronLeft = 0xe5cb,
  SubdirectoryArrowRight = 0xe5da,
  Archive = 0xe149,
  Close = 0xe5cd,
  Edit = 0xe3c9,
  GridView = 0xe9b0,
  Info = 0xe88e,
  InfoOutline = 0xe88f,
  Palette = 0xe40a,
  Science = 0xea4b,
  Search = 0xe8b6,
  Tune = 0xe429,
  VisibilityOff = 0xe8f5,
  AddCircleOutline = 0xe148,
  AttachFile = 0xe226,
  Camera = 0xe412,
  Category = 0xe574,
  Delete = 0xe872,
  InsertDriveFile = 0xe24d,
  MonetizationOn = 0xe263,
  OpenInNew = 0xe89e,
  PersonAdd = 0xe7fe,
  Savings = 0xe2eb,
  Schedule = 0xe8b5,
  Warning = 0xe002,
  Visibility = 0xe8f4,
  RadioButtonChecked = 0xe837,
  RadioButtonUnchecked = 0xe836,
  LockReset = 0xeade,
  VpnKey = 0xe0da,
  Mail = 0xe158,
  ContentCopy = 0xe14d,
  Pin = 0xf045,
  ArrowForward = 0xe5c8,
  Cancel = 0xe5c9,
  CheckCircle = 0xe86c,
  CheckCircleOutline = 0xe92d,
  FormatQuote = 0xe244,
  Key = 0xe73c,
  Lock = 0xe897,
  VerifiedUser = 0xe8e8,
  FilledCircle = 0xe061,
  Folder = 0xe2c7,
  School = 0xe80c,
  FileUpload = 0xe2c6,
  // Voice input.
  Mic = 0xe029,
  MicNone = 0xe02a,
  MicOff = 0xe02b,
  SettingsVoice = 0xe8c8,
  FileDownload = 0xe2c4,
  ExpandMore = 0xe5cf,
  ExpandLess = 0xe5ce,
  Restore = 0xe8b3,
  Devices = 0xe1b1,
  ExitToApp = 0xe879,
  PlayCircleOutline = 0xe039,
  Forum = 0xe0bf,
  BusinessCenter = 0xeb3f,
  Badge = 0xea67,
  Handshake = 0xebcb,
  OpenInBrowser = 0xe89d,
  Repeat = 0xe040,
  Subscriptions = 0xe064,
  Dashboard = 0xe871,
  Language = 0xe894,
  Gavel = 0xe90e,
  Star = 0xe838,
  StarBorder = 0xe83a,
  HourglassTop = 0xea5b,
  EditNote = 0xe745,
  EditCalendar = 0xe742,
  AccountBalanceWallet = 0xe850,
  PlayArrow = 0xe037,
  SkipNext = 0xe044,
  Checklist = 0xe6b1,
  RemoveCircleOutline = 0xe15d,
  MoreVert = 0xe5d4,
  Remove = 0xe15b,
  ArrowDownward = 0xe5db,
};

// Registers the icon font once; safe to call often.
void ensureIconFont();
// Loads the font if that has not happened yet, so the result is never empty.
QString iconFontFamily();
// Draws the glyph centred in `rect`, as tall as the rect's shorter side.
void paintGlyph(QPainter& p, const QRectF& rect, MaterialIcon glyph, const QColor& color);

// An icon that draws the glyph in the given colour (dimmed when disabled).
QIcon materialIcon(MaterialIcon glyph, const QColor& color);
// `px` is the side in logical pixels; pass the target's device pixel ratio as `dpr` to get a sharp
// image. Repeated calls with equal arguments are served from the cache while the entry lasts.
QPixmap materialPixmap(MaterialIcon glyph, int px, const QColor& color, qreal dpr = 1.0);

// A small painted glyph, for headings and rows.
class IconView : public QWidget {
  Q_OBJECT
 public:
  // Fixes the widget at `px` by `px`. The colour is used as given, without the dimming that
  // materialIcon applies when disabled.
  IconView(MaterialIcon glyph, int px, const QColor& color, QWidget* parent = nullptr);
  // Setting the present colour again does nothing, so callers may call this on every refresh
  // without causing a repaint.
  void setColor(const QColor& color);
  void setGlyph(MaterialIcon glyph);
  MaterialIcon glyph() const { return glyph_; }
  QSize sizeHint() const override { return {px_, px_}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  MaterialIcon glyph_;
  // Set once at construction; the fixed size, the size hint and the choice of the cached pixmap in
  // paintEvent all rest on it.
  int px_;
  QColor color_;
};

}  // namespace cw
