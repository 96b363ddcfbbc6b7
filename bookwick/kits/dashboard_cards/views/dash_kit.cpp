/*
 * Offers the dashboard card rules to QML as calls with plain arguments and results. Incoming
 * values pass through the helpers at the top, which unwrap JavaScript values into maps, lists and
 * structs; the work is then done by the card, metric and chart functions, and structs mostly go
 * back as maps. Metric definitions take one path: metaFrom rebuilds a definition from a map, and
 * the basis line, information sheet and button name all start from it.
 */
#include "kits/dashboard_cards/views/dash_kit.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/dashboard_cards/dash_card_kit.h"
#include "kits/dashboard_cards/dashboard_money_cards.h"
#include "kits/dashboard_cards/money_flow_trend_card.h"
#include "kits/dashboard_cards/metric_card.h"

#include <QJSValue>

namespace {

// A number not listed falls back to neutral, so an unknown tone still gets colours.
DashTone toneOf(int tone) {
  switch (tone) {
    case 1: return DashTone::good;
    case 2: return DashTone::warn;
    case 3: return DashTone::bad;
    default: return DashTone::neutral;
  }
}

// An object written in QML can arrive wrapped in a QJSValue and must be turned into a variant
// before its map can be read. A value that is no map gives an empty one, which callers take as
// nothing given.
QVariantMap plain(const QVariant& value) {
  if (value.canConvert<QJSValue>()) return value.value<QJSValue>().toVariant().toMap();
  return value.toMap();
}

QVariantList plainList(const QVariant& value) {
  if (value.canConvert<QJSValue>()) return value.value<QJSValue>().toVariant().toList();
  return value.toList();
}

CashPositionDay dayFrom(const QVariant& value) {
  const QVariantMap m = plain(value);
  // The values fill the struct by position, so their order must follow its fields. A missing key
  // reads as an empty text or 0.
  return {m.value(QStringLiteral("date")).toString(), m.value(QStringLiteral("inBank")).toDouble(),
          m.value(QStringLiteral("odUsed")).toDouble(), m.value(QStringLiteral("bankShare")).toDouble(),
          m.value(QStringLiteral("odShare")).toDouble()};
}

QList<double> numbers(const QVariant& value) {
  QList<double> out;
  // An entry that is not a number becomes 0 instead of being dropped, so the later ones keep their
  // month positions.
  for (const QVariant& v : plainList(value)) out << v.toDouble();
  return out;
}

}  // namespace

DashKit::DashKit(QObject* parent) : QObject(parent) {
  // Brightness changes are passed on as the kit's own signal, so a listener needs only the kit to
  // know when to ask for colours again.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &DashKit::changed);
}

bool DashKit::dark() { return AppBrightness::instance().dark(); }

bool DashKit::cashRowOwed(int kind) { return kind == RowCredit || kind == RowOd; }
QString DashKit::cashRowIcon(int kind) {
  return kind == RowCash || kind == RowCredit ? QStringLiteral("banknote") : QStringLiteral("bank");
}
QColor DashKit::cashRowInk(int kind) {
  // The owed test comes first, so a credit row is red although it shares the banknote icon with
  // cash. cashRowGround tests in the same order, which keeps ink and ground in one colour family.
  return cashRowOwed(kind) ? AppColors::negativeRed() : kind == RowCash ? AppColors::purchaseAmber() : AppColors::accentBlue();
}
QColor DashKit::cashRowGround(int kind, bool dark) {
  if (cashRowOwed(kind)) return AppColors::iconBgRedFor(dark);
  if (kind == RowCash) return AppColors::iconBgAmberFor(dark);
  return AppColors::iconBgBlueFor(dark);
}

QColor DashKit::toneFg(int tone, bool dark) { return dashToneFg(toneOf(tone), dark); }
QColor DashKit::toneBg(int tone, bool dark) { return dashToneBg(toneOf(tone), dark); }

// Callers find the parts by these key names, here and in the other functions that return maps.
// Renaming one would still compile, but the caller would then find nothing under the old name.
QVariantMap DashKit::splitCompact(const QString& text) {
  const DashSplit s = dashSplitCompact(text);
  return {{QStringLiteral("figure"), s.figure}, {QStringLiteral("unit"), s.unit}};
}

QVariantMap DashKit::cardParts(const QString& badgeText, const QString& footerLabel, bool hasFooterAction) {
  const DashCardParts p = dashCardParts(badgeText, footerLabel, hasFooterAction);
  return {{QStringLiteral("badge"), p.badge},
          {QStringLiteral("footer"), p.footer},
          {QStringLiteral("bottomPadding"), p.bottomPadding}};
}

double DashKit::sideMargin(bool insideSideBySide) { return dashCardSideMargin(insideSideBySide); }

QVariantMap DashKit::heroLine(const QString& compactMoney, bool notAvailable) {
  const DashHeroLine l = dashHeroLine(compactMoney, notAvailable);
  return {{QStringLiteral("notAvailable"), l.notAvailable},
          {QStringLiteral("figure"), l.figure},
          {QStringLiteral("unit"), l.unit}};
}

bool DashKit::sideBySide(double width, double textScale) { return ledgerPartySideBySide(width, textScale); }

QString DashKit::icon(const QString& name, const QColor& colour) {
  // The names are a contract with callers and with infoBody, whose marks "addCircle",
  // "removeCircle" and "info" must each have an entry here.
  static const struct {
    const char* name;
    const char* markup;
  } kIcons[] = {
      {"info", "<circle cx=\"12\" cy=\"12\" r=\"10\"/><path d=\"M12 16v-4\"/><path d=\"M12 8h.01\"/>"},
      {"chevronRight", "<path d=\"m9 18 6-6-6-6\"/>"},
      {"pie", "<path d=\"M21.2 15.9A10 10 0 1 1 8 2.8\"/><path d=\"M22 12A10 10 0 0 0 12 2v10z\"/>"},
      {"addCircle", "<circle cx=\"12\" cy=\"12\" r=\"10\"/><path d=\"M8 12h8\"/><path d=\"M12 8v8\"/>"},
      {"removeCircle", "<circle cx=\"12\" cy=\"12\" r=\"10\"/><path d=\"M8 12h8\"/>"},
      {"receipt", "<path d=\"M4 2v20l2-1 2 1 2-1 2 1 2-1 2 1 2-1 2 1V2l-2 1-2-1-2 1-2-1-2 1-2-1-2 1Z\"/>"
                  "<path d=\"M8 8h8\"/><path d=\"M8 12h8\"/><path d=\"M8 16h5\"/>"},
      {"percent", "<path d=\"M19 5 5 19\"/><circle cx=\"6.5\" cy=\"6.5\" r=\"2.5\"/><circle cx=\"17.5\" cy=\"17.5\" r=\"2.5\"/>"},
      {"calendarCheck", "<rect width=\"18\" height=\"18\" x=\"3\" y=\"4\" rx=\"2\"/><path d=\"M16 2v4\"/><path d=\"M8 2v4\"/>"
                        "<path d=\"M3 10h18\"/><path d=\"m9 16 2 2 4-4\"/>"},
      {"dateRange", "<rect width=\"18\" height=\"18\" x=\"3\" y=\"4\" rx=\"2\"/><path d=\"M16 2v4\"/><path d=\"M8 2v4\"/>"
                    "<path d=\"M3 10h18\"/><path d=\"M7 15h10\"/>"},
  };
  for (const auto& i : kIcons)
    if (name == QLatin1String(i.name)) return dashIconSvg(QString::fromUtf8(i.markup), colour);
  return {};
}

double DashKit::metricCardHeight(double textScale) { return MetricCard::heightOf(textScale); }
double DashKit::metricLabelLine(double textScale) {
  // The scale is given twice, to build the style and to measure it. Both must be the same, or the
  // line height would not fit the text drawn.
  return MetricCard::linesHeight(textScale, MetricCard::labelStyle(textScale), 1);
}
double DashKit::metricValueRow(double textScale) { return MetricCard::valueRowHeight(textScale); }
double DashKit::metricBasisLine(double textScale) {
  return MetricCard::linesHeight(textScale, MetricCard::basisStyle(textScale), 1);
}

DashMetricFigure DashKit::metricFigure(bool failed, bool notAvailable, const QString& value, const QString& unit) {
  const MetricFigure f = MetricCard::figureOf(failed, notAvailable, value, unit);
  // The kinds are matched by name and not cast, so the two enums may number their entries
  // differently. Anything but the first two counts as a value.
  const FigureKind kind = f.kind == MetricFigure::Kind::failed         ? FigureFailed
                          : f.kind == MetricFigure::Kind::notAvailable ? FigureNotAvailable
                                                                       : FigureValue;
  return {int(kind), f.text, f.unit};
}

QString DashKit::metricBasis(const QVariant& meta, const QString& start, const QString& end, bool failed,
                             const QString& basisText) {
  const std::optional<MetricMeta> m = metaFrom(meta);
  // The pointer leads into the local optional, which lives until the call has returned. Null tells
  // basisLine that there is no definition.
  return MetricCard::basisLine(m ? &*m : nullptr, start, end, failed, basisText);
}

// Builds a definition in two layers: the known one for the id, if there is one, then the fields
// given in the map. A map with only a known id gives that definition unchanged; adding a label
// replaces the label alone. An unknown id is kept, and the rest comes from the map or the
// defaults. Only an empty map, or a value that is no map, gives none.
std::optional<MetricMeta> DashKit::metaFrom(const QVariant& value) {
  const QVariantMap map = plain(value);
  if (map.isEmpty()) return std::nullopt;
  MetricMeta m;
  if (map.contains(QStringLiteral("id"))) {
    if (auto known = metricMetaById(map.value(QStringLiteral("id")).toString())) m = *known;
    else m.id = map.value(QStringLiteral("id")).toString();
  }
  auto text = [&](const char* key, QString& out) {
    // Presence is tested, not content: a key holding an empty text clears the known text, while an
    // absent key leaves it as it was.
    if (map.contains(QLatin1String(key))) out = map.value(QLatin1String(key)).toString();
  };
  auto list = [&](const char* key, QStringList& out) {
    if (map.contains(QLatin1String(key))) out = map.value(QLatin1String(key)).toStringList();
  };
  text("label", m.label);
  text("info", m.info);
  text("basis", m.basis);
  list("includes", m.includes);
  list("excludes", m.excludes);
  list("caveats", m.caveats);
  // A word that matches none of these, or a missing key, leaves the basis from the first layer. No
  // presence test is needed for that.
  const QString gst = map.value(QStringLiteral("gstBasis")).toString();
  if (gst == QLatin1String("includes")) m.gstBasis = GstBasis::includes;
  else if (gst == QLatin1String("notApplicable")) m.gstBasis = GstBasis::notApplicable;
  else if (gst == QLatin1String("excludes")) m.gstBasis = GstBasis::excludes;
  const QString time = map.value(QStringLiteral("timeBasis")).toString();
  if (time == QLatin1String("asOn")) m.timeBasis = TimeBasis::asOn;
  else if (time == QLatin1String("periodFlow")) m.timeBasis = TimeBasis::periodFlow;
  return m;
}

QVariantMap DashKit::metricMeta(const QString& id) {
  const std::optional<MetricMeta> m = metricMetaById(id);
  if (!m) return {};
  // Only the id goes out, as metaFrom looks the definition up again when the map comes back. A
  // caller may add fields to it to override single texts. An unknown id gives an empty map, which
  // metaFrom reads as none.
  return {{QStringLiteral("id"), m->id}};
}

QVariantMap DashKit::infoBody(const QVariant& meta, const QString& start, const QString& end) {
  const std::optional<MetricMeta> m = metaFrom(meta);
  if (!m) return {};
  const MetricInfoBody b = metricInfoBody(*m, start, end);
  QVariantList lists;
  for (const MetricInfoList& l : b.lists) {
    // The mark goes out as an icon name that can be handed straight to icon().
    const char* mark = l.mark == MetricInfoList::Mark::counted      ? "addCircle"
                       : l.mark == MetricInfoList::Mark::notCounted ? "removeCircle"
                                                                    : "info";
    lists << QVariantMap{{QStringLiteral("mark"), QString::fromLatin1(mark)},
                         {QStringLiteral("title"), l.title},
                         {QStringLiteral("entries"), l.entries},
                         {QStringLiteral("colour"), l.colour}};
  }
  return {{QStringLiteral("label"), b.label},       {QStringLiteral("info"), b.info},
          {QStringLiteral("gstIncluded"), b.gstIncluded}, {QStringLiteral("gstColour"), b.gstColour},
          {QStringLiteral("gstFact"), b.gstFact},   {QStringLiteral("asOn"), b.asOn},
          {QStringLiteral("timeFact"), b.timeFact}, {QStringLiteral("lists"), lists},
          {QStringLiteral("closing"), b.closing}};
}

QString DashKit::infoButtonName(const QVariant& meta) {
  const std::optional<MetricMeta> m = metaFrom(meta);
  // The label is read through metaFrom, so one given in the map replaces the known definition's
  // label here too.
  return QStringLiteral("What does ") + (m ? m->label : QString()) + QStringLiteral(" mean");
}

double DashKit::cashBarHeight(double amount, double share) { return CashPositionSkyline::barHeight(amount, share); }

QVariantList DashKit::cashSlotXs(double width, int n) {
  QVariantList out;
  // Copied one by one into a variant list, with the order of the slots kept.
  for (const double x : CashPositionSkyline::slotXs(width, n)) out << x;
  return out;
}

double DashKit::cashSlotWidth(double width, int n) { return CashPositionSkyline::slotWidth(width, n); }

QString DashKit::cashSpokenLabel(const QVariant& day, bool showOd) {
  return CashPositionSkyline::spokenLabel(dayFrom(day), showOd);
}

QStringList DashKit::moneyFlowYLabels(const QVariant& moneyIn, const QVariant& moneyOut) {
  // Takes the maximum from the same yMax as moneyFlowYMax, so labels and plot agree as long as
  // both calls get the same two series. A largest value of 90000 gives labels for 100000, 75000,
  // 50000, 25000 and 0.
  return MoneyFlowChart::yLabels(MoneyFlowChart::yMax(numbers(moneyIn), numbers(moneyOut)));
}

double DashKit::moneyFlowYMax(const QVariant& moneyIn, const QVariant& moneyOut) {
  return MoneyFlowChart::yMax(numbers(moneyIn), numbers(moneyOut));
}

QVariantList DashKit::moneyFlowXLabels(const QStringList& labels) {
  QVariantList out;
  // Each text goes out with its index in the full list, since the shown labels are not evenly
  // spaced: of twelve, those at 0, 3, 6, 8 and 11 are kept. axisLabels stays below the count it is
  // given, so the lookup is in range, and an empty list gives no entries.
  for (const int i : MoneyFlowChart::axisLabels(int(labels.size())))
    out << QVariantMap{{QStringLiteral("index"), i}, {QStringLiteral("text"), MoneyFlowChart::xLabel(labels[i])}};
  return out;
}

double DashKit::moneyFlowHeight(double textScale) { return MoneyFlowChart::heightFor(textScale); }

QColor DashKit::chartGrid(bool dark) { return dashChartGridFor(dark); }
