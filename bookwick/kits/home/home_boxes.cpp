/*
 * Turns answers that were already read into box figures, and a tapped box into a screen id with
 * its argument map; nothing is fetched here and nothing is kept between calls. Each figure
 * function looks at the failed flag first, so after a failed read the answer is not opened at all.
 * An answer without a usable figure becomes unavailable, while the stock and sales rules also
 * throw when the JSON has the wrong shape, so their caller must handle both outcomes.
 * homeBoxDetailScreen chooses among the four screen builders.
 */
#include "kits/home/home_boxes.h"

#include "kits/qb/qb_widgets.h"
#include "period/date_utils.h"
#include "final/home/home_screen_ids.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <cmath>

namespace home_boxes {

namespace {

QString ymd(const QDate& d) { return DateUtils::dateToString(d); }

// False for no value as well as for NaN and the infinities.
bool finite(std::optional<double> v) { return v && std::isfinite(*v); }

QVariantMap companyArguments(const HomeBoxCompany& company) {
  return {{QStringLiteral("companyGuid"), company.guid}, {QStringLiteral("companyName"), company.name}};
}

}  // namespace

std::pair<QDate, QDate> homeBoxWindow(const QDate& a, const QDate& b) {
  if (b < a) return {b, a};
  return {a, b};
}

// On 10 March a window ending 31 March gives 10 March; on 5 April the same window gives 31 March.
QDate homeStockAsOn(const QDate& windowEnd) {
  const QDate today = DateUtils::today();
  return windowEnd > today ? today : windowEnd;
}

// No amount counts as a failed read, not as unavailable. An amount of 0 is still a figure, because
// the test is on the optional and not on its number.
HomeBoxFigure homeReceivablesFigure(std::optional<double> amount, bool failed) {
  if (failed || !amount) return HomeBoxFigure::failedFigure();
  return HomeBoxFigure::of(*amount);
}

HomeBoxFigure homeStockFigure(const Json* answer, bool failed) {
  if (failed || !answer) return HomeBoxFigure::failedFigure();
  const auto available = answer->is_object() ? answer->find("value_available") : answer->end();
  // The order matters: the kind and the key are proved before the iterator is followed. A
  // value_available of 1 or "true" is not a boolean and gives unavailable.
  if (!answer->is_object() || available == answer->end() || !available->is_boolean() || !available->get<bool>())
    return HomeBoxFigure::unavailableFigure();
  // From here on the answer has claimed a value, so a broken one is thrown instead of passing as
  // unavailable.
  const Json* exact = json::object(*answer, "exact_decimal");
  if (!exact) throw HomeBoxTypeError(QStringLiteral("The stock answer's exact value is not a map."));
  const auto value = exact->find("value");
  const Json text = json::fromQString(value == exact->end() ? QStringLiteral("null") : json::textForm(*value));
  const std::optional<double> number = QbFields::number(text);
  if (!number) throw FormatError(QStringLiteral("The stock value is not a number."));
  return HomeBoxFigure::of(*number);
}

// homePurchaseFigure follows hero and value without tests of its own, so loosening a condition
// here breaks it there. The state "no_activity" is no exemption: it still needs a finite value, a
// basis and an info text.
bool homePurchaseUsable(const Json* answer) {
  if (!answer || !answer->is_object()) return false;
  const QString state = json::string(*answer, "state").value_or(QString());
  if (state != u"available" && state != u"available_with_gap" && state != u"no_activity") return false;
  static const Json empty = Json::object();
  const Json* hero = json::object(*answer, "hero");
  if (!hero) hero = &empty;
  const auto value = hero->find("value");
  // "basis" and "info" stand beside the hero in the answer, not inside it.
  return value != hero->end() && finite(QbFields::number(*value)) && json::string(*answer, "basis") &&
         json::string(*answer, "info");
}

HomeBoxFigure homePurchaseFigure(const Json* answer, bool failed) {
  if (failed) return HomeBoxFigure::failedFigure();
  if (!homePurchaseUsable(answer)) return HomeBoxFigure::unavailableFigure();
  // The const operator[] of the JSON library must not be given a missing key; homePurchaseUsable
  // has just proved both keys.
  return HomeBoxFigure::of(*QbFields::number((*answer)["hero"]["value"]));
}

// A missing or null net_sales is unavailable, but a missing answer or summary throws unless the
// read failed.
HomeBoxFigure homeSalesFigure(const Json* answer, bool failed) {
  if (failed) return HomeBoxFigure::failedFigure();
  const Json* summary = answer && answer->is_object() ? json::object(*answer, "summary") : nullptr;
  if (!summary) throw HomeBoxTypeError(QStringLiteral("The sales answer has no summary."));
  std::optional<double> net;
  if (const auto it = summary->find("net_sales"); it != summary->end() && !it->is_null()) {
    if (it->is_number()) {
      net = it->get<double>();
    } else if (it->is_string()) {
      net = QbFields::number(*it);
      // A number too large for a double reads as infinite, which is unavailable rather than broken.
      static const QRegularExpression numeric(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
      // The pattern separates size from nonsense: "1e999" has the form of a number, so if it could
      // not be read it becomes infinite and ends as unavailable, while "abc" throws.
      if (!net && numeric.match(json::toQString(it->get<std::string>())).hasMatch()) net = HUGE_VAL;
      if (!net) throw FormatError(QStringLiteral("The net sales figure is not a number."));
    } else {
      throw HomeBoxTypeError(QStringLiteral("The net sales figure is neither a number nor a text."));
    }
  }
  if (!finite(net)) return HomeBoxFigure::unavailableFigure();
  return HomeBoxFigure::of(*net);
}

// Dates travel as QDate here and as text in the other three builders. The comparison key is
// present with a null value, not left out.
HomeBoxDestination salesScreenFor(const HomeBoxCompany& company, const QDate& from, const QDate& to) {
  QVariantMap a = companyArguments(company);
  a.insert({{QStringLiteral("fromDate"), from},
            {QStringLiteral("toDate"), to},
            {QStringLiteral("lastSyncedAt"), company.lastSyncedAt},
            {QStringLiteral("initialFocus"), QStringLiteral("customers")},
            {QStringLiteral("comparison"), QVariant()}});
  return {ScreenIds::salesDashboard, a};
}

HomeBoxDestination purchaseScreenFor(const HomeBoxCompany& company, const QDate& from, const QDate& to) {
  QVariantMap a = companyArguments(company);
  a.insert({{QStringLiteral("fromYmd"), ymd(from)},
            {QStringLiteral("toYmd"), ymd(to)},
            {QStringLiteral("initialTab"), QStringLiteral("suppliers")}});
  return {ScreenIds::purchaseDashboard, a};
}

// The as-on day is sent as toYmd, so the screen's period ends there.
HomeBoxDestination stockScreenFor(const HomeBoxCompany& company, const QDate& from, const QDate& asOn) {
  QVariantMap a = companyArguments(company);
  a.insert({{QStringLiteral("fromYmd"), ymd(from)},
            {QStringLiteral("toYmd"), ymd(asOn)},
            {QStringLiteral("initialSort"), QStringLiteral("high_value")}});
  return {ScreenIds::stockDashboard, a};
}

HomeBoxDestination receivablesScreenFor(const HomeBoxCompany& company, const QDate& asOn, const QDate& from) {
  QVariantMap a = companyArguments(company);
  a.insert({{QStringLiteral("fromYmd"), ymd(from)}, {QStringLiteral("asOnYmd"), ymd(asOn)}});
  return {ScreenIds::receivablesDashboard, a};
}

// Sales and purchase ignore asOn. Without one, stock falls back to the window's end capped at
// today, and receivables to the window's end uncapped. receivablesScreenFor takes asOn before
// from; both are QDate, so the compiler would not notice a swap.
HomeBoxDestination homeBoxDetailScreen(HomeBox box, const HomeBoxCompany& company, std::optional<QDate> asOn,
                                       const QDate& from, const QDate& to) {
  switch (box) {
    case HomeBox::Sales:
      return salesScreenFor(company, from, to);
    case HomeBox::Purchase:
      return purchaseScreenFor(company, from, to);
    case HomeBox::Stock:
      return stockScreenFor(company, from, asOn.value_or(homeStockAsOn(to)));
    case HomeBox::Receivables:
      break;
  }
  return receivablesScreenFor(company, asOn.value_or(to), from);
}

}  // namespace home_boxes
