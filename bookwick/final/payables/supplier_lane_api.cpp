/*
 * Asks the supplier questions of the payables pages, refuses replies that do not answer what was
 * asked, and words two notes from such replies. Each load builds its request, awaits the call and
 * runs the matching check before the reply is handed back unchanged, so a caller gets either a
 * checked reply or a FormatError. Four of the questions share one call step that first confirms
 * question and company; the terms question makes its call directly and has a stricter check of its
 * own. The request and the check must be given the same values, or a right answer is refused.
 */
#include "final/payables/supplier_lane_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace supplier_lane {

namespace {

const char* const kMismatch = "The answer does not match this selection.";

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }
std::string s(const QString& t) { return t.toStdString(); }
bool isList(const Json& reply, const char* key) { return json::member(reply, key).is_array(); }

// A row naming another company than the one asked about; a row naming none belongs to the page's.
bool otherCompany(const Json& row, const QString& companyGuid) {
  const Json* c = row.is_object() ? json::present(row, "company_guid") : nullptr;
  return c && !json::textIs(*c, companyGuid);
}

}  // namespace

// The parameters run asOn, companyGuid, while the body puts the company first. Both are QString,
// so the compiler does not notice a swapped pair; the same holds for the builders and checks
// below.
Json olderBillsRequest(const QString& asOn, const QString& companyGuid, int days) {
  return Json{{"company_guid", s(companyGuid)}, {"as_on", s(asOn)}, {"older_than_days", days}};
}
// The comparison period comes first in the parameters, but the main period is what goes out as
// from_date and to_date.
Json quietRequest(const QString& companyGuid, const QString& compareFrom, const QString& compareTo, const QString& mainFrom,
                  const QString& mainTo) {
  return Json{{"company_guid", s(companyGuid)}, {"from_date", s(mainFrom)}, {"to_date", s(mainTo)},
              {"compare_from_date", s(compareFrom)}, {"compare_to_date", s(compareTo)}};
}
// supplierGuid stands between the two dates in the parameters.
Json rateRequest(const QString& companyGuid, const QString& fromDate, const QString& supplierGuid, const QString& toDate) {
  return Json{{"company_guid", s(companyGuid)}, {"supplier_guid", s(supplierGuid)}, {"from_date", s(fromDate)}, {"to_date", s(toDate)}};
}
Json partiesRequest(const QString& asOn, const QString& companyGuid) { return Json{{"company_guid", s(companyGuid)}, {"as_on", s(asOn)}}; }
Json termsRequest(const QString& companyGuid, const QString& fromDate, const QString& toDate) {
  return Json{{"company_guid", s(companyGuid)}, {"from_date", s(fromDate)}, {"to_date", s(toDate)}};
}

// The test common to the lane replies: the right question, and the right company. The company may
// stand at the top or inside "scope"; the scope is looked at only when the top has none, so a
// wrong company at the top is not rescued by a right one in the scope. No company in either place
// is a mismatch.
void checkLane(const Json& reply, const QString& questionId, const QString& companyGuid) {
  if (!reply.is_object() || !json::textIs(reply, "question_id", questionId)) fail(kMismatch);
  const Json* company = json::present(reply, "company_guid");
  if (!company) {
    const Json& scope = json::member(reply, "scope");
    company = scope.is_object() ? json::present(scope, "company_guid") : nullptr;
  }
  if (!company || !json::textIs(*company, companyGuid)) fail(kMismatch);
}

void checkOlderBills(const Json& reply, const QString& asOn, const QString& companyGuid, int days) {
  checkLane(reply, kOlderBillsQuestion, companyGuid);
  const Json& scope = json::member(reply, "scope");
  // When scope is no object, n is bound to it merely to have a value; the condition below fails on
  // scope before n is looked at.
  const Json& n = scope.is_object() ? json::member(scope, "older_than_days") : scope;
  // The days are compared as doubles, so 90 and 90.0 in the reply both match a request for 90.
  if (!scope.is_object() || !json::textIs(scope, "as_on", asOn) || !n.is_number() || n.get<double>() != double(days) ||
      !isList(reply, "rows") || !isList(reply, "suppliers"))
    fail("The older-bills answer is incomplete.");
  // Runs after isList has shown "rows" to be an array. One row of another company refuses the
  // whole answer.
  for (const Json& row : json::member(reply, "rows"))
    if (otherCompany(row, companyGuid)) fail("The older-bills answer is incomplete.");
}

void checkQuiet(const Json& reply, const QString& companyGuid, const QString& compareFrom, const QString& compareTo,
                const QString& mainFrom, const QString& mainTo) {
  checkLane(reply, kQuietQuestion, companyGuid);
  // The reply names the main period main_from and main_to, though the request sent it as from_date
  // and to_date.
  if (!json::textIs(reply, "main_from", mainFrom) || !json::textIs(reply, "main_to", mainTo) ||
      !json::textIs(reply, "compare_from", compareFrom) || !json::textIs(reply, "compare_to", compareTo) || !isList(reply, "rows"))
    fail("The quiet-supplier answer is incomplete.");
}

void checkRate(const Json& reply, const QString& companyGuid, const QString& fromDate, const QString& supplierGuid,
               const QString& toDate) {
  checkLane(reply, kRateQuestion, companyGuid);
  if (!json::textIs(reply, "supplier_guid", supplierGuid) || !json::textIs(reply, "from_date", fromDate) ||
      !json::textIs(reply, "to_date", toDate) || !isList(reply, "items"))
    fail("The rate answer is incomplete.");
}

void checkParties(const Json& reply, const QString& asOn, const QString& companyGuid) {
  checkLane(reply, kPartiesQuestion, companyGuid);
  if (!json::textIs(reply, "as_on", asOn) || !isList(reply, "rows")) fail("The parties answer is incomplete.");
}

// Does not go through checkLane: here the company must stand at the top of the reply, and one
// given only in "scope" is refused. Every failure has the same sentence, a missing list or totals
// included.
void checkTerms(const Json& reply, const QString& companyGuid, const QString& fromDate, const QString& toDate) {
  if (!reply.is_object() || !json::textIs(reply, "question_id", kTermsQuestion) || !json::textIs(reply, "company_guid", companyGuid) ||
      !json::textIs(reply, "from_date", fromDate) || !json::textIs(reply, "to_date", toDate) || !isList(reply, "rows") ||
      !json::member(reply, "totals").is_object())
    fail(kMismatch);
  // A row object without a habit_invoices list passes; where there is one, a single bill naming
  // another company refuses the answer.
  for (const Json& row : json::member(reply, "rows")) {
    const Json& bills = row.is_object() ? json::member(row, "habit_invoices") : row;
    if (bills.is_array())
      for (const Json& bill : bills)
        if (otherCompany(bill, companyGuid)) fail(kMismatch);
  }
}

}  // namespace supplier_lane

namespace {

// Read as a number and cut towards zero; 0 when absent or unreadable.
qint64 whole(const Json& map, const char* key) {
  // The finite test comes before the cast, because turning NaN or infinity into an integer is
  // undefined. 3.9 becomes 3 and -0.5 becomes 0.
  const std::optional<double> v = payables_words::amount(payables_words::at(map, key));
  return v && std::isfinite(*v) ? qint64(std::trunc(*v)) : 0;
}
QString exact(const Json& v) { return v.is_null() ? QStringLiteral("—") : QbMoney::exactText(v); }

}  // namespace

// No line at all when bill_count is 0, missing or unreadable, since whole() gives 0 for each of
// these.
std::optional<QString> quietSuppliersNotTestedLine(const Json& reply) {
  const Json outside = payables_words::payablesMap(json::find(reply, "outside_comparison"));
  const qint64 n = whole(outside, "bill_count");
  if (n == 0) return std::nullopt;
  const qint64 p = whole(outside, "party_count");
  // Points into the local outside or to the fallback's value, so outside must live until the
  // sentence is built. The plain "value" is used only when "value_exact" is not present.
  const Json* value = json::present(outside, "value_exact");
  if (!value) value = &payables_words::at(outside, "value");
  QString tail;
  // A party count of 0 leaves the tail empty, so the sentence ends after "before GST" and never
  // says "from 0 parties".
  if (p == 1) tail = QStringLiteral(", from 1 party");
  else if (p != 0) tail = QStringLiteral(", from %1 parties").arg(p);
  // The count fills %1 first; the three texts then go in with one arg call, which fills %2 to %4
  // together, so a percent sign inside one of them is not taken for a place.
  return QStringLiteral("Not tested: %1 Purchase-type %2 of the earlier period entered to expense, asset or other accounts, %3 before GST%4")
      .arg(n)
      .arg(n == 1 ? QStringLiteral("bill") : QStringLiteral("bills"), exact(*value), tail);
}

// Words the reason an empty rate list is empty. The detailed sentence needs both the
// "no_item_lines" reason and a count other than 0; if either is lacking, the general one is given.
QString supplierRateEmptySentence(const Json& reply) {
  const Json bills = payables_words::payablesMap(json::find(reply, "bills_without_items"));
  const qint64 n = whole(bills, "count");
  if (payables_words::text(reply, "empty_reason") != QStringLiteral("no_item_lines") || n == 0)
    return QStringLiteral("No Purchase invoice from this supplier in this period.");
  const qint64 m = whole(bills, "not_an_invoice");
  const bool one = n == 1;
  // One or more bills not entered as an invoice turn the noun to "voucher" for all of them. With n
  // = 3 and m = 1 it reads "3 Purchase vouchers ... carry no item lines or were not entered as an
  // invoice"; with n = 1 and m = 0, "1 Purchase invoice ... carries no item lines". Singular or
  // plural follows n, not m.
  const QString noun = m > 0 ? (one ? QStringLiteral("Purchase voucher") : QStringLiteral("Purchase vouchers"))
                             : (one ? QStringLiteral("Purchase invoice") : QStringLiteral("Purchase invoices"));
  const QString alternative = m > 0 ? QStringLiteral(" or ") + (one ? QStringLiteral("was") : QStringLiteral("were")) +
                                          QStringLiteral(" not entered as an invoice")
                                    : QString();
  return QStringLiteral("%1 %2 from this supplier in this period (%3 credited to him) %4 no item lines%5, so no item rate can be compared.")
      .arg(QString::number(n), noun, exact(payables_words::at(bills, "credited_to_supplier")),
           one ? QStringLiteral("carries") : QStringLiteral("carry"), alternative);
}

// The parameters are taken by value because the coroutine uses them after the await, when a
// caller's temporaries may be gone. questionId and companyGuid are still needed by the check, so
// only name and params are moved into the call.
QCoro::Task<Json> SupplierLaneApi::_call(QString name, Json params, QString questionId, QString companyGuid) const {
  Json reply = co_await orCloud(rpc_)->call(std::move(name), std::move(params));
  supplier_lane::checkLane(reply, questionId, companyGuid);
  co_return reply;
}

QCoro::Task<Json> SupplierLaneApi::olderBills(QString asOn, QString companyGuid, int days) const {
  using namespace supplier_lane;
  Json reply = co_await _call(kOlderBillsCall, olderBillsRequest(asOn, companyGuid, days), kOlderBillsQuestion, companyGuid);
  // Starts with checkLane once more, although _call has run it: each lane check is complete in
  // itself and does not depend on how the reply was fetched.
  checkOlderBills(reply, asOn, companyGuid, days);
  co_return reply;
}

QCoro::Task<Json> SupplierLaneApi::quietSuppliers(QString companyGuid, QString compareFrom, QString compareTo, QString mainFrom,
                                                  QString mainTo) const {
  using namespace supplier_lane;
  // The four dates are all QString and keep the order compare, then main, in the request and in
  // the check alike.
  Json reply = co_await _call(kQuietCall, quietRequest(companyGuid, compareFrom, compareTo, mainFrom, mainTo), kQuietQuestion, companyGuid);
  checkQuiet(reply, companyGuid, compareFrom, compareTo, mainFrom, mainTo);
  co_return reply;
}

QCoro::Task<Json> SupplierLaneApi::rateChange(QString companyGuid, QString fromDate, QString supplierGuid, QString toDate) const {
  using namespace supplier_lane;
  Json reply = co_await _call(kRateCall, rateRequest(companyGuid, fromDate, supplierGuid, toDate), kRateQuestion, companyGuid);
  checkRate(reply, companyGuid, fromDate, supplierGuid, toDate);
  co_return reply;
}

QCoro::Task<Json> SupplierLaneApi::partiesBothSides(QString asOn, QString companyGuid) const {
  using namespace supplier_lane;
  Json reply = co_await _call(kPartiesCall, partiesRequest(asOn, companyGuid), kPartiesQuestion, companyGuid);
  checkParties(reply, asOn, companyGuid);
  co_return reply;
}

QCoro::Task<Json> SupplierTermsPaymentApi::load(QString companyGuid, QString fromDate, QString toDate) const {
  using namespace supplier_lane;
  // Calls the route directly instead of through SupplierLaneApi's _call; checkTerms tests the
  // question and the company itself.
  Json reply = co_await orCloud(rpc_)->call(kTermsCall, termsRequest(companyGuid, fromDate, toDate));
  checkTerms(reply, companyGuid, fromDate, toDate);
  co_return reply;
}
