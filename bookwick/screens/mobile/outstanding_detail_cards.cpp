#include "screens/mobile/outstanding_detail_cards.h"

#include "kits/qb/qb_widgets.h"
#include "screens/mobile/export_screens.h"
#include "period/date_utils.h"
#include "utils/amount_formatter.h"
#include "utils/period_label.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace outstanding_detail {

std::optional<QDate> parseTallyDate(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  if (eight.match(t).hasMatch()) {
    const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;  // a month 13 or a day 32 gives none
  }
  if (const QDate d = QDate::fromString(t, Qt::ISODate); d.isValid()) return d;
  if (const QDateTime dt = QDateTime::fromString(t, Qt::ISODate); dt.isValid()) return dt.date();
  if (const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs); dt.isValid()) return dt.date();
  return std::nullopt;
}

Figure figureOf(std::optional<double> total) {
  if (!total) return {true, QStringLiteral("NA"), QString()};
  const QMap<QString, QString> split = AmountFormatter::format(*total);
  return {false, (*total < 0 ? QStringLiteral("-") : QString()) + split.value(QStringLiteral("value")),
          split.value(QStringLiteral("unit"))};
}

std::vector<PaymentDueParty> partiesOf(const std::vector<AnalyticsRow>& rows) {
  std::vector<PaymentDueParty> out;
  for (const AnalyticsRow& r : rows)
    if (r.amount) out.push_back({r.name, *r.amount, parseTallyDate(r.oldestBillDate)});
  return out;
}

std::vector<PaymentDueParty> oldestFirst(std::vector<PaymentDueParty> parties) {
  std::stable_sort(parties.begin(), parties.end(), [](const PaymentDueParty& a, const PaymentDueParty& b) {
    if (a.oldestBillDate && b.oldestBillDate) return *a.oldestBillDate < *b.oldestBillDate;
    return a.oldestBillDate.has_value() && !b.oldestBillDate.has_value();
  });
  return parties;
}

std::vector<PaymentDueParty> largestFirst(std::vector<PaymentDueParty> parties) {
  std::stable_sort(parties.begin(), parties.end(),
                   [](const PaymentDueParty& a, const PaymentDueParty& b) { return a.amount > b.amount; });
  return parties;
}

std::vector<AnalyticsRow> fastestPaying(const std::vector<AnalyticsRow>& rows) {
  std::vector<AnalyticsRow> out;
  for (const AnalyticsRow& r : rows)
    if (r.habitDays && r.amount && r.habitSource && r.habitSource->startsWith(QStringLiteral("own"))) out.push_back(r);
  std::stable_sort(out.begin(), out.end(), [](const AnalyticsRow& a, const AnalyticsRow& b) {
    if (*a.habitDays != *b.habitDays) return *a.habitDays < *b.habitDays;
    if (*a.amount != *b.amount) return *a.amount > *b.amount;
    return a.id.value_or(QString()) < b.id.value_or(QString());
  });
  if (out.size() > 4) out.resize(4);
  return out;
}

std::vector<AnalyticsRow> topVendors(const std::vector<AnalyticsRow>& rows) {
  std::vector<AnalyticsRow> out;
  for (const AnalyticsRow& r : rows)
    if (r.amount && out.size() < 4) out.push_back(r);
  return out;
}

namespace {
double differenceOf(const AnalyticsSent& v) {
  if (!v || v->is_null()) return 0;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    bool ok = false;
    const double d = analytics_read::sentText(v).trimmed().toDouble(&ok);
    return ok ? d : 0;
  }
  return 0;
}
QString moneyOrNa(const AnalyticsSent& v) {
  if (!v || v->is_null()) return QStringLiteral("NA");
  return QbMoney::exactText(*v);
}
}  // namespace

bool notTied(const AnalyticsAgeingTie& tie) {
  return tie.partiesNotTied.value_or(0) > 0 || differenceOf(tie.difference) != 0;
}

std::vector<TieLine> tieLines(const AnalyticsAgeingTie& tie, bool receivable) {
  std::vector<TieLine> out;
  out.push_back({QStringLiteral("Open bills (all bands)"), moneyOrNa(tie.grossOpenBills), QString(), false});
  if (receivable) {
    out.push_back({QStringLiteral("Less: received on account (not set against a bill)"), moneyOrNa(tie.unapplied), QString(), false});
    out.push_back({QStringLiteral("What customers owe"), moneyOrNa(tie.net), QString(), true});
  } else {
    out.push_back({QStringLiteral("Less: paid on account (not set against a bill)"), moneyOrNa(tie.unapplied), QString(), false});
    out.push_back({QStringLiteral("Net balance, after advances paid to suppliers"), moneyOrNa(tie.net), QString(), false});
    out.push_back({QStringLiteral("Add: advances paid to suppliers (in our favour)"), moneyOrNa(tie.supplierOverpaidTotal),
                   QStringLiteral("ageing-advances"), false});
    out.push_back({QStringLiteral("What we owe (as above)"), moneyOrNa(tie.totalOwed), QStringLiteral("ageing-hero"), true});
  }
  if (notTied(tie)) {
    const QString count = tie.partiesNotTied ? QString::number(qint64(std::llround(*tie.partiesNotTied))) : QStringLiteral("NA");
    out.push_back({QStringLiteral("Not tied (") + count + (receivable ? QStringLiteral(" customers)") : QStringLiteral(" suppliers)")),
                   moneyOrNa(tie.difference), QStringLiteral("ageing-not-tied"), false});
  }
  return out;
}

QString seeMore(int count, bool showAll) {
  if (count <= 5) return {};
  return showAll ? QStringLiteral("See Less") : QStringLiteral("See More (%1 more)").arg(count - 5);
}

QColor avatarColour(int position) {
  static const QRgb palette[] = {0xFF6366F1, 0xFFF59E0B, 0xFF10B981, 0xFFEF4444, 0xFF8B5CF6, 0xFF06B6D4, 0xFFF97316, 0xFFEC4899};
  return QColor::fromRgba(palette[((position % 8) + 8) % 8]);
}

QString chipLabel(ReportChartType type) {
  switch (type) {
    case ReportChartType::bar: return QStringLiteral("Bar");
    case ReportChartType::line: return QStringLiteral("Line");
    case ReportChartType::area: return QStringLiteral("Area");
    case ReportChartType::pie: return QStringLiteral("Pie");
    case ReportChartType::horizontalBar: return QStringLiteral("H-Bar");
    case ReportChartType::scatter: return QStringLiteral("Scatter");
    case ReportChartType::stepLine: return QStringLiteral("Step");
    case ReportChartType::rangeLine: return QStringLiteral("Range");
    case ReportChartType::gradientBar: return QStringLiteral("Gradient");
    case ReportChartType::lollipop: return QStringLiteral("Lollipop");
    case ReportChartType::candlestick: return QStringLiteral("Candle");
  }
  return {};
}

QString habitLine(double days) {
  return QStringLiteral("Usually pays in %1 days").arg(qint64(std::llround(days)));
}

ExportTable exportTable(bool receivable, const std::optional<QString>& companyName, const QDate& end,
                        const std::vector<AnalyticsRow>& rows) {
  ExportTable t;
  t.companyName = companyName.value_or(QStringLiteral("Company"));
  t.title = (receivable ? QStringLiteral("Receivables as on ") : QStringLiteral("Payables as on ")) +
            PeriodLabel::formatDisplayDate(end);
  t.headers = receivable ? QStringList{QStringLiteral("Customer"), QStringLiteral("Oldest bill"), QStringLiteral("Amount (₹)")}
                         : QStringList{QStringLiteral("Supplier"), QStringLiteral("Oldest unpaid"), QStringLiteral("Amount (₹)")};
  for (const AnalyticsRow& r : rows)
    t.rows.push_back({r.name, r.oldestBillDate.value_or(QString()), analytics_read::sentText(r.exactAmount)});
  t.fileName = csvFileName(t.companyName, receivable ? QStringLiteral("receivables") : QStringLiteral("payables"));
  t.csvTitle = t.title + QStringLiteral(" - ") + t.companyName;
  return t;
}

namespace {
double luminance(const QColor& c) {
  const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double ratio(const QColor& a, const QColor& b) {
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t));
}
}  // namespace

QColor readableInk(const QColor& ink, const QColor& ground) {
  const QColor towards = luminance(ground) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  for (int step = 0; step <= 20; ++step) {
    const QColor c = mix(ink, towards, step * 0.05);
    if (ratio(c, ground) >= 4.6) return c;
  }
  return towards;
}

QColor tintOver(const QColor& colour, const QColor& ground, double alpha) { return mix(ground, colour, alpha); }

QDate startForEnd(const QDate& start, const QDate& end) {
  return start > end ? DateUtils::getFyStartDate(end) : start;
}

}  // namespace outstanding_detail
