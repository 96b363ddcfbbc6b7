/*
 * Works out the texts, colours and app bar measures that stock pages draw, from the arguments
 * alone and with no state kept between calls. The rules in stock_kit_rules take optionals and
 * return structs; the StockKit methods turn QML's loose values into those optionals and hand the
 * structs back as maps. The information sheet differs: it is launched on a dialog host and left to
 * run.
 */
#include "kits/report/views/stock_detail_kit.h"

#include "core/async.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <QColor>
#include <QUrl>
#include <cmath>

namespace stock_kit_rules {

QString daysLeftText(const QString& label, std::optional<double> days) {
  return days ? label + QStringLiteral(" left") : label;
}

// Both limits are exclusive: 6.9 days is red, 7 graded is amber, 30 graded is green. Red is tested
// before grading, so ungraded pills and negative days get it too.
StockPillColors daysLeftColors(std::optional<double> days, bool graded, bool dark) {
  const OnbTheme& t = OnbTheme::of(dark);
  if (!days) return {t.track, t.muted};
  quint32 accent = 0, fill = 0, text = 0;
  if (*days < 7) {
    accent = 0xFFEF4444u, fill = 0xFFFEF2F2u, text = 0xFF991B1Bu;
  } else if (graded && *days < 30) {
    accent = text = 0xFF92400Eu, fill = 0xFFFFFBEBu;
  } else if (graded) {
    accent = text = 0xFF065F46u, fill = 0xFFECFDF5u;
  } else {
    accent = 0xFF8B5CF6u, fill = 0xFFF5F3FFu, text = 0xFF6D28D9u;
  }
  // The dark palette drops the light fill and text: red gives fill 0x29EF4444 under text
  // 0xFFEF4444.
  if (!dark) return {fill, text};
  // 16 % of the accent over the dark page: alpha 0x29 (0.16 × 255 rounded).
  return {(quint32(std::lround(0.16 * 255)) << 24) | (accent & 0x00FFFFFFu), accent};
}

namespace {
// Reads yyyymmdd digits without separators: in "20250401" the day is "01", its zero kept.
QString day(const QString& ymd) { return ymd.mid(6, 2) + QStringLiteral(" ") + OnbFmt::monthShort(ymd); }
}  // namespace

QString periodRange(const QString& fromYmd, const QString& toYmd) {
  const QString dash = QStringLiteral(" – ");
  if (fromYmd.left(4) == toYmd.left(4)) return day(fromYmd) + dash + day(toYmd) + QStringLiteral(" ") + toYmd.left(4);
  return day(fromYmd) + QStringLiteral(" ") + fromYmd.left(4) + dash + day(toYmd) + QStringLiteral(" ") + toYmd.left(4);
}

StockAppBarLayout detailAppBar(bool canPop, bool hasOnBack, bool showInformation, bool hasInformation, std::optional<double> wideSide) {
  StockAppBarLayout l;
  l.info = showInformation;
  l.infoEnabled = showInformation && hasInformation;
  // Presence, not size, picks the layout: a wideSide of 0 still gives the wide bar.
  if (!wideSide) {
    l.height = 48;
    l.centred = true;
    l.back = canPop || hasOnBack;
    l.leadingWidth = l.back ? 52 : 0;
    l.backInset = 4;
    l.infoInset = 3;
    l.spacer = !showInformation;
    return l;
  }
  // With wideSide 24 the inset is 12: a back button makes the leading slot 48 + 12 = 60 and the
  // title adds nothing; without one the slot is 0 and the title spacing is the full 24.
  const double inset = std::max(0.0, *wideSide - 12);
  l.height = 64;
  l.centred = false;
  l.back = canPop;
  l.backInset = inset;
  l.leadingWidth = canPop ? 48 + inset : 0;
  l.titleSpacing = canPop ? 0 : *wideSide;
  l.infoInset = inset;
  return l;
}

LowStockAppBarLayout lowStockAppBar(double scaledEighteen) {
  // Exactly 26 keeps the ordinary bar. The values follow the struct's order: leadingWidth,
  // titleSpacing, height, maxLines.
  if (scaledEighteen > 26) return {40, 8, 144, 3};
  return {56, 16, 56, 3};
}

}  // namespace stock_kit_rules

void showStockInformation(DialogHost* host, const QStringList& paragraphs, const QString& title) {
  if (!host) return;
  // The request goes to the coroutine as a parameter, not a capture: parameters live in the
  // coroutine's frame, while the temporary lambda and its captures would be gone while the sheet
  // is still open.
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Report/StockInformationSheet.qml"));
  request.properties = {{QStringLiteral("paragraphs"), paragraphs}, {QStringLiteral("title"), title}};
  // Opens and returns: the sheet closes itself.
  launchAndLog([](DialogHost* host, ModalRequest request) -> QCoro::Task<void> { co_await host->open(std::move(request)); }(host, std::move(request)),
               QStringLiteral("[STOCK KIT] "));
}

namespace {
// Undefined, null, unparsable text, NaN and infinity all become no value. Otherwise NaN would fail
// both day comparisons and colour a graded pill green.
std::optional<double> number(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  return v.isValid() && !v.isNull() && ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
}  // namespace

QString StockKit::daysLeftText(const QString& label, const QVariant& days) { return stock_kit_rules::daysLeftText(label, number(days)); }

QVariantMap StockKit::daysLeftColors(const QVariant& days, bool graded, bool dark) {
  const StockPillColors c = stock_kit_rules::daysLeftColors(number(days), graded, dark);
  return {{QStringLiteral("fill"), QColor::fromRgba(c.fill)}, {QStringLiteral("text"), QColor::fromRgba(c.text)}};
}

QString StockKit::periodRange(const QString& fromYmd, const QString& toYmd) { return stock_kit_rules::periodRange(fromYmd, toYmd); }

QVariantMap StockKit::detailAppBar(bool canPop, bool hasOnBack, bool showInformation, bool hasInformation, const QVariant& wideSide) {
  const StockAppBarLayout l = stock_kit_rules::detailAppBar(canPop, hasOnBack, showInformation, hasInformation, number(wideSide));
  return {{QStringLiteral("height"), l.height},           {QStringLiteral("centred"), l.centred},
          {QStringLiteral("back"), l.back},               {QStringLiteral("leadingWidth"), l.leadingWidth},
          {QStringLiteral("backInset"), l.backInset},     {QStringLiteral("titleSpacing"), l.titleSpacing},
          {QStringLiteral("info"), l.info},               {QStringLiteral("infoEnabled"), l.infoEnabled},
          {QStringLiteral("infoInset"), l.infoInset},     {QStringLiteral("spacer"), l.spacer}};
}

QVariantMap StockKit::lowStockAppBar(double scaledEighteen) {
  const LowStockAppBarLayout l = stock_kit_rules::lowStockAppBar(scaledEighteen);
  return {{QStringLiteral("leadingWidth"), l.leadingWidth}, {QStringLiteral("titleSpacing"), l.titleSpacing},
          {QStringLiteral("height"), l.height}, {QStringLiteral("maxLines"), l.maxLines}};
}

QVariantMap StockKit::barColors(bool dark) {
  const OnbTheme& t = OnbTheme::of(dark);
  return {{QStringLiteral("page"), QColor::fromRgba(t.page)}, {QStringLiteral("ink"), QColor::fromRgba(t.ink)}};
}

QColor StockKit::periodDivider(bool soft, bool dark) {
  return QColor::fromRgba(soft && !dark ? 0xFFEEF0F3u : OnbTheme::of(dark).border);
}

// A host that is not a DialogHost casts to null, and the call then does nothing.
void StockKit::showInformation(QObject* host, const QStringList& paragraphs) {
  showStockInformation(qobject_cast<DialogHost*>(host), paragraphs);
}
