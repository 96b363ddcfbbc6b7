/*
 * Shows the ranked payments or receipts of one period and opens the voucher behind each entry.
 * Opening the page or changing the dates leads to a read: fetch sends request(), and acceptReply
 * checks the answer against that same request before storing it in reply_ and rebuilding the rows.
 * The texts, the hero and the rows are all derived from reply_ together with mode_, so a change of
 * either has to be followed by buildRows and a change signal. The counter reads_ ties a voucher
 * being opened to the answer it was tapped in.
 */
#include "final/question_bank/cash_bank/biggest_payments_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

using json::member;
using json::textIs;

namespace biggest_payments {

namespace {
[[noreturn]] void biggestPaymentsFail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// Later code leans on these checks: buildRows and hero read a row's fields without testing them
// again.
void checkRow(const Json& row, const QString& company, const QString& from, const QString& to) {
  const auto bad = [] { biggestPaymentsFail("Payment voucher evidence is incomplete."); };
  if (!row.is_object() || !textIs(row, "company_guid", company)) bad();
  const Json& guid = member(row, "voucher_guid");
  if (!guid.is_string() || json::text(guid).isEmpty()) bad();
  // Amounts may arrive as text, and Qt reads words such as nan and inf as doubles, so a successful
  // parse still needs the finite test.
  const std::optional<double> amount = number(member(row, "amount"));
  if (!amount || !std::isfinite(*amount) || *amount <= 0) bad();
  // The bar's share of full width, both ends included: 0 and 1 pass, 1.01 is refused.
  const std::optional<double> fraction = number(member(row, "bar_fraction"));
  if (!fraction || !std::isfinite(*fraction) || *fraction < 0 || *fraction > 1) bad();
  if (!member(row, "rank").is_number_integer() || !member(row, "payee_name").is_string() || !member(row, "account_names").is_array())
    bad();
  // Dates are eight characters, year first, so comparing them as text gives calendar order. For a
  // period 20240401 to 20250331, 20240405 passes and 20250401 is refused.
  const QString day = json::valueText(member(row, "date"));
  if (day.size() != 8 || day < from || day > to) bad();
}
}  // namespace

// Null and unreadable text give no value, which keeps them apart from a real 0.
std::optional<double> number(const Json& v) {
  if (v.is_null()) return std::nullopt;
  bool ok = false;
  const double d = json::valueText(v).toDouble(&ok);
  if (!ok) return std::nullopt;
  return d;
}

void validate(const Json& reply, const Json& request) {
  const QString company = json::textAt(request, "company_guid"), from = json::textAt(request, "from_date"),
                to = json::textAt(request, "to_date");
  const Json& s = member(reply, "selections");
  // The answer has to echo the question, company, dates and money scope that were sent, whatever
  // its state, so figures for another company or period are not drawn under this heading.
  if (!reply.is_object() || !textIs(reply, "question_id", json::textAt(request, "report_id")) || !s.is_object() ||
      !textIs(s, "company_guid", company) || !textIs(s, "from_date", from) || !textIs(s, "to_date", to) ||
      !textIs(s, "money_scope", QStringLiteral("all")) || !member(reply, "tags").is_object() ||
      !member(reply, "field_info").is_object() || !json::oneOf(member(reply, "state"), {"available", "unavailable"}))
    biggestPaymentsFail("Payment answer changed its scope.");
  // An unavailable answer is accepted on its scope alone. Its count and lists are unchecked, so
  // readers must look at the state before touching them, as body() and buildRows do.
  if (textIs(reply, "state", QStringLiteral("unavailable"))) return;
  if (!member(reply, "count").is_number_integer() || !member(reply, "rows").is_array() || !member(reply, "next_rows").is_array())
    biggestPaymentsFail("Payment ranking is incomplete.");
  for (const char* list : {"rows", "next_rows"})
    for (const Json& row : reply[list]) checkRow(row, company, from, to);
  // The largest may be missing only when nothing was counted: a count of 0 with null passes, a
  // count of 5 with null throws.
  const Json& largest = member(reply, "largest");
  if (largest.is_object()) checkRow(largest, company, from, to);
  if (reply["count"].get<std::int64_t>() > 0 && !largest.is_object()) biggestPaymentsFail("Largest payment is missing.");
}

QString date(const QString& ymd) {
  // For text such as 05-Apr-2024 the dashes become spaces and one leading zero goes, giving 5 Apr
  // 2024; a day such as 10 is untouched.
  QString t = OnbFmt::date(ymd);
  t.replace(QLatin1Char('-'), QLatin1Char(' '));
  if (t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
  return t;
}

QString reference(const Json& row) {
  // When one of the two parts is empty, trimming takes away the joining space.
  return (json::valueText(member(row, "voucher_type")) + QLatin1Char(' ') + json::valueText(member(row, "voucher_number"))).trimmed();
}

QString accounts(const Json& row) {
  QStringList names;
  for (const Json& n : member(row, "account_names")) names << OnbLedgerName::displayCase(json::valueText(n));
  return names.join(QStringLiteral(" · "));
}

QString information(const Json* reply, const QString& basisLine) {
  // The conditional makes a temporary Json, and binding it to a const reference keeps it alive to
  // the end of the function.
  const Json& info = reply ? member(*reply, "field_info") : Json();
  if (!info.is_object()) return basisLine;
  QStringList seen;
  for (const auto& [key, value] : info.items()) {
    const QString t = json::valueText(value);
    if (!seen.contains(t)) seen << t;
  }
  return seen.join(QStringLiteral("\n\n"));
}

// The inner max comes first because std::clamp needs its upper bound to be no lower than its lower
// one. A saved 900 in a range of 600 gives 600; a range of -20 gives 0.
double restoredOffset(double saved, double largestExtent) { return std::clamp(saved, 0.0, std::max(0.0, largestExtent)); }

}  // namespace biggest_payments

QCoro::Task<void> BiggestPaymentsServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

// Reached through back() in summary mode; in all mode back() returns to the summary instead.
void BiggestPaymentsServices::leave() { Navigator::instance().pop(); }

// The model is created once and refilled through setRows, which is what lets the header declare
// the rows property CONSTANT.
BiggestPaymentsScreenState::BiggestPaymentsScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<BiggestPaymentRow>({{"key", &BiggestPaymentRow::key},
                                                   {"index", &BiggestPaymentRow::index},
                                                   {"rank", &BiggestPaymentRow::rank},
                                                   {"payee", &BiggestPaymentRow::payee},
                                                   {"amount", &BiggestPaymentRow::amount},
                                                   {"line", &BiggestPaymentRow::line},
                                                   {"accounts", &BiggestPaymentRow::accounts},
                                                   {"note", &BiggestPaymentRow::note},
                                                   {"fraction", &BiggestPaymentRow::fraction}},
                                                  [](const BiggestPaymentRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[BIGGEST PAYMENTS] "));
}

BiggestPaymentsScreenState::~BiggestPaymentsScreenState() = default;

void BiggestPaymentsScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  // Needed even when the inputs turn out unchanged: close() clears the shown flag, and
  // openVoucherOf refuses to present a voucher without it.
  setShown(true);
  QString id = text(p, "listingId");
  if (id.isEmpty()) id = text(p, "questionId");
  // Opened without a question (a walk through every screen): the payments one.
  if (id.isEmpty()) id = QStringLiteral("cash_bank.biggest_payments.v1");
  open(Inputs{id, text(p, "basisLine"), text(p, "companyGuid"), text(p, "companyName"), yearStartOr(text(p, "fromYmd")),
              dayOr(text(p, "toYmd")), routeOf(p.value(QString::fromLatin1(kCall)))});
}

void BiggestPaymentsScreenState::open(Inputs in) {
  // Compared with the inputs last opened, not with period_. If the user has since picked May,
  // reopening with the original dates counts as the same and May stays.
  const bool same = opened_ && in.companyGuid == in_.companyGuid && in.listingId == in_.listingId &&
                    in.fromYmd == in_.fromYmd && in.toYmd == in_.toYmd;
  // Name, basis line and route are taken up without a new read, because they do not alter which
  // figures are asked for.
  in_.companyName = in.companyName;
  in_.basisLine = in.basisLine;
  in_.route = in.route;
  if (same) {
    emit inputsChanged();
    return;
  }
  // Set before retry(), since canFetch() answers with this flag; period_ must be in place too, as
  // request() takes its dates from there.
  opened_ = true;
  in_ = std::move(in);
  period_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  mode_ = Mode::Summary;
  emit inputsChanged();
  retry();
}

QString BiggestPaymentsScreenState::title() const {
  if (mode_ == Mode::All) return QStringLiteral("All ") + noun() + QLatin1Char('s');
  return receipts() ? QStringLiteral("Biggest receipts") : QStringLiteral("Biggest payments");
}

QString BiggestPaymentsScreenState::companyName() const { return OnbLedgerName::displayCase(in_.companyName); }

Json BiggestPaymentsScreenState::request() const {
  // The dates come from period_, so a range chosen on the page is what gets sent. acceptReply
  // calls this again to check the echo, so the result must depend on nothing that changes without
  // a new read.
  return Json{{"report_id", json::toStd(in_.listingId)},
              {"company_guid", json::toStd(in_.companyGuid)},
              {"from_date", json::toStd(period_.fromYmd)},
              {"to_date", json::toStd(period_.toYmd)},
              {"money_scope", "all"}};
}

QCoro::Task<Json> BiggestPaymentsScreenState::fetch() {
  // Raised before the read starts, so a voucher still loading for the previous answer is no longer
  // allowed to present itself.
  ++reads_;
  emit frameChanged();
  auto job = cash_bank_inputs::businessQuestion(in_.route, request());
  co_return co_await std::move(job);
}

bool BiggestPaymentsScreenState::acceptReply(const Json& reply) {
  // Throws on a bad answer before reply_ is touched, so the earlier reply stays in place.
  biggest_payments::validate(reply, request());
  reply_ = reply;
  buildRows();
  emit infoChanged();
  return true;
}

QString BiggestPaymentsScreenState::failureText(const std::exception&) {
  return QStringLiteral("Couldn’t load ") + noun() + QStringLiteral("s. Please try again.");
}

BiggestPaymentsScreenState::Body BiggestPaymentsScreenState::body() const {
  // The read's status goes first, because reply_ can still hold the previous answer while a new
  // read runs or after it fails. The state is then tested before the count, which an unavailable
  // answer need not carry.
  switch (status()) {
    case Status::Idle:
    case Status::Loading:
      return Body::Loading;
    case Status::Failed:
      return Body::Failed;
    default:
      break;
  }
  if (!reply_) return Body::Loading;
  if (textIs(*reply_, "state", QStringLiteral("unavailable"))) return Body::Unavailable;
  if ((*reply_)["count"].get<std::int64_t>() == 0) return Body::Empty;
  return Body::Answer;
}

QString BiggestPaymentsScreenState::coverage() const {
  // Keeps the note of an earlier answer from showing beside a loading or failed body.
  if (!reply_ || body() == Body::Loading || body() == Body::Failed) return {};
  const Json& note = member(*reply_, "coverage_note");
  return note.is_string() ? json::text(note) : QString();
}

QString BiggestPaymentsScreenState::bodyText() const {
  const QString n = noun();
  switch (body()) {
    case Body::Failed:
      return QStringLiteral("Couldn’t load ") + n + QStringLiteral("s. Please try again.");
    case Body::Unavailable: {
      // The server's own reason wins; the general sentence is used when the reason is null. body()
      // reports Unavailable only with a reply present, so the dereference holds.
      const Json& reason = member(*reply_, "reason");
      if (!reason.is_null()) return json::valueText(reason);
      return QStringLiteral("Some ") + n + QStringLiteral(" vouchers need checking before the biggest ") + n +
             QStringLiteral("s can be shown.");
    }
    case Body::Empty:
      return QStringLiteral("No external ") + n + QStringLiteral("s in this period.");
    default:
      return {};
  }
}

BiggestPaymentsHero BiggestPaymentsScreenState::hero() const {
  // The order of the tests matters: body() being Answer proves there is a reply before it is
  // dereferenced. An empty return leaves shown false.
  if (body() != Body::Answer || mode_ != Mode::Summary || !member(*reply_, "largest").is_object()) return {};
  const Json& l = (*reply_)["largest"];
  const Json& note = member(l, "context_note");
  // Filled by position, so these values must follow the order of the fields in
  // BiggestPaymentsHero.
  return {true,
          QStringLiteral("Largest ") + noun(),
          QbMoney::compact(biggest_payments::number(member(l, "amount"))),
          QbMoney::exactText(member(l, "amount")),
          OnbLedgerName::displayCase(json::textAt(l, "payee_name")),
          biggest_payments::date(json::valueText(member(l, "date"))) + QStringLiteral(" · ") + biggest_payments::reference(l),
          QStringLiteral("Through ") + biggest_payments::accounts(l),
          note.is_string() ? json::text(note) : QString()};
}

QString BiggestPaymentsScreenState::heading() const {
  if (mode_ == Mode::Summary) return QStringLiteral("Next largest");
  const qint64 count = reply_ ? member(*reply_, "count").get<qint64>() : 0;
  return QString::number(count) + QLatin1Char(' ') + noun() + QStringLiteral("s · largest first");
}

QString BiggestPaymentsScreenState::allLabel() const {
  // The type is tested because an unavailable answer may lack a count; the label then says 0.
  const qint64 count = reply_ && member(*reply_, "count").is_number_integer() ? (*reply_)["count"].get<qint64>() : 0;
  return QStringLiteral("Open all ") + QString::number(count) + QLatin1Char(' ') + noun() + QLatin1Char('s');
}

void BiggestPaymentsScreenState::buildRows() {
  std::vector<BiggestPaymentRow> out;
  if (reply_ && !textIs(*reply_, "state", QStringLiteral("unavailable"))) {
    // Summary mode draws the rows after the largest, which has the hero card to itself; all mode
    // draws the complete list. openRow makes the same choice and must stay in step with it.
    const Json& list = (*reply_)[mode_ == Mode::All ? "rows" : "next_rows"];
    out.reserve(list.size());
    QSet<QString> keys;
    int i = 0;
    for (const Json& r : list) {
      const Json& note = member(r, "context_note");
      const QString rank = json::valueText(r["rank"]);
      BiggestPaymentRow row;
      // Ranks 1, 2, 2 at positions 0, 1, 2 give the keys rank-1, rank-2 and rank-2-2.
      row.key = QStringLiteral("rank-") + rank;
      // Two rows of one rank still get keys of their own.
      if (keys.contains(row.key)) row.key += QLatin1Char('-') + QString::number(i);
      keys.insert(row.key);
      row.index = i++;
      row.rank = rank;
      row.payee = OnbLedgerName::displayCase(json::textAt(r, "payee_name"));
      row.amount = QbMoney::exactText(member(r, "amount"));
      row.line = biggest_payments::date(json::valueText(member(r, "date"))) + QStringLiteral(" · ") + biggest_payments::reference(r);
      row.accounts = biggest_payments::accounts(r);
      row.note = note.is_string() ? json::text(note) : QString();
      // Dereferenced without a test because checkRow has refused rows whose fraction does not read
      // as a number.
      row.fraction = *biggest_payments::number(member(r, "bar_fraction"));
      out.push_back(std::move(row));
    }
  }
  rows_->setRows(std::move(out));
}

void BiggestPaymentsScreenState::choosePeriod(const QVariantMap& map) { change(finalSelectionFromMap(map)); }

void BiggestPaymentsScreenState::change(const FinalDateSelection& chosen) {
  // The selection is stored and announced either way, but equal dates would bring the same
  // question, so they cause no read.
  const bool same = chosen.fromYmd == period_.fromYmd && chosen.toYmd == period_.toYmd;
  period_ = chosen;
  emit frameChanged();
  if (!same) retry();
}

void BiggestPaymentsScreenState::openAll(double offset) {
  // A second call while all rows are shown must not replace the summary's saved offset with a
  // position in the longer list.
  if (mode_ == Mode::All) return;
  savedOffset_ = std::max(0.0, offset);
  mode_ = Mode::All;
  buildRows();
  emit frameChanged();
}

void BiggestPaymentsScreenState::back() {
  if (mode_ == Mode::All) {
    mode_ = Mode::Summary;
    buildRows();
    emit frameChanged();
    return;
  }
  services_->leave();
}

bool BiggestPaymentsScreenState::takeBack() {
  // In summary mode nothing is done here, so the caller carries out the leaving itself.
  if (mode_ != Mode::All) return false;
  back();
  return true;
}

double BiggestPaymentsScreenState::restoredOffset(double largestExtent) const {
  return biggest_payments::restoredOffset(savedOffset_, largestExtent);
}

void BiggestPaymentsScreenState::info() {
  infoOpen_ = true;
  emit infoChanged();
}

void BiggestPaymentsScreenState::closeInfo() {
  infoOpen_ = false;
  emit infoChanged();
}

QString BiggestPaymentsScreenState::infoText() const {
  return biggest_payments::information(reply_ ? &*reply_ : nullptr, in_.basisLine);
}

void BiggestPaymentsScreenState::openHero() {
  // A shown hero implies a reply with a largest row, so no further test is needed.
  if (hero().shown) openVoucherOf((*reply_)["largest"]);
}

void BiggestPaymentsScreenState::openRow(int index) {
  // Taps are ignored while a new read runs, even though the previous reply may still be held.
  if (!reply_ || body() != Body::Answer) return;
  const Json& list = (*reply_)[mode_ == Mode::All ? "rows" : "next_rows"];
  if (index < 0 || size_t(index) >= list.size()) return;
  openVoucherOf(list[size_t(index)]);
}

void BiggestPaymentsScreenState::openVoucherOf(const Json& row) {
  VoucherDrilldownOptions options;
  // The screen's own route reads the voucher and its pages.
  const CallRoutePtr route = orCloud(in_.route);
  options.snapshotRpc = route;
  options.load = voucherDetailsFromBooks(route);
  // The callback can run after the screen is gone, so it holds a guarded pointer and the read
  // number of the tap. If that was read 3 and a period change starts read 4, the voucher is not
  // presented.
  QPointer<BiggestPaymentsScreenState> self(this);
  const int at = reads_;
  options.canPresent = [self, at] { return self && self->isShown() && self->reads_ == at; };
  // The voucher's guid is copied out of the row here, so a later answer replacing reply_ does not
  // affect the request.
  launchAndLog(services_->openVoucher(QPointer<QObject>(this), {in_.companyGuid, in_.companyName, json::textAt(row, "voucher_guid")},
                                     std::move(options)),
               QStringLiteral("[BIGGEST PAYMENTS] "));
}

void BiggestPaymentsScreenState::close() {
  dropRequest();
  // Also turns down a voucher that is still loading, through the isShown() test in its canPresent.
  setShown(false);
}
