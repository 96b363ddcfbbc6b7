/*
 * Fetches a supplier's snapshot or ledger and lets a reply through only after checking it against
 * the scope that was asked. Both calls follow one path: validate the scope, send its selections,
 * check the reply, then hand out sections that share ownership of one frozen JSON tree. The small
 * check functions throw a FormatError at the first mismatch, so a caller gets a whole checked
 * reply or none. Dates stay as eight-digit text throughout, which is why plain string comparison
 * orders them correctly.
 */
#include "final/supplier_snapshot/supplier_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QRegularExpression>

namespace {

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// Accepts real calendar days only: "20240229" passes, while "20240230" has eight digits but fails
// to parse. The fixed width also matters to callers, which compare days as strings.
bool isDay(const QString& ymd) {
  static const QRegularExpression eight(QStringLiteral("\\A\\d{8}\\z"));
  if (!eight.match(ymd).hasMatch()) return false;
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  return d.isValid() && d.toString(QStringLiteral("yyyyMMdd")) == ymd;
}
// Tests the shape alone, without the calendar: "20240230" passes here though isDay rejects it.
// Chart points use this one.
bool eightDigits(const QString& ymd) {
  static const QRegularExpression eight(QStringLiteral("\\A\\d{8}\\z"));
  return eight.match(ymd).hasMatch();
}
bool isText(const Json* v) { return v && v->is_string(); }
// The text a found member holds; "" for none or another kind.
QString textIn(const Json* v) { return v ? json::text(*v) : QString(); }

// The four selection keys echoed as asked; other keys are not read.
bool echoes(const Json* selections, const SupplierSnapshotScope& scope) {
  // Values are compared as JSON, so the type counts too: a date echoed as the number 20240401 does
  // not equal the string "20240401".
  if (!selections || !selections->is_object()) return false;
  const Json expected = scope.selections();
  for (const auto& [key, want] : expected.items()) {
    const Json* got = json::find(*selections, key);
    if (!got || *got != want) return false;
  }
  return true;
}

// The scope rule on one object of a reply.
void checkScope(const Json& object, const SupplierSnapshotScope& scope) {
  // Each key here is optional: an absent one passes, and one that is present must match. That lets
  // the same rule serve objects that repeat different parts of the scope.
  if (const Json* sel = json::find(object, "selections"); sel && !echoes(sel, scope))
    refuse("Supplier answer has a different period.");
  for (const auto& [key, want] : {std::pair{"company_guid", &scope.companyGuid}, std::pair{"ledger_guid", &scope.ledgerGuid}})
    if (const Json* got = json::find(object, key); got && !json::textIs(*got, *want))
      refuse("Supplier answer belongs to another ledger.");
  // An empty period_from is let through, as a part may have no first day; period_to below gets no
  // such allowance.
  if (const Json* from = json::find(object, "period_from"); from && !(from->is_string() && from->get_ref<const std::string&>().empty()) &&
                                                              !json::textIs(*from, scope.fromDate))
    refuse("Supplier entries have a different period.");
  if (const Json* to = json::find(object, "period_to"); to && !json::textIs(*to, scope.toDate))
    refuse("Supplier entries have a different period.");
}

// The entry rule; `history` lets an entry lie before the period (never after it).
void checkEntry(const CustomerSnapshotSection& entry, const SupplierSnapshotScope& scope, bool history) {
  const Json& e = entry.map();
  const Json* date = json::find(e, "date");
  // "ymd" is read only when "date" is not a string. An empty "date" string therefore does not fall
  // back, and the entry is refused.
  const QString day = isText(date) ? textIn(date) : textIn(json::find(e, "ymd"));
  const QString voucher = textIn(json::find(e, "voucher_guid"));
  if (!json::textIs(e, "company_guid", scope.companyGuid) || !json::textIs(e, "ledger_guid", scope.ledgerGuid) ||
      voucher.trimmed().isEmpty() || !isDay(day))
    refuse("Supplier entry has a different selection.");
  // For a period of 20240401 to 20240430, an entry of 20240315 passes only with history set, and
  // one of 20240501 is refused either way.
  if (day > scope.toDate || (!history && day < scope.fromDate)) refuse("Supplier entry has a different selection.");
  // Missing or empty details are accepted. Once they hold anything, they must repeat the company,
  // voucher and day found above, so that an entry cannot open some other voucher.
  if (const Json* details = json::object(e, "voucher_details"); details && !details->empty())
    if (!json::textIs(*details, "company_guid", scope.companyGuid) || !json::textIs(*details, "voucher_guid", voucher) ||
        !json::textIs(*details, "date", day))
      refuse("Original voucher identity does not match.");
  // Each nested line must carry the scope's own ledger as well as this voucher, so a line of the
  // voucher's other ledgers would refuse the reply.
  for (const CustomerSnapshotSection& line : entry.rows(QStringLiteral("ledger_entries")))
    if (!json::textIs(line.map(), "company_guid", scope.companyGuid) || !json::textIs(line.map(), "ledger_guid", scope.ledgerGuid) ||
        !json::textIs(line.map(), "voucher_guid", voucher))
      refuse("Original ledger entry does not match.");
}

// A fraction present, a figure, from 0 to 1.
void checkFraction(const CustomerSnapshotSection& o, const char* key) {
  // Both ends are allowed, so 0 and 1 pass; a missing fraction is refused, because the point would
  // have no place on the chart.
  const std::optional<double> f = o.number(QString::fromLatin1(key));
  if (!f || *f < 0 || *f > 1) refuse("Balance history cannot be drawn.");
}

void checkChart(const Json& chart, const SupplierSnapshotScope& scope) {
  checkScope(chart, scope);
  const Json* points = json::find(chart, "points");
  // A chart may come without points, but then it needs both a state and a reason in words; one of
  // them alone is refused.
  if (!points || points->is_null()) {
    if (textIn(json::find(chart, "state")).isEmpty() || textIn(json::find(chart, "reason")).isEmpty())
      refuse("Balance history has no answer or explanation.");
    return;
  }
  // A section needs shared ownership and the chart arrives as a plain reference, so it is copied
  // for the length of the check.
  const CustomerSnapshotSection c(std::shared_ptr<const Json>(std::make_shared<const Json>(chart)));
  for (const char* list : {"points", "daily_points", "ticks"}) {
    const Json* v = json::find(chart, list);
    if (!v || !v->is_array()) refuse("Balance history is incomplete.");
    const bool ticks = std::string_view(list) == "ticks";
    // The amount is read and its result dropped, so a missing amount does not refuse the point.
    // Ticks need just a y_fraction; the two point lists also need an x_fraction and a day within
    // the period.
    for (const CustomerSnapshotSection& o : c.rows(QString::fromLatin1(list))) {
      (void)o.number(QStringLiteral("amount"));
      if (!ticks) checkFraction(o, "x_fraction");
      checkFraction(o, "y_fraction");
      if (ticks) continue;
      const QString day = textIn(o.at(QStringLiteral("date")));
      if (!eightDigits(day) || day < scope.fromDate || day > scope.toDate) refuse("Balance history has a different period.");
    }
  }
}

// An entry's amount: a figure when present; when missing, refused where the section or entry needs it.
void checkAmount(const CustomerSnapshotSection& entry, const char* key, bool required) {
  // A missing amount is tolerated only when the caller does not require it and the entry itself is
  // not available.
  const std::optional<double> n = entry.number(QString::fromLatin1(key));
  if (!n && (required || entry.available())) refuse("An original entry amount is missing.");
}

}  // namespace

void SupplierSnapshotScope::validate() const {
  // Tests for blank text and outer spaces only; the GUID's format is not examined. The date
  // comparison after it relies on both isDay calls having passed, and a one-day period is valid.
  const auto guid = [](const QString& g) { return !g.trimmed().isEmpty() && g == g.trimmed(); };
  if (!guid(companyGuid) || !guid(ledgerGuid) || !isDay(fromDate) || !isDay(toDate) || fromDate > toDate)
    refuse("Choose a supplier and a valid period.");
}

// These four keys are both what is sent and what echoes expects back, so adding one changes the
// requests and the check of both replies together.
Json SupplierSnapshotScope::selections() const {
  Json s = Json::object();
  s["company_guid"] = json::toStd(companyGuid);
  s["ledger_guid"] = json::toStd(ledgerGuid);
  s["from_date"] = json::toStd(fromDate);
  s["to_date"] = json::toStd(toDate);
  return s;
}

bool SupplierSnapshotScope::sameAs(const SupplierSnapshotScope& o) const {
  return companyGuid == o.companyGuid && ledgerGuid == o.ledgerGuid && fromDate == o.fromDate && toDate == o.toDate;
}

// The limit is added to the body but not to selections(), so a reply need not echo it.
Json SupplierSnapshotApi::snapshotRequest(const SupplierSnapshotScope& scope) {
  Json body = scope.selections();
  body["activity_limit"] = kActivityLimit;
  return body;
}

// Runs from the outside in: the envelope and its selections, then identity, then the parts, then
// the summary and chart. Later steps dereference objects whose presence the first test
// established, so that test has to stay first.
void SupplierSnapshotApi::validate(const Json& reply, const SupplierSnapshotScope& scope) {
  scope.validate();
  const Json* sections = json::object(reply, "sections");
  if (!json::textIs(reply, "page_id", QStringLiteral("supplier.snapshot")) || !echoes(json::find(reply, "selections"), scope) ||
      !json::object(reply, "tags") || !sections || !json::object(reply, "balance_chart") || !json::object(reply, "ledger_summary"))
    refuse("Supplier reply does not match its selection.");
  const Json* identity = json::object(*sections, "identity");
  if (!identity) refuse("Supplier identity is missing.");
  checkScope(*identity, scope);
  const auto shared = std::make_shared<const Json>(*sections);
  const CustomerSnapshotSection all(shared);
  // An unavailable identity needs only a reason, and the other sections are then not examined. The
  // ledger summary and the chart are still checked at the end.
  if (!all.section(QStringLiteral("identity")).available()) {
    if (all.section(QStringLiteral("identity")).reason().isEmpty()) refuse("Supplier identity has no explanation.");
  } else {
    // One row per section drives the loop below: which figure it must hold, which list its entries
    // sit in, which amounts each entry carries, and whether entries may predate the period. Only
    // recent_activity may reach back.
    struct Part {
      const char* name;
      const char* figure;  // nullptr: none
      const char* list;    // the entries, nullptr: none
      const char* amounts[2];
      bool history;
    } parts[] = {{"identity", nullptr, nullptr, {nullptr, nullptr}, false},
                 {"purchases", "purchase_value_before_tax", "vouchers", {"purchase_value", nullptr}, false},
                 {"payments", "amount", "vouchers", {"paid_amount", nullptr}, false},
                 {"closing", "display_amount", nullptr, {nullptr, nullptr}, false},
                 {"recent_activity", nullptr, "rows", {"debit", "credit"}, true}};
    for (const Part& p : parts) {
      const Json* object = json::object(*sections, p.name);
      if (!object) refuse("A supplier answer is missing.");
      checkScope(*object, scope);
      const CustomerSnapshotSection s = all.section(QString::fromLatin1(p.name));
      // An absent figure is accepted when the section says it is not available, and refused
      // otherwise.
      if (p.figure) {
        const std::optional<double> figure = s.number(QString::fromLatin1(p.figure));
        if (!figure && s.available()) refuse("A supplier figure is missing.");
      }
      if (!p.list) continue;
      const bool recent = std::string_view(p.name) == "recent_activity";
      const bool purchases = std::string_view(p.name) == "purchases";
      for (const CustomerSnapshotSection& entry : s.rows(QString::fromLatin1(p.list))) {
        checkEntry(entry, scope, p.history);
        // Recent entries must hold both debit and credit. A purchase must hold its value when the
        // section is available. A payment without paid_amount is refused only if that entry is
        // itself available.
        for (const char* amount : p.amounts)
          if (amount) checkAmount(entry, amount, recent || (purchases && s.available()));
      }
    }
  }
  checkScope(*json::object(reply, "ledger_summary"), scope);
  checkChart(*json::object(reply, "balance_chart"), scope);
}

// Validation has to finish before either argument is moved from; if it throws, no data object
// exists.
SupplierSnapshotData SupplierSnapshotData::fromJson(Json reply, SupplierSnapshotScope scope) {
  SupplierSnapshotApi::validate(reply, scope);
  return SupplierSnapshotData{std::move(scope), std::make_shared<const Json>(std::move(reply))};
}

// The returned section points at one part but owns a share of the whole reply, so it may outlive
// this object. No reply, or no such section, gives an empty section.
CustomerSnapshotSection SupplierSnapshotData::section(const QString& name) const {
  if (!reply) return CustomerSnapshotSection();
  const Json* sections = json::object(*reply, "sections");
  const Json* s = sections ? json::object(*sections, json::toStd(name)) : nullptr;
  // Shares the frozen reply: nothing can change it, so a copy would only cost.
  return s ? CustomerSnapshotSection(std::shared_ptr<const Json>(reply, s)) : CustomerSnapshotSection();
}

CustomerSnapshotSection SupplierSnapshotData::ledgerSummary() const {
  const Json* s = reply ? json::object(*reply, "ledger_summary") : nullptr;
  return s ? CustomerSnapshotSection(std::shared_ptr<const Json>(reply, s)) : CustomerSnapshotSection();
}

// Unlike the sections, this is a bare reference into the reply and holds no share of it, so it
// must not be kept longer than the reply. The fallback is static so that its reference stays
// valid.
const Json& SupplierSnapshotData::chart() const {
  static const Json empty = Json::object();
  const Json* c = reply ? json::object(*reply, "balance_chart") : nullptr;
  return c ? *c : empty;
}

CustomerSnapshotSection SupplierSnapshotApi::validateLedger(Json reply, const SupplierSnapshotScope& scope) {
  scope.validate();
  if (!json::textIs(reply, "page_id", QStringLiteral("supplier.ledger")) || !echoes(json::find(reply, "selections"), scope) ||
      !json::object(reply, "entries"))
    refuse("Ledger reply does not match this supplier.");
  // The reply is moved to its final place before entries is looked up, because the section keeps
  // that pointer.
  const auto frozen = std::make_shared<const Json>(std::move(reply));
  const Json* entries = json::object(*frozen, "entries");
  checkScope(*entries, scope);
  const CustomerSnapshotSection e(std::shared_ptr<const Json>(frozen, entries));
  // History is off here, so each row must fall inside the period. Debit and credit are read but
  // may be missing.
  for (const CustomerSnapshotSection& row : e.rows(QStringLiteral("rows"))) {
    checkEntry(row, scope, false);
    (void)row.number(QStringLiteral("debit"));
    (void)row.number(QStringLiteral("credit"));
  }
  return e;
}

// The scope is the coroutine's own copy, needed again after the wait to check the reply. Nothing
// after the wait touches this object's members.
QCoro::Task<SupplierSnapshotData> SupplierSnapshotApi::load(SupplierSnapshotScope scope) const {
  scope.validate();
  const CallRoutePtr route = orCloud(rpc_);
  Json reply = co_await route->call(kSnapshotCall, snapshotRequest(scope));
  co_return SupplierSnapshotData::fromJson(std::move(reply), std::move(scope));
}

QCoro::Task<CustomerSnapshotSection> SupplierSnapshotApi::ledger(SupplierSnapshotScope scope) const {
  scope.validate();
  const CallRoutePtr route = orCloud(rpc_);
  Json reply = co_await route->call(kLedgerCall, ledgerRequest(scope));
  co_return validateLedger(std::move(reply), scope);
}
