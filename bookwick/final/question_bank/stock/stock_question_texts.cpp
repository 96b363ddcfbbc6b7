#include "final/question_bank/stock/stock_question_texts.h"

#include "core/clock.h"
#include "core/reply_check.h"
#include "kits/base/app_brightness.h"
#include "kits/qb/stock_summary_api.h"
#include "kits/report_theme/onb_theme.h"

#include <QColor>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace stock_texts {

Json map(const Json& v) { return v.is_object() ? v : Json::object(); }

Json rows(const Json& v) {
  Json out = Json::array();
  if (!v.is_array()) return out;
  for (const Json& e : v) out.push_back(e.is_object() ? e : Json::object());
  return out;
}

std::optional<double> number(const Json& block, const char* name) {
  const Json& e = json::member(json::member(block, "exact_decimal"), name);
  if (e.is_string()) {
    bool ok = false;
    const double d = json::toQString(e.get_ref<const std::string&>()).toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
  }
  const Json& plain = json::member(block, name);
  if (plain.is_number()) return plain.get<double>();
  return std::nullopt;
}

std::optional<QString> exact(const Json& block, const char* name) {
  const Json& e = json::member(json::member(block, "exact_decimal"), name);
  if (!isStockDecimal(e)) return std::nullopt;
  return json::toQString(e.get_ref<const std::string&>());
}

QString indian(const QString& decimal) {
  const QString shown = stockSummaryQuantity(decimal);
  return shown == u"—"_s ? kNotAvailable : shown;
}

QString qty(const Json& block, const char* name, const QString& unit) {
  const std::optional<QString> e = exact(block, name);
  if (!e) return kNotAvailable;
  return (indian(*e) + u' ' + unit).trimmed();
}

QString movementQty(const Json& block, const char* name, const QString& unit, Direction direction) {
  const std::optional<QString> e = exact(block, name);
  if (!e) return kNotAvailable;
  const bool negative = e->startsWith(u'-');
  const QString magnitude = negative ? e->mid(1) : *e;
  const bool adds = (direction == Direction::Inward) != negative;
  return ((adds ? u"+"_s : u"\u2212"_s) + u' ' + indian(magnitude) + u' ' + unit).trimmed();
}

void defaultPeriod(QString& fromYmd, QString& toYmd) {
  const QDate today = Clock::instance().indiaToday();
  if (toYmd.isEmpty()) toYmd = today.toString(u"yyyyMMdd"_s);
  if (fromYmd.isEmpty()) {
    const QDate to = QDate::fromString(toYmd, u"yyyyMMdd"_s).isValid() ? QDate::fromString(toYmd, u"yyyyMMdd"_s) : today;
    fromYmd = QDate(to.month() >= 4 ? to.year() : to.year() - 1, 4, 1).toString(u"yyyyMMdd"_s);
  }
}

QString asOnDay(const QVariantMap& p) {
  QString date = p.value(u"asOnYmd"_s).toString();
  if (date.isEmpty()) date = p.value(u"asOnDate"_s).toString();
  if (date.isEmpty()) date = p.value(u"toYmd"_s).toString();
  if (date.isEmpty()) {
    QString from;
    defaultPeriod(from, date);
  }
  return date;
}

StockPageColours pageColours() {
  const OnbTheme& t = OnbTheme::of(AppBrightness::instance().dark());
  const auto colour = [](quint32 rgb) { return QColor::fromRgba(rgb | 0xff000000u); };
  const auto tint = [&](quint32 rgb) {
    const QColor c = colour(rgb), card = colour(t.card);
    const auto mix = [](int a, int b) { return int(std::lround(a * 0.16 + b * 0.84)); };
    return QColor(mix(c.red(), card.red()), mix(c.green(), card.green()), mix(c.blue(), card.blue()));
  };
  StockPageColours p;
  p.accentTint = tint(t.accent);
  p.warnTint = tint(t.warnInk);
  p.page = colour(t.page);
  p.card = colour(t.card);
  p.border = colour(t.border);
  p.ink = colour(t.ink);
  p.muted = colour(t.muted);
  p.accent = colour(t.accent);
  p.fill = colour(t.fill);
  p.track = colour(t.track);
  p.warn = colour(t.warnInk);
  p.income = colour(OnbTheme::base(OnbFamily::income));
  p.expense = colour(OnbTheme::base(OnbFamily::expense));
  return p;
}

}  // namespace stock_texts
