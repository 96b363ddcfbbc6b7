/*
 * Turns the screen's choices into one directory request, checks the reply against that request and
 * shapes it into rows and chips. A fresh read runs load, loadFlow, reload and fetch, while a next
 * page goes through readSection and fetchSection. Both meet in readPage, which records the ask,
 * and in acceptReply, which tests the reply against it. What the reply settles (measure,
 * direction, scope, comparison) is taken back into the state, so the next page asks for the same
 * list. open comes first, as it sets the company, days and route that the requests use.
 */
#include "final/customer_questions/customer_sales_question_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "core/json_member.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <utility>
#include <nlohmann/json.hpp>

using json::member;

namespace customer_sales_directory {

namespace {
// A text as the directory reads it: "" when absent or null, a number's digits otherwise.
QString text(const Json& m, const char* key) {
  // An absent member reads as null here, so the callers need no separate test for a missing key.
  const Json& v = member(m, key);
  return v.is_null() ? QString() : json::textForm(v);
}
const Json& mapOf(const Json& m, const char* key) {
  // Static, because the function returns a reference: a local empty object would be gone before
  // the caller read it.
  static const Json empty = Json::object();
  const Json& v = member(m, key);
  return v.is_object() ? v : empty;
}
std::vector<Json> mapsOf(const Json& m, const char* key) {
  std::vector<Json> out;
  const Json& v = member(m, key);
  if (!v.is_array()) return out;
  // An entry that is no object is kept as an empty one, not skipped, so checkBody still meets it
  // and can refuse the reply for it.
  for (const Json& e : v) out.push_back(e.is_object() ? e : Json::object());
  return out;
}
// A display number: a number, else none (a text or anything else shows "—").
std::optional<double> shown(const Json& m, const char* key) {
  const Json& v = member(m, key);
  return v.is_number() ? std::optional<double>(v.get<double>()) : std::nullopt;
}
}  // namespace

bool usesPartyScope(const QString& reportId) {
  // Anchored at both ends: "I3" matches, "I8" and "I12" do not.
  static const QRegularExpression re(QStringLiteral("^I[1-7]$"));
  return re.match(reportId).hasMatch();
}

// Choices not yet made are left out, which lets the server settle them; acceptReply then adopts
// what the reply names. The search is sent even when empty, since checkEcho compares it every
// time.
Json request(const CustomerSalesAsk& a) {
  Json r{{"company_guid", json::toStd(a.companyGuid)}, {"from_date", json::toStd(a.fromYmd)}, {"to_date", json::toStd(a.toYmd)}};
  // The comparison days travel as a pair or not at all.
  if (a.compareFromYmd && a.compareToYmd) {
    r["compare_from_date"] = json::toStd(*a.compareFromYmd);
    r["compare_to_date"] = json::toStd(*a.compareToYmd);
  }
  r["report_id"] = json::toStd(a.reportId);
  if (a.measure) r["measure"] = json::toStd(*a.measure);
  if (a.direction) r["direction"] = json::toStd(*a.direction);
  if (usesPartyScope(a.reportId) && a.partyScope) r["party_scope"] = json::toStd(*a.partyScope);
  r["search"] = json::toStd(a.search);
  r["offset"] = a.offset;
  r["limit"] = kPage;
  return r;
}

// Compares the reply with the ask as it was sent, field by field. The question, company, days and
// search must match in each reply, while comparison, direction and measure are compared only when
// they were asked for. A reply without selections reads as empty texts and so fails against any
// company or day that is not empty.
void checkEcho(const CustomerSalesAsk& a, const Json& reply) {
  const Json& sel = mapOf(reply, "selections");
  bool ok = text(reply, "question_id") == a.reportId && text(sel, "company_guid") == a.companyGuid &&
            text(sel, "from_date") == a.fromYmd && text(sel, "to_date") == a.toYmd && text(reply, "search") == a.search;
  if (ok && a.compareFromYmd && a.compareToYmd)
    ok = text(sel, "compare_from_date") == *a.compareFromYmd && text(sel, "compare_to_date") == *a.compareToYmd;
  // A party question sent without a scope must come back as "outside", the default. Any other
  // scope in the reply to such an ask is refused.
  if (ok && usesPartyScope(a.reportId)) ok = text(reply, "party_scope") == a.partyScope.value_or(QStringLiteral("outside"));
  if (ok && a.direction) ok = text(reply, "direction") == *a.direction;
  if (ok && a.measure) ok = text(reply, "measure") == *a.measure;
  if (!ok) throw FormatError(kOtherSelection);
}

// Looks past the echo to the scope choices and each row. One bad row refuses the whole page, so
// rows of two selections cannot be mixed in the list.
void checkBody(const CustomerSalesAsk& a, const Json& reply) {
  const bool scoped = usesPartyScope(a.reportId);
  const QString scope = text(reply, "party_scope");
  if (scoped) {
    QStringList keys;
    bool fine = true;
    for (const Json& o : mapsOf(reply, "party_scope_options")) {
      keys << text(o, "key");
      const Json& count = member(o, "count");
      if (text(o, "label").isEmpty() || !count.is_number() || count.get<double>() < 0) fine = false;
    }
    // Two sets of choices are accepted: "outside" alone, or all three in any order. Sorting a copy
    // makes the order irrelevant but keeps duplicates, so "all", "outside", "outside" fails. The
    // scope in force must also be one of the keys offered.
    const bool one = keys == QStringList{QStringLiteral("outside")};
    QStringList sorted = keys;
    sorted.sort();
    const bool three = sorted == QStringList{QStringLiteral("all"), QStringLiteral("outside"), QStringLiteral("own_branches")};
    if (!fine || !(one || three) || !keys.contains(scope)) throw FormatError(kScopesIncomplete);
  }
  for (const Json& row : mapsOf(reply, "rows")) {
    const Json& sel = mapOf(row, "selections");
    // The row's selections are what openRowFlow hands to the next page, so they must name this
    // company, these days and the row's own ledger.
    bool ok = text(sel, "company_guid") == a.companyGuid && text(sel, "ledger_guid") == text(row, "ledger_guid") &&
              text(sel, "from_date") == a.fromYmd && text(sel, "to_date") == a.toYmd;
    if (ok && a.compareFromYmd && a.compareToYmd)
      ok = text(sel, "compare_from_date") == *a.compareFromYmd && text(sel, "compare_to_date") == *a.compareToYmd;
    if (!ok) throw FormatError(kOtherCustomer);
    if (scoped) {
      const QString own = text(row, "party_scope");
      // Under "all" a row may be "outside" or "own_branches"; under a narrower scope it must equal
      // that scope. With scope "outside", a row marked "own_branches" is refused, and a row marked
      // "all" is refused under every scope.
      if ((own != u"outside" && own != u"own_branches") || (scope != u"all" && own != scope)) throw FormatError(kOtherScope);
    }
  }
}

// The unit picks the formatter; a unit not named here goes to withUnit along with the figure.
QString metricText(const Json& metric) {
  const std::optional<double> v = shown(metric, "value");
  if (!v) return QStringLiteral("—");
  const QString unit = text(metric, "unit");
  if (unit == u"INR") return QbMoney::exact(v);
  if (unit == u"percent" || unit == u"%") return QbMoney::share(v);
  if (unit == u"count") return QbQty::format(v);
  return QbQty::withUnit(v, unit);
}

}  // namespace customer_sales_directory

using namespace customer_sales_directory;

namespace {
QVariantMap variantOf(const Json& map) {
  // Goes through JSON text to get from one library's value to the other's. Anything that is not an
  // object comes out as an empty map.
  return QJsonDocument::fromJson(QByteArray::fromStdString(map.dump())).object().toVariantMap();
}
FinalDateSelection customRange(const QString& from, const QString& to) {
  FinalDateSelection s;
  s.fromYmd = from;
  s.toYmd = to;
  return s;
}
}  // namespace

// The measures have no "selected" role, unlike the scopes: the measure in force is read from the
// measure property. Customers are told apart by the key rowOf gives them.
CustomerSalesQuestionScreenState::CustomerSalesQuestionScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<CustomerSalesRow>(
          {{"customer", &CustomerSalesRow::customer},
           {"metricLabel", &CustomerSalesRow::metricLabel},
           {"metricText", &CustomerSalesRow::metricText},
           {"positionText", &CustomerSalesRow::positionText},
           {"rankReason", &CustomerSalesRow::rankReason},
           {"currentName", &CustomerSalesRow::currentName},
           {"currentAmount", &CustomerSalesRow::currentAmount},
           {"priorName", &CustomerSalesRow::priorName},
           {"priorAmount", &CustomerSalesRow::priorAmount},
           {"openingReason", &CustomerSalesRow::openingReason},
           {"openable", &CustomerSalesRow::openable}},
          [](const CustomerSalesRow& r) { return r.key; }, this)),
      scopes_(new KeyedListModel<CustomerScopeChip>(
          {{"key", &CustomerScopeChip::key}, {"label", &CustomerScopeChip::label}, {"selected", &CustomerScopeChip::selected}},
          [](const CustomerScopeChip& c) { return c.key; }, this)),
      measures_(new KeyedListModel<CustomerScopeChip>({{"key", &CustomerScopeChip::key}, {"label", &CustomerScopeChip::label}},
                                                      [](const CustomerScopeChip& c) { return c.key; }, this)) {
  setLogPrefix(QStringLiteral("[CUSTOMER SALES] "));
}

void CustomerSalesQuestionScreenState::open(const QVariantMap& p) {
  using customer_questions::text;
  // An opener that names no question lists the customers by their sales, as the sales explorer does.
  const QString report = text(p, "reportId").isEmpty() ? QStringLiteral("S1") : text(p, "reportId");
  const QString company = text(p, "companyGuid");
  const QString from = customer_questions::dayOr(text(p, "fromYmd")), to = customer_questions::dayOr(text(p, "toYmd"));
  title_ = text(p, "wording").isEmpty() ? text(p, "title") : text(p, "wording");
  companyName_ = text(p, "companyName");
  route_ = questionRouteOf(p);
  // Made once and then kept, because attachPeriodControl hands out its raw pointer; a replacement
  // would leave an attached control pointing at a destroyed object.
  if (!dates_) dates_ = std::make_shared<FinalDateApi>(route_);
  emit inputsChanged();
  setShown(true);
  // The days are compared with those now in force, not those of the last open. If applyPeriod has
  // moved the period since, opening again with the first days starts afresh.
  if (opened_ && report == reportId_ && company == companyGuid_ && from == fromYmd_ && to == toYmd_) return;
  opened_ = true;
  reportId_ = report;
  companyGuid_ = company;
  fromYmd_ = from;
  toYmd_ = to;
  // Ends any search still waiting for its pause, which belongs to the former question. The choices
  // below go too, as askFor would otherwise send them with the new one.
  ++searchWave_;
  search_.clear();
  measure_.reset();
  direction_.reset();
  partyScope_.reset();
  main_.reset();
  comparison_.reset();
  emit searchTextChanged();
  emit periodChanged();
  load(false);
}

// Builds the ask from the present state. Only a next page has an offset: a held reply with
// next_offset 5 gives offset 5, and a fresh read starts at 0.
CustomerSalesAsk CustomerSalesQuestionScreenState::askFor(bool more) const {
  CustomerSalesAsk a{reportId_, companyGuid_, fromYmd_, toYmd_, std::nullopt, std::nullopt, measure_, direction_,
                     usesPartyScope(reportId_) ? partyScope_ : std::nullopt, search_, 0};
  if (comparison_) {
    a.compareFromYmd = comparison_->fromYmd;
    a.compareToYmd = comparison_->toYmd;
  }
  if (more && reply_) a.offset = json::integer(*reply_, "next_offset").value_or(0);
  return a;
}

void CustomerSalesQuestionScreenState::load(bool more) { launchAndLog(loadFlow(more), QStringLiteral("[CUSTOMER SALES] ")); }

QCoro::Task<void> CustomerSalesQuestionScreenState::loadFlow(bool more) {
  // Without a held reply and a whole-number next_offset there is no next page, and the call ends
  // without a read.
  if (more && (!reply_ || !member(*reply_, "next_offset").is_number_integer())) co_return;
  // The next page is read as a section of its own, so the rows already shown stay in place while
  // it loads or if it fails.
  if (more) {
    co_await readSection(morePart_);
    co_return;
  }
  ++searchWave_;  // a pending search gives way
  co_await reload();
}

QCoro::Task<Json> CustomerSalesQuestionScreenState::fetch() { return readPage(false); }
QCoro::Task<Json> CustomerSalesQuestionScreenState::fetchSection(ScreenSection*) { return readPage(true); }

QCoro::Task<Json> CustomerSalesQuestionScreenState::readPage(bool more) {
  const CustomerSalesAsk ask = askFor(more);
  // Kept for acceptReply, which must judge the reply by what was sent; the fields askFor read may
  // have changed by the time it arrives.
  ask_ = ask;
  if (!more) {
    // acceptReply only ever appends, so a first page has to start from an empty list.
    rows_->setRows({});
    emit scrollToTop();
  }
  const CallRoutePtr route = route_ ? route_ : questionRouteOf({});
  auto job = route->call(QStringLiteral("getFinalCustomerSalesDirectory"), request(ask));
  co_return co_await std::move(job);
}

// Both checks throw before anything is stored, so a refused reply leaves the held reply and the
// choices as they were. The rows of a refused first page are already gone, as readPage cleared
// them.
bool CustomerSalesQuestionScreenState::acceptReply(const Json& reply) {
  const CustomerSalesAsk& ask = ask_;
  checkEcho(ask, reply);
  checkBody(ask, reply);
  const Json& sel = member(reply, "selections");
  // Matters mostly when no comparison was asked: checkEcho has already held an asked one to its
  // days. With a main period of 20240401 to 20240630, a reply's 20240101 to 20240331 is adopted,
  // but 20240601 to 20240731 is not. Once adopted, it is sent with the next page and must be
  // echoed there.
  if (member(sel, "compare_from_date").is_string() && member(sel, "compare_to_date").is_string()) {
    const FinalDateSelection c = customRange(json::textOf(sel, "compare_from_date"), json::textOf(sel, "compare_to_date"));
    // A server's choice is adopted only when it is two real days that keep clear of the main period.
    if (c.fromDate().isValid() && c.toDate().isValid() && c.fromYmd <= c.toYmd &&
        !finalDatesOverlap(c.fromYmd, c.toYmd, fromYmd_, toYmd_) && (!comparison_ || *comparison_ != c)) {
      comparison_ = c;
      emit periodChanged();
    }
  }
  // The reply's word replaces the local choice even when it names none. These three are then sent
  // with the next page, which keeps it in the same order and scope.
  measure_ = member(reply, "measure").is_string() ? std::optional<QString>(json::textOf(reply, "measure")) : std::nullopt;
  direction_ = member(reply, "direction").is_string() ? std::optional<QString>(json::textOf(reply, "direction")) : std::nullopt;
  partyScope_ = usesPartyScope(reportId_) ? std::optional<QString>(text(reply, "party_scope")) : std::nullopt;
  // Must be set before the rows are built: rowOf takes the period and comparison names from
  // reply_, and would otherwise label them from the page before.
  reply_ = reply;
  // A customer already shown is not listed twice, should a later page repeat one.
  std::vector<CustomerSalesRow> rows;
  // Holds the keys shown and those added from this page. If A to E are listed and the next page
  // brings E and F, only F is appended.
  QSet<QString> seen;
  for (const CustomerSalesRow& r : rows_->rows()) seen.insert(r.key);
  const Json& list = member(reply, "rows");
  if (list.is_array())
    for (const Json& r : list) {
      CustomerSalesRow row = rowOf(r.is_object() ? r : Json::object());
      if (seen.contains(row.key)) continue;
      seen.insert(row.key);
      rows.push_back(std::move(row));
    }
  rows_->appendRows(std::move(rows));
  rebuildScopes();
  // A page held, even of no rows, lets the next one be asked.
  return true;
}

QString CustomerSalesQuestionScreenState::failureText(const std::exception& error) {
  // The exact reason, such as which check refused the reply, goes to the log; the text for the
  // screen is the base class's.
  vlog::print(QStringLiteral("[CUSTOMER SALES] ") + QString::fromUtf8(error.what()));
  return ScreenState::failureText(error);
}

// acceptReply emits neither signal itself, so bindings to the reply refresh from here. Both are
// needed even if only the status moved, because countLine depends on freshLoading as well as on
// the reply. The next page's section ends here too.
void CustomerSalesQuestionScreenState::statusSettled() {
  emit loadChanged();
  emit replyChanged();
}

CustomerSalesRow CustomerSalesQuestionScreenState::rowOf(const Json& r) const {
  CustomerSalesRow row;
  // The whole reply row is kept, since openRow and infoParagraphs read members that have no field
  // of their own.
  row.row = r;
  row.customer = text(r, "customer");
  row.key = text(r, "ledger_guid");
  // checkBody lets an empty ledger_guid pass when the row's selections have none either. The
  // prefix keeps such a name from being taken for a ledger's key.
  if (row.key.isEmpty()) row.key = QStringLiteral("name:") + row.customer;
  const Json& metric = member(r, "metric");
  if (metric.is_object() && !metric.empty()) {
    row.metricLabel = text(metric, "label");
    row.metricText = metricText(metric);
  }
  const Json& rank = member(r, "company_rank");
  // No rank means no position line at all, while a rank that is not a number still gets the line,
  // with "—".
  if (!rank.is_null())
    row.positionText = QStringLiteral("Company position ") + (rank.is_number() ? QbQty::format(rank.get<double>()) : QStringLiteral("—"));
  if (!json::find(r, "rank_value")) row.rankReason = text(r, "rank_reason");
  // A sale of zero is shown as money and a missing one as "—", so an unknown amount does not read
  // as nil.
  const auto money = [](const Json& v) { return v.is_number() ? QbMoney::exact(v.get<double>()) : QStringLiteral("—"); };
  const QString period = periodLabel(), compared = reply_ ? text(*reply_, "comparison_label") : QString();
  row.currentName = period.isEmpty() ? QStringLiteral("Period unavailable") : period;
  row.priorName = compared.isEmpty() ? QStringLiteral("Period unavailable") : compared;
  row.currentAmount = money(member(r, "current_sales"));
  row.priorAmount = money(member(r, "prior_sales"));
  const Json& openable = member(r, "openable");
  // Only a JSON true opens the row; 1 or the text "true" leaves it closed.
  row.openable = openable.is_boolean() && openable.get<bool>();
  if (!row.openable) row.openingReason = text(r, "opening_reason");
  return row;
}

void CustomerSalesQuestionScreenState::rebuildScopes() {
  std::vector<CustomerScopeChip> chips;
  if (reply_ && usesPartyScope(reportId_)) {
    const Json& options = member(*reply_, "party_scope_options");
    // A single option is no choice, so no chips are shown for it. setRows runs in every case,
    // which also clears the chips left by an earlier question.
    if (options.is_array() && options.size() >= 2)
      for (const Json& o : options)
        chips.push_back({text(o, "key"),
                         text(o, "label") + QStringLiteral(" (") + QbQty::format(json::asNumber(member(o, "count"))) + QStringLiteral(")"),
                         text(o, "key") == partyScope_.value_or(QString())});
  }
  scopes_->setRows(std::move(chips));
  // The ordering sheet's measures, as the reply offers them.
  std::vector<CustomerScopeChip> measures;
  if (reply_)
    if (const Json& m = member(*reply_, "measure_options"); m.is_array())
      for (const Json& o : m) measures.push_back({o.is_object() ? text(o, "key") : QString(), o.is_object() ? text(o, "label") : QString()});
  measures_->setRows(std::move(measures));
}

void CustomerSalesQuestionScreenState::searchChanged(const QString& value) {
  // Cut before the comparison: once 200 characters are held, typing one more at the end changes
  // nothing and starts no read.
  const QString typed = value.left(200);
  if (typed == search_) return;
  search_ = typed;
  emit searchTextChanged();
  // The rows go at once and a reply under way is dropped; the read waits for the typing to stop.
  rows_->setRows({});
  awaitRead();
  launchAndLog(searchFlow(++searchWave_), QStringLiteral("[CUSTOMER SALES] "));
}

QCoro::Task<void> CustomerSalesQuestionScreenState::searchFlow(quint64 wave) {
  // The state may be destroyed during the sleep, so no member may be touched until self has been
  // tested.
  QPointer<CustomerSalesQuestionScreenState> self(this);
  co_await Clock::instance().sleep(std::chrono::milliseconds(300));
  // Only the newest keystroke's wave still matches. If wave 7 starts at 0 ms and wave 8 at 200 ms,
  // the first wakes at 300 ms and ends, and the second loads at 500 ms.
  if (!self || !self->isShown() || self->searchWave_ != wave) co_return;
  self->load(false);
}

void CustomerSalesQuestionScreenState::clearSearch() {
  search_.clear();
  emit searchTextChanged();
  // Reads at once with no typing pause; the fresh load moves searchWave_ on, so a search still
  // waiting does not read again.
  load(false);
}

void CustomerSalesQuestionScreenState::applyPeriod(const QVariantMap& map) {
  const FinalDateSelection s = finalSelectionFromMap(map);
  // The same days may arrive in a different selection map. The map is kept for mainPeriod, but the
  // rows would be the same, so nothing is read.
  if (s.fromYmd == fromYmd_ && s.toYmd == toYmd_) {
    main_ = map;
    emit periodChanged();
    return;
  }
  fromYmd_ = s.fromYmd;
  toYmd_ = s.toYmd;
  main_ = map;
  emit periodChanged();
  load(false);
}

void CustomerSalesQuestionScreenState::applyComparison(const QVariantMap& map) {
  const FinalDateSelection s = finalSelectionFromMap(map);
  // Only the two days count here; a selection that differs in anything else is ignored and the
  // held one stays.
  if (comparison_ && comparison_->fromYmd == s.fromYmd && comparison_->toYmd == s.toYmd) return;
  comparison_ = s;
  emit periodChanged();
  load(false);
}

void CustomerSalesQuestionScreenState::chooseScope(const QString& key) {
  // Picking the scope in force reads nothing. With none held yet, an empty key counts as the same.
  if (key == partyScope_.value_or(QString())) return;
  partyScope_ = key;
  load(false);
}

void CustomerSalesQuestionScreenState::applyOrdering(const QString& measure, const QString& direction) {
  // Taking the note empties it, so one opening of the sheet guards one result. A result that comes
  // without a note is not tested for being out of date.
  const auto noted = std::exchange(orderingNoted_, std::nullopt);
  if (!isShown() || (noted && *noted != std::pair(currentRequest(), morePart_->currentRequest()))) return;
  // An empty text means no choice: request leaves the field out and the server decides.
  const std::optional<QString> m = measure.isEmpty() ? std::nullopt : std::optional<QString>(measure);
  const std::optional<QString> d = direction.isEmpty() ? std::nullopt : std::optional<QString>(direction);
  // measure_ and direction_ were taken from the last reply, so confirming the order the server
  // chose by itself reads nothing.
  if (m == measure_ && d == direction_) return;
  measure_ = m;
  direction_ = d;
  load(false);
}

// A first-page read empties the list, so rows still shown mean it was the next page that failed,
// and only that page is asked again. With no rows the whole read starts over.
void CustomerSalesQuestionScreenState::tryAgain() { load(rows_->rowCount() > 0); }

void CustomerSalesQuestionScreenState::openRow(int index) {
  if (index < 0 || index >= rows_->rowCount() || !rows_->at(index).openable) return;
  // The row is passed by value, since a new read may clear the list while the pushed page is still
  // open.
  launchAndLog(openRowFlow(rows_->at(index).row), QStringLiteral("[CUSTOMER SALES] "));
}

QCoro::Task<void> CustomerSalesQuestionScreenState::openRowFlow(Json row) {
  const QVariantMap selections = variantOf(member(row, "selections"));
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("selections"), selections},  {QStringLiteral("call"), QVariant::fromValue(route_)}};
  // These two questions open the dues page, as on the last day of the row's period. B7 starts on
  // the upcoming tab, B8 on the recently overdue one.
  if (reportId_ == u"B7" || reportId_ == u"B8") {
    p.insert(QStringLiteral("customer"), text(row, "customer"));
    p.insert(QStringLiteral("ledgerGuid"), text(row, "ledger_guid"));
    p.insert(QStringLiteral("asOnYmd"), selections.value(QStringLiteral("to_date")).toString());
    p.insert(QStringLiteral("tab"), reportId_ == u"B7" ? QStringLiteral("upcoming") : QStringLiteral("recentlyOverdue"));
    auto job = services_->push(ScreenIds::customerDues, p);
    co_await std::move(job);
    co_return;
  }
  p.insert(QStringLiteral("reportId"), reportId_);
  // Tells the analysis page which figure this list was showing for the customer.
  p.insert(QStringLiteral("displayMetricKey"), text(member(row, "metric"), "key"));
  auto job = services_->push(ScreenIds::customerAnalysis, p);
  co_await std::move(job);
}

void CustomerSalesQuestionScreenState::attachPeriodControl(QObject* control) {
  // An object of another type, or none, is ignored. This state keeps ownership of the api, so the
  // control must not use it after the state is gone.
  if (auto* c = qobject_cast<FinalDateControlState*>(control)) c->setApi(dates_.get());
}

FinalDateSelection CustomerSalesQuestionScreenState::mainPeriod() const {
  // A period picked on the control is given back as it was picked; days that came from open are
  // wrapped as a plain range.
  return main_ ? finalSelectionFromMap(*main_) : customRange(fromYmd_, toYmd_);
}

FinalDateSelection CustomerSalesQuestionScreenState::comparison() const {
  return comparison_.value_or(FinalDateSelection::none());
}

// Comes from the last accepted reply, which stays held while a new read runs or fails.
QString CustomerSalesQuestionScreenState::periodLabel() const { return reply_ ? text(*reply_, "period_label") : QString(); }
QString CustomerSalesQuestionScreenState::basisLabel() const { return reply_ ? text(*reply_, "basis_label") : QString(); }
QString CustomerSalesQuestionScreenState::comparedLine() const {
  const QString c = reply_ ? text(*reply_, "comparison_label") : QString();
  return c.isEmpty() ? QString() : QStringLiteral("Compared with ") + c;
}
QString CustomerSalesQuestionScreenState::rankLabel() const { return reply_ ? text(*reply_, "rank_label") : QString(); }

bool CustomerSalesQuestionScreenState::hasMeasures() const {
  if (!reply_) return false;
  const Json& m = member(*reply_, "measure_options");
  return m.is_array() && !m.empty();
}


QString CustomerSalesQuestionScreenState::noun() const {
  if (!reply_) return QStringLiteral("customers");
  const Json& options = member(*reply_, "party_scope_options");
  // With one option there are no chips to tell scopes apart, so the plain word is used. Otherwise
  // the chosen option's label is used in lower case: "Own branches" becomes "own branches".
  if (!options.is_array() || options.size() == 1) return QStringLiteral("customers");
  const QString want = partyScope_.value_or(QStringLiteral("outside"));
  for (const Json& o : options)
    if (o.is_object() && text(o, "key") == want) return text(o, "label").toLower();
  return QStringLiteral("customers");
}

QString CustomerSalesQuestionScreenState::countLine() const {
  // Blank during a fresh read, because the counts still held answer the ask before it.
  if (!reply_ || freshLoading()) return {};
  const auto count = [&](const char* key) { return QbQty::format(json::asNumber(member(*reply_, key))); };
  if (!search_.isEmpty()) return count("match_count") + QStringLiteral(" matching ") + noun() + QStringLiteral(" · positions remain company-wide");
  return count("population_count") + QStringLiteral(" ") + noun();
}

QString CustomerSalesQuestionScreenState::searchHint() const {
  return usesPartyScope(reportId_) ? QStringLiteral("Search ") + noun() : QStringLiteral("Search all customers");
}

bool CustomerSalesQuestionScreenState::canLoadMore() const {
  // The failed and busy tests are made only here. loadFlow checks just next_offset, which is what
  // lets tryAgain ask for a page that failed.
  return !failed() && !loadingMore() && !freshLoading() && reply_ && member(*reply_, "next_offset").is_number_integer();
}

QStringList CustomerSalesQuestionScreenState::infoParagraphs() const {
  QStringList out;
  if (!reply_) return out;
  // The measure's explanation is taken from the first row alone, so an empty list goes without it.
  if (rows_->rowCount() > 0) {
    const QString info = text(member(rows_->at(0).row, "metric"), "info");
    if (!info.isEmpty()) out << info;
  }
  for (const char* key : {"basis_label", "history_label", "rank_info", "party_scope_info", "population_label", "coverage_note"})
    out << text(*reply_, key);
  return out;
}
