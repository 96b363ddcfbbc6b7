/*
 * Turns one server answer into the texts and bar fills of the concentration page. Opening stores
 * the scope, takes the period's end as the position date and starts a reload; the answer is held
 * only after its scope has been checked. Headlines, period chip and sections are worked out from
 * the held answer at each call, so there is no second copy of the figures to keep in step.
 * Choosing another date moves the position date and reads again. The wording functions in the
 * namespace hold no screen state.
 */
#include "final/customer_analysis/position/customer_concentration_position_screen.h"

#include "core/errors.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "final/customer_analysis/position/customer_position_readers.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QLocale>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace cr = customer_readers;
namespace cp = customer_position;

namespace concentration {

// The length test falls on the first word kept and ends the search: "M/S AB Traders" gives "This
// customer", not "Traders", while "The Sunrise Traders" gives "Sunrise". An empty or all-blank
// name never enters the loop and gets the same fallback.
QString shortCustomer(const QString& name) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  for (const QString& word : name.trimmed().split(space, Qt::SkipEmptyParts)) {
    const QString upper = word.toUpper();
    if (upper == u"M/S" || upper == u"M/S." || upper == u"THE") continue;
    return word.size() >= 3 ? word : QStringLiteral("This customer");
  }
  return QStringLiteral("This customer");
}

QString shortDate(const QString& ymd) {
  if (const std::optional<QDate> d = cp::day(ymd)) return QLocale(QLocale::English, QLocale::UnitedStates).toString(*d, QStringLiteral("d MMM yyyy"));
  // Eight digits that name no day are no date, never the next month's.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{8}$"));
  // "20250230" has the right shape but names no day, so it ends here as the missing mark and never
  // reaches the fuller date form below.
  if (digits.match(ymd).hasMatch()) return OnbFmt::kMissing;
  return OnbFmt::fullDate(ymd);
}

// Only the first four characters are read as the year: "20240401" gives 2024, and (2024 + 1) % 100
// gives 25. The two-digit padding matters at a century's turn, where 1999 gives "FY 1999–00". A
// start that is not eight characters long leaves ok false and takes the "As at" form.
QString periodChip(const QString& fyFrom, const QString& asOn) {
  bool ok = false;
  const int year = fyFrom.size() == 8 ? fyFrom.left(4).toInt(&ok) : 0;
  if (ok)
    return QStringLiteral("FY %1–%2 · through ").arg(year).arg((year + 1) % 100, 2, 10, QLatin1Char('0')) + shortDate(asOn);
  return QStringLiteral("As at ") + OnbFmt::fullDate(asOn);
}

// Both ends must be real days, or no range is written at all. The start drops its year when the
// end falls in the same one, since the end always carries it.
QString salesPeriod(const QString& fyFrom, const QString& asOn) {
  const std::optional<QDate> from = fyFrom.size() == 8 ? cp::day(fyFrom) : std::nullopt;
  const std::optional<QDate> to = cp::day(asOn);
  if (!from || !to) return QStringLiteral("FY to date");
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  return us.toString(*from, from->year() == to->year() ? QStringLiteral("d MMM") : QStringLiteral("d MMM yyyy")) +
         QStringLiteral("–") + shortDate(asOn);
}

// The pattern takes unsigned digits followed by exactly ".00", so "1250000.00" loses its last
// three characters and is shown as whole rupees. "1250000.50" and "-500.00" do not match and keep
// the exact form. A null pointer is formatted as a JSON null.
QString exact(const Json* v) {
  if (!v) return QbMoney::exactText(Json());
  const QString text = v->is_string() ? json::toQString(v->get<std::string>()) : json::textForm(*v);
  static const QRegularExpression whole(QStringLiteral("^[0-9]+\\.00$"));
  if (whole.match(text).hasMatch()) return OnbFmt::moneyWhole(text.chopped(3).toDouble());
  return QbMoney::exactText(*v);
}

}  // namespace concentration

namespace cc = concentration;

QCoro::Task<std::optional<QString>> ConcentrationServices::chooseDate(DialogHost* host, QString date,
                                                                      FinalAsOnOptions options) {
  auto job = showFinalAsOnDateSelector(host, std::move(date), std::move(options));
  co_return co_await std::move(job);
}

CustomerConcentrationPositionScreenState::CustomerConcentrationPositionScreenState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(QStringLiteral("[CONCENTRATION] "));
}

void CustomerConcentrationPositionScreenState::open(const QVariantMap& p) {
  open(openerText(p, "companyGuid"), openerText(p, "ledgerGuid"), openerText(p, "companyName"),
       openerText(p, "customerName", "customer"), openerText(p, "fromYmd", "fromDate"),
       openerText(p, "toYmd", "toDate"), customerChainRoute(p));
}

// The position date starts at the period's end and only applyDate moves it afterwards; fromYmd_
// and toYmd_ stay as opened and serve as fallback limits for the date selector.
void CustomerConcentrationPositionScreenState::open(QString companyGuid, QString ledgerGuid, QString companyName,
                                                    QString customerName, QString fromYmd, QString toYmd,
                                                    CallRoutePtr rpc) {
  companyGuid_ = std::move(companyGuid);
  ledgerGuid_ = std::move(ledgerGuid);
  companyName_ = std::move(companyName);
  customerName_ = std::move(customerName);
  fromYmd_ = std::move(fromYmd);
  toYmd_ = std::move(toYmd);
  asOn_ = toYmd_;
  rpc_ = std::move(rpc);
  setShown(true);
  launchAndLog(reload(), QStringLiteral("[CONCENTRATION] "));
}

// The position date may be moved to before the period's start, so the earlier of the two becomes
// from_date and the range never runs backwards. With a start of 20240401 and a position date of
// 20240315, both ends are 20240315. Text comparison is enough because yyyyMMdd sorts as dates do.
Json CustomerConcentrationPositionScreenState::request() const {
  return Json{{"company_guid", json::toStd(companyGuid_)},
              {"ledger_guid", json::toStd(ledgerGuid_)},
              {"from_date", json::toStd(asOn_ < fromYmd_ ? asOn_ : fromYmd_)},
              {"to_date", json::toStd(asOn_)}};
}

QCoro::Task<Json> CustomerConcentrationPositionScreenState::fetch() {
  // The local copy belongs to the coroutine, so the call keeps its own route even if open()
  // replaces rpc_ while the answer is awaited.
  const CallRoutePtr route = rpc_;
  auto job = route->call(QStringLiteral("getFinalCustomerConcentrationPosition"), request());
  co_return co_await std::move(job);
}

// The echo is compared with asOn_ as it stands when the answer arrives, so an answer for a date
// that has since been changed is refused. Each check throws before reply_ is assigned, leaving the
// answer held before untouched.
bool CustomerConcentrationPositionScreenState::acceptReply(const Json& reply) {
  const QString refused = QStringLiteral("Concentration answer has another scope");
  if (!reply.is_object() || cp::textIn(reply, "question_id") != u"customer.concentration_position") throw FormatError(refused);
  const Json sel = cr::map(cp::at(reply, "selections"));
  if (cp::textIn(sel, "company_guid") != companyGuid_ || cp::textIn(sel, "ledger_guid") != ledgerGuid_ ||
      cp::textIn(sel, "to_date") != asOn_)
    throw FormatError(refused);
  // The sections and the financial year are read from these three maps, so an answer lacking one
  // is refused whole instead of being shown half empty.
  for (const char* key : {"sales", "outstanding", "financial_year"})
    if (!json::object(reply, key)) throw FormatError(refused);
  reply_ = reply;
  return true;
}

QString CustomerConcentrationPositionScreenState::failureText(const std::exception&) {
  return QStringLiteral("Customer concentration could not be read.");
}

// The year's start comes from the answer, not from the opened period. Before an answer it is
// empty, which makes the chip say "As at" and the sales section "FY to date".
QString CustomerConcentrationPositionScreenState::fyFrom() const {
  return reply_ ? cp::textIn(cr::map(cp::at(*reply_, "financial_year")), "from_date") : QString();
}

QString CustomerConcentrationPositionScreenState::periodChip() const { return cc::periodChip(fyFrom(), asOn_); }

QString CustomerConcentrationPositionScreenState::salesHeadline() const {
  const std::optional<double> share = reply_ ? cr::number(cp::at(cr::map(cp::at(*reply_, "sales")), "share_pct")) : std::nullopt;
  if (!share) return QStringLiteral("FY Sales share is unavailable.");
  return cc::shortCustomer(customerName_) + QStringLiteral(" accounts for ") + OnbFmt::pct(*share) +
         QStringLiteral(" of FY Sales.");
}

QString CustomerConcentrationPositionScreenState::outstandingHeadline() const {
  const std::optional<double> share =
      reply_ ? cr::number(cp::at(cr::map(cp::at(*reply_, "outstanding")), "share_pct")) : std::nullopt;
  if (!share) return QStringLiteral("Customer outstanding share is unavailable.");
  return OnbFmt::pct(*share) + QStringLiteral(" of customer outstanding is with them.");
}

QString CustomerConcentrationPositionScreenState::explanation() const {
  return reply_ ? cp::textIn(*reply_, "explanation") : QString();
}

// Builds either half of the page from one map. The percentage text comes from share_pct and the
// bar from fill_ratio, so a ratio of 1.3 fills the bar to 1 without altering the percentage.
// Amounts appear only as a pair, since "x of y" needs both.
ConcentrationSection CustomerConcentrationPositionScreenState::section(bool salesPart) const {
  const Json s = reply_ ? cr::map(cp::at(*reply_, salesPart ? "sales" : "outstanding")) : Json::object();
  const std::optional<double> share = cr::number(cp::at(s, "share_pct"));
  const std::optional<double> fill = cr::number(cp::at(s, "fill_ratio"));
  const QString reason = cp::textIn(s, "reason");
  const Json* customer = cp::at(s, "customer_amount");
  const Json* company = cp::at(s, "company_amount");
  const QString noun = salesPart ? QStringLiteral("company Sales") : QStringLiteral("total customer outstanding");
  const bool amounts = customer && company;
  ConcentrationSection view;
  view.heading = salesPart ? QStringLiteral("Share of company Sales") : QStringLiteral("Share of outstanding");
  view.periodLine = salesPart ? cc::salesPeriod(fyFrom(), asOn_) : QStringLiteral("As at ") + cc::shortDate(asOn_);
  view.basisLine = salesPart ? QStringLiteral("Net Sales excluding GST")
                                                  : QStringLiteral("Positive customer balances; advances kept separate");
  view.share = QbMoney::share(share);
  view.fillShown = fill.has_value();
  view.fill = fill ? std::clamp(*fill, 0.0, 1.0) : 0.0;
  // The reason stands in for the bar: it is shown only when there is no fill ratio and the answer
  // gives a reason.
  view.reasonShown = !fill && !reason.isEmpty();
  view.reason = reason;
  view.amountsShown = amounts;
  view.compactLine = amounts ? QbMoney::compact(cr::number(customer)) + QStringLiteral(" of ") +
                                                        QbMoney::compact(cr::number(company)) + u' ' + noun
                                                  : QString();
  view.customerExact = amounts ? cc::exact(customer) : QString();
  view.companyExact = amounts ? cc::exact(company) : QString();
  return view;
}

void CustomerConcentrationPositionScreenState::chooseDate() {
  launchAndLog(chooseDateFlow(), QStringLiteral("[CONCENTRATION] "));
}

// The selector's limits are the history range named by the answer, or the opened period where that
// is absent. The page may be closed while the selector is open, so members are touched again only
// after stillShown has passed; a cancelled choice changes nothing.
QCoro::Task<void> CustomerConcentrationPositionScreenState::chooseDateFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  FinalAsOnOptions options;
  options.title = QStringLiteral("Choose position date");
  const Json sel = reply_ ? cr::map(cp::at(*reply_, "selections")) : Json::object();
  const QString earliest = cp::textIn(sel, "history_from_date"), latest = cp::textIn(sel, "history_to_date");
  options.earliestYmd = earliest.isEmpty() ? fromYmd_ : earliest;
  options.latestYmd = latest.isEmpty() ? toYmd_ : latest;
  auto job = services_->chooseDate(dialogs(), asOn_, options);
  const std::optional<QString> chosen = co_await std::move(job);
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  me->applyDate(*chosen);
}

void CustomerConcentrationPositionScreenState::applyDate(const QString& ymd) {
  if (ymd.isEmpty() || ymd == asOn_) return;
  asOn_ = ymd;
  launchAndLog(reload(), QStringLiteral("[CONCENTRATION] "));
  // The chip and the period lines are built from asOn_, so they must be told at once and not only
  // when the new read settles.
  Q_EMIT figuresChanged();
}
