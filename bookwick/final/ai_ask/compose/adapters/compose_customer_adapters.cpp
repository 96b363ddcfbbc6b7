/*
 * Reads four figures about one chosen customer out of customer snapshot replies. Each adapter
 * loads a snapshot with its own focus and gives the reply to its reader, which first picks the
 * section and then checks state, basis and amount. A reply that does not fit the request or cannot
 * be understood throws a FormatError, while a figure the reply says it lacks becomes an
 * unavailable or partial read with a reason. The readers share no mutable state, and they can be
 * called on a stored reply without the network.
 */
#include "final/ai_ask/compose/adapters/compose_customer_adapters.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ai_ask/compose/adapters/compose_readers.h"
#include "final/customer_snapshot/customer_snapshot_api.h"
#include "services/api/cloud_route.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

[[noreturn]] void customerRefuse(const QString& reason) { throw FormatError(reason); }
[[noreturn]] void customerRefuse(const char* reason) { throw FormatError(QString::fromUtf8(reason)); }

// Gives null for a missing value and for one that is not an object, so lookups can be chained
// without a check at each level.
const Json* customerMapOf(const Json* v) { return v && v->is_object() ? v : nullptr; }
const Json* customerAt(const Json* map, const char* key) { return map ? json::find(*map, key) : nullptr; }
// A missing value counts as a mismatch, so required fields need no separate presence check.
bool customerEchoes(const Json* v, const QString& want) { return v && json::textIs(*v, want); }

// The chosen customer's guid, returned untrimmed because replies are compared with it as sent. A
// missing name, a name of another kind or a blank guid is a caller's mistake, so it throws
// ArgumentError and not FormatError.
QString customerOf(const ComposeRequest& r) {
  const auto it = r->names.constFind(QStringLiteral("customer"));
  if (it == r->names.constEnd() || (*it)->key != QLatin1String("customer") || (*it)->guid.trimmed().isEmpty())
    throw ArgumentError(QStringLiteral("this question needs one chosen customer"));
  return (*it)->guid;
}

// All four fields must be present and match; a selection lacking just to_date is refused like one
// for another customer.
bool selectionMatches(const Json* sel, const ComposeRequest& r, const QString& customer) {
  return sel && customerEchoes(customerAt(sel, "company_guid"), r->companyGuid) && customerEchoes(customerAt(sel, "ledger_guid"), customer) &&
         customerEchoes(customerAt(sel, "from_date"), r->from) && customerEchoes(customerAt(sel, "to_date"), r->to);
}

// The section, or why the customer has none.
struct Picked {
  // Points into the reply, so a Picked must not outlive the Json it came from. Null means that
  // reason is filled in.
  const Json* section = nullptr;
  QString reason;
};

// Checks run from the outside in: page, selection, identity, then the named section. Only an
// identity that is not available gives a reason instead of throwing, since that is an answer about
// the customer and not a malformed reply.
Picked pick(const ComposeRequest& r, const Json& reply, const char* name) {
  const QString customer = customerOf(r);
  if (!customerEchoes(json::find(reply, "page_id"), QStringLiteral("customer.snapshot"))) customerRefuse("not a customer snapshot");
  if (!selectionMatches(customerMapOf(json::find(reply, "selections")), r, customer)) customerRefuse("reply is for a different selection");
  const Json* sections = customerMapOf(json::find(reply, "sections"));
  const Json* identity = customerMapOf(customerAt(sections, "identity"));
  if (!identity) customerRefuse("no customer identity");
  if (!customerEchoes(json::find(*identity, "state"), QStringLiteral("available"))) {
    const Json* reason = json::find(*identity, "reason");
    // A blank reason is treated as none, so the user gets the fixed sentence and not an empty one.
    const bool told = reason && reason->is_string() && !json::text(*reason).trimmed().isEmpty();
    return {nullptr, told ? json::text(*reason) : QStringLiteral("This customer could not be found")};
  }
  const Json* section = customerMapOf(customerAt(sections, name));
  if (!section) customerRefuse(QStringLiteral("no ") + QString::fromLatin1(name) + QStringLiteral(" section"));
  // The section's own selection, company and ledger are optional, but one that is present must
  // match. This catches a section for another customer inside a reply whose outer selection is
  // right.
  if (const Json* sel = customerMapOf(json::find(*section, "selections")); sel && !selectionMatches(sel, r, customer))
    customerRefuse("section is for a different selection");
  if (const Json* c = json::find(*section, "company_guid"); c && !customerEchoes(c, r->companyGuid))
    customerRefuse("section is for a different company");
  if (const Json* l = json::find(*section, "ledger_guid"); l && !customerEchoes(l, customer))
    customerRefuse("section is for a different customer");
  return {section, {}};
}

// Follows presentation, sections, the section's name, simple_answer, basis. A gap at any level
// gives the fallback, so wording that is missing never fails the read.
QString presentedBasis(const Json& reply, const char* section, const QString& fallback) {
  const Json* basis =
      customerAt(customerMapOf(customerAt(customerMapOf(customerAt(customerMapOf(customerAt(customerMapOf(json::find(reply, "presentation")), "sections")), section)), "simple_answer")), "basis");
  return composeTextReader(basis).value_or(fallback);
}

QString reasonOf(const Json& map, const QString& fallback) {
  return composeTextReader(json::find(map, "reason")).value_or(fallback);
}

// None for "available"; the read for a partial or missing section; a FormatError for a word it does not know.
std::optional<ComposeRead> byState(const ComposeRequest& r, const Json& map, bool asOn, const QString& basis,
                                   const QString& id, const QString& label) {
  const Json* state = json::find(map, "state");
  if (customerEchoes(state, QStringLiteral("available"))) return std::nullopt;
  // Partial passes its own ComposeState; the unavailable and error branch below relies on
  // composeUnavailable's default. Neither branch looks at an amount.
  if (customerEchoes(state, QStringLiteral("partial")))
    return composeUnavailable(r, id, label, basis, reasonOf(map, label + QStringLiteral(" is only partly available")),
                              asOn, ComposeState::partial);
  if (customerEchoes(state, QStringLiteral("unavailable")) || customerEchoes(state, QStringLiteral("error")))
    return composeUnavailable(r, id, label, basis, reasonOf(map, label + QStringLiteral(" is not available")), asOn);
  // Throwing on an unknown or missing state keeps a new server word from being taken for
  // available.
  customerRefuse(QStringLiteral("unknown state \"") + (state ? json::valueText(*state) : QStringLiteral("null")) + QLatin1Char('"'));
}

ComposeRead figure(const ComposeRequest& r, const QString& basis, const QString& id, const QString& label, double x,
                   bool asOn = false) {
  // Snaps rounding residue to zero before the state is chosen: 0.004 and -0.004 both become 0 with
  // state zero, while -0.01 stays a ready figure. It also turns a negative zero into a plain one.
  if (std::abs(x) < 0.005) x = 0;
  ComposeReadFields f = composeReadFields(r, id, label, basis);
  f.state = x == 0 ? ComposeState::zero : ComposeState::ready;
  f.figure = x;
  f.asOn = asOn;
  return ComposeRead(std::move(f));
}

// Shared by net sales and receipts, which differ only in names, basis key and fallback wording.
// The state is settled before the amount is read, so an amount in a partial section is never shown
// as a full figure.
ComposeRead periodFigure(const ComposeRequest& r, const Json& reply, const char* basisKey, const QString& fallback,
                         const QString& id, const QString& label, const char* name) {
  const Picked picked = pick(r, reply, name);
  const QString basis = presentedBasis(reply, name, fallback);
  if (!picked.section) return composeUnavailable(r, id, label, basis, picked.reason, false);
  // The basis key is compared only when present. A different one is refused because the amount
  // would then measure something other than what the label says.
  if (const Json* b = json::find(*picked.section, "basis"); b && !customerEchoes(b, QString::fromLatin1(basisKey)))
    customerRefuse(QString::fromLatin1(name) + QStringLiteral(" carries a different basis"));
  if (std::optional<ComposeRead> s = byState(r, *picked.section, false, basis, id, label)) return std::move(*s);
  // An available section without a readable amount becomes an unavailable read, not a zero.
  const std::optional<double> amount = composeMoneyReader(json::find(*picked.section, "amount"));
  if (!amount)
    return composeUnavailable(r, id, label, basis, label + QStringLiteral(" is not available for this period"), false);
  return figure(r, basis, id, label, *amount);
}

const QString kClosingSides = QStringLiteral(" · positive = customer owes (Dr), negative = credit balance (Cr)");
const QString kOverdueBasis = QStringLiteral("Overdue by collection timing");

QCoro::Task<ComposeRead> customerReadOne(CallRoutePtr call, QString focus, ComposeRead (*reader)(const ComposeRequest&, const Json&),
                                 ComposeRequest r) {
  // Named, not temporaries: what a co_await holds across its suspension lives in the frame.
  CustomerSnapshotScope scope{r->companyGuid, customerOf(r), r->from, r->to};
  // Named for the same reason as the scope: it has to live until the load resumes.
  const CustomerSnapshotApi api(call);
  std::optional<QString> focusQuestion = focus;
  const CustomerSnapshotData data = co_await api.load(std::move(scope), 2, 2, false, false, std::move(focusQuestion));
  // The reader runs while data is still held in this frame, so its pointers into the reply stay
  // valid.
  co_return reader(r, *data.reply);
}

}  // namespace

ComposeRead composeReadFromCustomerNetSales(const ComposeRequest& r, const Json& reply) {
  return periodFigure(r, reply, "net_sales_excluding_gst", QStringLiteral("Excluding GST · net of Credit Notes"),
                      QStringLiteral("customer.net_sales"), QStringLiteral("Net sales"), "net_sales");
}

ComposeRead composeReadFromCustomerReceipts(const ComposeRequest& r, const Json& reply) {
  return periodFigure(r, reply, "cash_bank_received_excluding_internal_transfers",
                      QStringLiteral("Cash/bank received · excludes TDS and non-cash settlements"),
                      QStringLiteral("customer.receipts"), QStringLiteral("Receipts"), "receipts");
}

// Turns the ledger's signed amount and its display amount with Dr or Cr into one figure, positive
// when the customer owes. The two must agree before either is used, because a wrong sign would
// turn a debt into a credit.
ComposeRead composeReadFromCustomerClosing(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("customer.closing"), label = QStringLiteral("Closing balance");
  const Picked picked = pick(r, reply, "closing");
  // The sign rule is added to whichever basis was found, so the reader of the figure always sees
  // what plus and minus mean.
  const QString basis = presentedBasis(reply, "closing", QStringLiteral("Ledger closing balance")) + kClosingSides;
  if (!picked.section) return composeUnavailable(r, id, label, basis, picked.reason, true);
  const Json& s = *picked.section;
  if (const Json* b = json::find(s, "basis"); b && !customerEchoes(b, QStringLiteral("ledger_closing_as_on")))
    customerRefuse("closing carries a different basis");
  if (std::optional<ComposeRead> read = byState(r, s, true, basis, id, label)) return std::move(*read);
  const std::optional<double> amount = composeMoneyReader(json::find(s, "amount"));
  const std::optional<double> shown = composeMoneyReader(json::find(s, "display_amount"));
  if (!amount || !shown)
    return composeUnavailable(r, id, label, basis, QStringLiteral("Closing balance is not available as on this date"),
                              true);
  const Json* side = json::find(s, "direction");
  const bool dr = customerEchoes(side, QStringLiteral("Dr")), cr = customerEchoes(side, QStringLiteral("Cr"));
  // A missing or null direction is allowed here and means a zero balance below; any other word
  // than Dr or Cr is refused.
  if (*shown < 0 || (side && !side->is_null() && !dr && !cr)) customerRefuse("closing direction is unreadable");
  // The raw amount has the opposite sign to the figure. Amount -500 with 500 Dr agrees and reads
  // as 500; amount 500 with 500 Cr agrees and reads as -500. Without a direction both must be
  // within 0.005 of zero, so 500 with no side is refused.
  const bool agree = dr   ? *shown > 0 && std::abs(*amount + *shown) < 0.005
                     : cr ? *shown > 0 && std::abs(*amount - *shown) < 0.005
                          : std::abs(*amount) < 0.005 && std::abs(*shown) < 0.005;
  if (!agree) customerRefuse("closing amount and direction disagree");
  return figure(r, basis, id, label, dr ? *shown : cr ? -*shown : 0.0, true);
}

// Has two layers, the receivables section and the overdue answer inside it, each with its own
// state. Both must be available before the amount is read.
ComposeRead composeReadFromCustomerOverdue(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("customer.overdue"), label = QStringLiteral("Overdue");
  const Picked picked = pick(r, reply, "receivables");
  if (!picked.section) return composeUnavailable(r, id, label, kOverdueBasis, picked.reason, true);
  const Json& s = *picked.section;
  const QString customer = customerOf(r);
  // The date compared is the request's last day, since overdue is a figure as on that day; the
  // from date plays no part.
  const auto forUs = [&](const Json* m) {
    return m && customerEchoes(customerAt(m, "company_guid"), r->companyGuid) && customerEchoes(customerAt(m, "ledger_guid"), customer) && customerEchoes(customerAt(m, "as_on"), r->to);
  };
  // The scope may be absent, but the overdue object further down must carry matching ids and date
  // itself.
  if (const Json* scope = customerMapOf(json::find(s, "scope")); scope && !forUs(scope))
    customerRefuse("overdue is for a different date or customer");
  if (std::optional<ComposeRead> read = byState(r, s, true, kOverdueBasis, id, label)) return std::move(*read);
  const Json* overdue = customerMapOf(json::find(s, "overdue"));
  if (!overdue) customerRefuse("no overdue answer");
  if (!forUs(overdue)) customerRefuse("overdue is for a different date or customer");
  QString basis = kOverdueBasis;
  if (const std::optional<QString> more = composeTextReader(json::find(*overdue, "basis_label")))
    basis += QStringLiteral(" · ") + *more;
  // Dereferencing is sound because byState returns none only for "available", which this test has
  // just excluded; every other state gives a read or throws.
  if (!customerEchoes(json::find(*overdue, "state"), QStringLiteral("available"))) return *byState(r, *overdue, true, basis, id, label);
  const std::optional<double> amount = composeMoneyReader(json::find(*overdue, "amount"));
  if (!amount)
    return composeUnavailable(r, id, label, basis, QStringLiteral("Overdue is not available as on this date"), true);
  return figure(r, basis, id, label, *amount, true);
}

QList<ComposeAdapter> composeCustomerAdapters(CallRoutePtr rpc) {
  struct Row {
    const char* id;
    const char* label;
    const char* focus;
    ComposeRead (*reader)(const ComposeRequest&, const Json&);
    // The reader sets asOn on its result by itself, so a change here needs the same change in the
    // reader.
    bool asOn;
  };
  static const Row rows[] = {
      {"customer.net_sales", "Net sales", "sales", &composeReadFromCustomerNetSales, false},
      {"customer.receipts", "Receipts", "receipts", &composeReadFromCustomerReceipts, false},
      {"customer.closing", "Closing balance", "closing", &composeReadFromCustomerClosing, true},
      {"customer.overdue", "Overdue", "overdue", &composeReadFromCustomerOverdue, true},
  };
  // Resolved once, so the four adapters share one route.
  const CallRoutePtr call = orCloud(std::move(rpc));
  QList<ComposeAdapter> out;
  for (const Row& s : rows) {
    ComposeAdapter a;
    a.id = QString::fromLatin1(s.id);
    a.label = QString::fromUtf8(s.label);
    const QString focus = QString::fromLatin1(s.focus);
    const auto reader = s.reader;
    // This lambda is not a coroutine. It copies its captures into customerReadOne's parameters, so
    // the running task does not depend on the adapter staying alive.
    a.read = [call, focus, reader](ComposeRequest r) { return customerReadOne(call, focus, reader, std::move(r)); };
    a.nameKinds = {QStringLiteral("customer")};
    a.acrossPeriods = true;
    a.asOn = s.asOn;
    out << a;
  }
  return out;
}

}  // namespace compose
