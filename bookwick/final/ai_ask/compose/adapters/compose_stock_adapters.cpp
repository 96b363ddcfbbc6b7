/*
 * Reads stock values and traded margins for compose steps, turning each JSON reply into a
 * ComposeRead with a state, a figure, rows, a basis line and notes. composeStockAdapters hands out
 * the adapters; running one starts a coroutine that builds the ask, awaits the call and passes the
 * reply to a composeReadFrom function. Those functions compare the company, dates and chosen names
 * in the reply with the request before they read any figure. A reply that contradicts the request
 * or itself throws FormatError, while a sound reply that simply has no figure becomes an
 * unavailable read with a reason.
 */
#include "final/ai_ask/compose/adapters/compose_stock_adapters.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ai_ask/compose/adapters/compose_readers.h"
#include "final/godown_snapshot/godown_snapshot_api.h"
#include "final/stock_snapshot/stock_snapshot_api.h"
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <charconv>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

// Marked as not returning, so a function may end in a refusal without a return value, as
// composeReadFromStockMoney does, and a pointer tested just before a refusal can be used on the
// next line.
[[noreturn]] void stockRefuse(const QString& reason) { throw FormatError(reason); }
[[noreturn]] void stockRefuse(const char* reason) { stockRefuse(QString::fromUtf8(reason)); }

const QString kItemStockBasis = QStringLiteral("As on the selected end date · existing stock/rate qualifications apply");
const QString kGodownBasis = QStringLiteral("As on the selected end date · recorded linked stock, with coverage notes");
const QString kMarginBasis = QStringLiteral("Bill contribution · excluding GST");
const QString kNotRankedBasis =
    QStringLiteral("Bill contribution · excluding GST · items with no recorded goods cost are not ranked");
const QString kItemMarginBasis = QStringLiteral("Selected item · net item sales less period stock cost");
// The basis name that checkMarginScope demands in a margin reply. A reply that names another
// basis, or none, is refused, because its figures could not stand under the basis lines above.
const char* const kMarginBasisKey = "bill_date_traded_item_contribution";

// A null member counts as absent, as a map lookup gives it.
const Json* valueAt(const Json* map, const char* key) {
  // A null map is accepted and gives null, so lookups can be nested without a test at each level:
  // if `exact_decimal` is missing, the inner lookup gives null and the outer one passes it on.
  if (!map || !map->is_object()) return nullptr;
  const Json* v = json::find(*map, key);
  return v && !v->is_null() ? v : nullptr;
}
const Json* valueAt(const Json& map, const char* key) { return valueAt(&map, key); }

const Json* stockMapOf(const Json* v) { return v && v->is_object() ? v : nullptr; }
// This and isFalse are not opposites: with the flag absent or not a boolean, both answer no.
// Callers use stockIsTrue where a flag must be stated, and !isFalse where only an explicit false
// withholds a value.
bool stockIsTrue(const Json* v) { return v && v->is_boolean() && v->get<bool>(); }
bool isFalse(const Json* v) { return v && v->is_boolean() && !v->get<bool>(); }
bool isText(const Json* v, const char* want) { return v && v->is_string() && v->get_ref<const std::string&>() == want; }

// A text that is not blank once trimmed, untrimmed.
std::optional<QString> nonBlank(const Json* v) {
  if (!v || !v->is_string()) return std::nullopt;
  const QString t = json::toQString(v->get_ref<const std::string&>());
  return t.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Plain equality with what was asked; none asked matches only an absent member.
void stockSame(const Json* got, const std::optional<Json>& expected, const char* what) {
  const bool equal = expected ? got && *got == *expected : !got;
  if (!equal) stockRefuse(QStringLiteral("reply is for a different ") + QString::fromUtf8(what));
}
void stockSame(const Json* got, const QString& expected, const char* what) { stockSame(got, Json(json::toStd(expected)), what); }
// Turns "none chosen" into an expected absence, so a reply that names a customer or item nobody
// asked for is refused just like one that names the wrong one.
void sameOrNone(const Json* got, const std::optional<QString>& expected, const char* what) {
  stockSame(got, expected ? std::optional<Json>(json::toStd(*expected)) : std::nullopt, what);
}

// "^-?\d+(\.\d+)?$", by hand: a pattern match a row costs more than the rest of reading it.
bool stockPlainDecimal(const std::string& t) {
  // Traced on "-12.5": i starts at 1 behind the sign, the first run of digits stops at 3, the
  // point moves i to 4, and the second run ends at 5, the length, so it passes. "12." and ".5"
  // fail for want of digits on one side, and "1e5" fails because 'e' is not a point.
  std::size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
  // Moves i past a run of digits and tells whether there was at least one. It leaves i on the
  // first character that is not a digit, which the steps below rely on.
  const auto digits = [&t, &i] {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > from;
  };
  if (!digits()) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  ++i;
  return digits() && i == t.size();
}

// Absent stays absent; a finite number or a plain decimal text reads; anything else is an error.
std::optional<double> amount(const Json* v, const char* what) {
  if (!v) return std::nullopt;
  std::optional<double> out;
  if (v->is_number()) {
    const double d = v->get<double>();
    if (std::isfinite(d)) out = d;
  } else if (v->is_string()) {
    const std::string& t = v->get_ref<const std::string&>();
    // The shape is tested first because from_chars alone would read the front of "12abc" as 12 and
    // would also accept an exponent. The return code of from_chars is not looked at, so this test
    // is what keeps such texts out.
    if (stockPlainDecimal(t)) {
      double d = 0;  // from_chars: the same in every locale
      std::from_chars(t.data(), t.data() + t.size(), d);
      if (std::isfinite(d)) out = d;
    }
  }
  // Reached with nothing read by a boolean, an object, an array or a text such as "1,200". An
  // unreadable amount must not pass for an absent one, since absence only makes a figure
  // unavailable.
  if (!out) stockRefuse(QString::fromUtf8(what) + QStringLiteral(" is not a readable amount"));
  // Negative zero compares equal to 0, so it leaves here as plain 0.0 and cannot show up as "-0".
  return *out == 0 ? 0.0 : *out;
}

// The amount under `key`, else under the same key inside `exact_decimal`.
std::optional<double> amountOrExact(const Json& map, const char* key, const char* what) {
  // Falls back only when the first amount is absent. One that is present but unreadable throws
  // inside amount, so a bad value is not covered up by the exact one.
  if (const auto a = amount(valueAt(map, key), what)) return a;
  return amount(valueAt(valueAt(map, "exact_decimal"), key), what);
}

// Finds the entity chosen for a kind such as "item" or "godown"; an entry with an empty guid
// counts as not chosen. The result refers into the request's own map, so it may be used only while
// that request lives. The coroutines below keep a copy instead.
const ComposeEntity& stockEntity(const ComposeRequest& r, const char* kind) {
  const auto it = r->names.constFind(QString::fromLatin1(kind));
  if (it == r->names.constEnd() || it->fields().guid.isEmpty())
    stockRefuse(QStringLiteral("no ") + QString::fromLatin1(kind) + QStringLiteral(" was chosen for this step"));
  return *it;
}

ComposeRead stockFinish(ComposeReadFields f, ComposeState state, std::optional<double> figure, QList<ComposeRow> rows = {},
                   std::optional<QString> reason = std::nullopt, QStringList notes = {}) {
  // The fields are taken by value, filled in and moved into the finished read, so a caller must
  // not use its own copy after handing it over with std::move.
  f.state = state;
  f.figure = figure;
  f.rows = std::move(rows);
  f.unavailableReason = std::move(reason);
  f.notes = std::move(notes);
  return ComposeRead(std::move(f));
}

// For a reply that is valid but has no figure to state. Rows may still be passed along, so a list
// can be shown even where its total is missing.
ComposeRead stockUnavailable(ComposeReadFields f, const QString& reason, QList<ComposeRow> rows = {}) {
  return stockFinish(std::move(f), ComposeState::unavailable, std::nullopt, std::move(rows), reason);
}

ComposeReadFields stockFields(const ComposeRequest& r, const char* id, const char* label, const QString& basis) {
  ComposeReadFields f = composeReadFields(r, QString::fromLatin1(id), QString::fromUtf8(label), basis);
  // Marks the read as a position on one date, the request's `to`, rather than a movement over a
  // period.
  f.asOn = true;
  return f;
}

// --- Stock value ----------------------------------------------------------------------------------

struct GodownFigure {
  // What one godown page says about its total. The reason is filled in only with the unavailable
  // state, and in that state the value is empty.
  std::optional<double> value;
  ComposeState state = ComposeState::unavailable;
  QString reason;
};

// Holds the page's own account of company, godown and date against the request. godownFigure runs
// it before touching the summary, so a figure for another godown or day is not taken over.
void checkGodownContext(const ComposeRequest& r, const Json& page, const ComposeEntity& godown) {
  const Json* context = stockMapOf(valueAt(page, "context"));
  if (!context) stockRefuse("no snapshot context");
  stockSame(valueAt(context, "company_guid"), r->companyGuid, "company");
  stockSame(valueAt(context, "godown_guid"), godown->guid, "godown");
  stockSame(valueAt(context, "as_on_date"), r->to, "date");
}

GodownFigure godownFigure(const Json& page, const ComposeRequest& r, const ComposeEntity& godown) {
  checkGodownContext(r, page, godown);
  const Json* summary = stockMapOf(valueAt(page, "summary"));
  if (!summary) stockRefuse("no godown summary");
  const Json* state = valueAt(summary, "state");
  // An unknown state word is an error, not an unavailable value: without knowing the state, the
  // figure could not be labelled as whole or partial.
  if (!isText(state, "ready") && !isText(state, "zero") && !isText(state, "partial")) stockRefuse("godown value state unreadable");
  std::optional<double> value;
  // Only an explicit false withholds the value; an absent flag lets it be read.
  if (!isFalse(valueAt(summary, "stock_value_available")))
    value = amountOrExact(*summary, "stock_value", "godown stock value");
  // Comes before the zero test, so a page that says "zero" but carries no amount is reported as
  // unavailable rather than as 0.
  if (!value)
    return {std::nullopt, ComposeState::unavailable,
            nonBlank(valueAt(summary, "note")).value_or(QStringLiteral("The godown value is not established"))};
  if (isText(state, "zero")) {
    // With state "zero", an amount of 0 passes and an amount of 250 is refused, since the page
    // then says two different things.
    if (*value != 0) stockRefuse("godown value contradicts its state");
    return {0.0, ComposeState::zero, {}};
  }
  return {value, isText(state, "partial") ? ComposeState::partial : ComposeState::ready, {}};
}

// What differs between the three stock money lists: the call to make, the keys to read in the
// reply and the wording to show. One reader then serves all three. Where `view` is null, the view
// and scope checks are skipped and the scope fields are not read.
struct StockMoneyKind {
  const char* id;
  const char* label;
  const char* call;
  const char* rowKey;
  const char* knownKey;
  const char* completeFlag;
  const char* view;      // none for items
  const char* scopeKey;  // the one-godown or one-group key that must be absent
  const char* scopeWord;
  const char* basis;
};

const StockMoneyKind& kindOf(ComposeStockMoneyKind k) {
  // Indexed by the enum's number, so the entries must stand in the order of ComposeStockMoneyKind,
  // and a new kind needs an entry at its own position. The array is static, so the references
  // handed out stay valid after the call.
  static const StockMoneyKind kinds[] = {
      {"stock.money.items.v1", "Stock value by item", "getFinalStockMoneyItemsExport", "item_guid", "known_value_subtotal",
       "export_mode", nullptr, nullptr, nullptr, "Closing carrying value at your selected date"},
      {"stock.money.godowns.v1", "Stock value by godown", "exportFinalStockMoneyGodowns", "row_key", "known_value", "full_export",
       "godowns", "godown_guid", "godown", "Godown-wise carrying value at the chosen date"},
      {"stock.money.groups.v1", "Stock value by group", "exportFinalStockMoneyGroups", "row_key", "known_value", "full_export",
       "groups", "group_key", "group", "Current top-level stock groups · value at the chosen date"},
  };
  return kinds[int(k)];
}

// --- Traded margin --------------------------------------------------------------------------------

void checkMarginScope(const ComposeRequest& r, const Json& reply, const QString& questionId,
                      const std::optional<QString>& customer = std::nullopt, const std::optional<QString>& item = std::nullopt) {
  // The checks common to the margin replies. Each value must be present and equal to what was
  // asked; a missing one is refused as well, because the reply then does not show what it answers.
  stockSame(valueAt(reply, "company_guid"), r->companyGuid, "company");
  stockSame(valueAt(reply, "from_date"), r->from, "period");
  stockSame(valueAt(reply, "to_date"), r->to, "period");
  stockSame(valueAt(reply, "question_id"), questionId, "question");
  // When no customer or item is passed in, the reply must name none. This keeps a margin for one
  // customer from being shown as the margin for all of them.
  sameOrNone(valueAt(reply, "customer_guid"), customer, "customer");
  sameOrNone(valueAt(reply, "item_guid"), item, "item");
  stockSame(valueAt(reply, "basis"), QString::fromLatin1(kMarginBasisKey), "basis");
}

// Gives the reason why no margin may be stated, or nothing when the books cover the period.
// Callers must ask this before they read the summary, as a period that is not covered has no
// margin to show whatever else the reply holds.
std::optional<QString> marginHistoryRefusal(const Json& reply) {
  const Json* state = valueAt(reply, "history_state");
  if (!state || !state->is_string()) stockRefuse("reply has no history state");
  if (isText(state, "covered")) return std::nullopt;
  return nonBlank(valueAt(reply, "history_reason"))
      .value_or(QStringLiteral("The books do not cover this period, so no margin is stated"));
}

QStringList marginEstimateNotes(const Json* summary) {
  // With no count, or a count of 0, there is nothing to explain and the list stays empty. With a
  // count of 4 the caveat text must be there, or the reply is refused, so an estimated margin does
  // not appear without its explanation.
  const Json* count = valueAt(summary, "estimated_cost_lines");
  if (!count || !count->is_number() || !(count->get<double>() > 0)) return {};
  const std::optional<QString> caveat = nonBlank(valueAt(summary, "estimate_caveat"));
  if (!caveat) stockRefuse("Estimated margin has no cost explanation");
  return {*caveat};
}

// Shared by the margin questions that carry a `summary`. It tests coverage, then the summary's
// state, then the amount, and the first that fails decides the reason. The unavailable results
// leave out the rows passed in. Callers check the scope themselves beforehand.
ComposeRead marginSummaryRead(const ComposeRequest& r, const Json& reply, const QString& id, const QString& label,
                              QList<ComposeRow> rows = {}) {
  ComposeReadFields f = composeReadFields(r, id, label, kMarginBasis);
  if (const auto refusal = marginHistoryRefusal(reply)) return stockUnavailable(std::move(f), *refusal);
  const Json* summary = stockMapOf(valueAt(reply, "summary"));
  if (!summary) stockRefuse("no margin summary");
  if (!isText(valueAt(summary, "state"), "available"))
    return stockUnavailable(std::move(f), nonBlank(valueAt(summary, "state_explanation"))
                                         .value_or(QStringLiteral("Margin is not available for this period")));
  const std::optional<double> margin = amount(valueAt(summary, "margin"), "margin");
  if (!margin) return stockUnavailable(std::move(f), QStringLiteral("Margin is not available for this period"));
  const Json* uncosted = valueAt(summary, "uncosted_lines");
  QStringList notes = marginEstimateNotes(summary);
  ComposeState state = *margin == 0 ? ComposeState::zero : ComposeState::ready;
  // Lines without a cost make the margin partial even when it is 0, since the true margin is then
  // not known. With 3 such lines the basis line reads "Bill contribution · excluding GST · 3 lines
  // have no recorded goods cost and cannot be treated as profit".
  if (uncosted && uncosted->is_number() && uncosted->get<double>() > 0) {
    f.basisLine = kMarginBasis + QStringLiteral(" · ") + QString::fromStdString(uncosted->dump()) +
                  QStringLiteral(" lines have no recorded goods cost and cannot be treated as profit");
    state = ComposeState::partial;
  }
  return stockFinish(std::move(f), state, margin, std::move(rows), std::nullopt, std::move(notes));
}

// Reads a list into rows, with the names of the key and label members given by the caller. An
// empty array gives an empty list, but a missing one is refused. Keys must be present and unique,
// or two rows could not be told apart.
QList<ComposeRow> marginRows(const Json* list, const char* keyField, const char* labelField) {
  if (!list || !list->is_array()) stockRefuse("margin rows are missing");
  QList<ComposeRow> out;
  QSet<QString> seen;
  for (const Json& row : *list) {
    if (!row.is_object()) stockRefuse("margin row unreadable");
    const std::optional<QString> key = nonBlank(valueAt(row, keyField));
    if (!key) stockRefuse("margin row has no identity");
    if (seen.contains(*key)) stockRefuse("margin row identity repeated");
    seen.insert(*key);
    // A row without a name is labelled with its key. A row without a margin is kept with an empty
    // value, so the gap can be seen and is not taken for 0.
    out.append(ComposeRow({*key, nonBlank(valueAt(row, labelField)).value_or(*key), amount(valueAt(row, "margin"), "row margin")}));
  }
  return out;
}

// Checks that a period is one calendar month inside the asked window and returns its key:
// "20240401" to "20240430" gives "202404". It also adds the key to `seen`, so a caller must pass
// the same set for all periods of one reply for repeats to be caught.
QString monthKey(const ComposeRequest& r, const Json& period, QSet<QString>& seen) {
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  const std::optional<QString> from = valueAt(period, "from_date") && valueAt(period, "from_date")->is_string()
                                          ? std::optional<QString>(json::text(*valueAt(period, "from_date")))
                                          : std::nullopt;
  const std::optional<QString> to = valueAt(period, "to_date") && valueAt(period, "to_date")->is_string()
                                        ? std::optional<QString>(json::text(*valueAt(period, "to_date")))
                                        : std::nullopt;
  if (!from || !to || !eight.match(*from).hasMatch() || !eight.match(*to).hasMatch()) stockRefuse("month dates unreadable");
  const QString key = from->left(6);
  const int month = key.mid(4, 2).toInt();
  // The first six digits of both dates must agree, so "20240415" to "20240514" is refused because
  // it spans two months. A month cut short at either end passes.
  if (month < 1 || month > 12 || to->left(6) != key) stockRefuse("a period is not one calendar month");
  // These are text comparisons. They give date order because year, month and day stand in that
  // order at fixed width, which holds only while the request's own dates are written the same way.
  if (*from < r->from || *from > *to || *to > r->to) stockRefuse("a month lies outside the asked window");
  if (seen.contains(key)) stockRefuse("a month is repeated");
  seen.insert(key);
  return key;
}

void sortByKey(QList<ComposeRow>& rows) {
  // For keys of the form "202404", text order is calendar order, so the months come out oldest
  // first however the reply listed them.
  std::stable_sort(rows.begin(), rows.end(), [](const ComposeRow& a, const ComposeRow& b) { return a->key < b->key; });
}

struct RankingLabel {
  const char* id;
  const char* label;
};
const RankingLabel kRankings[] = {
    {"stock.margin_highest_profit", "Traded items, highest margin first"},
    {"stock.margin_lowest_profit", "Traded items, lowest margin first"},
    {"stock.margin_losses", "Traded items that lost money"},
};

// --- Reads ----------------------------------------------------------------------------------------

// Plain functions: the bodies are built outside the coroutines' frames.
Json itemStockAsk(const ComposeRequest& r, const ComposeEntity& item) {
  return Json{{"companyGuid", json::toStd(r->companyGuid)}, {"itemGuid", json::toStd(item->guid)},
              {"asOnDate", json::toStd(r->to)}, {"section", "locations"}};
}
// Asks for the list from offset 0. composeReadFromStockMoney checks that the reply repeats the
// search and the offset, so a change to either must be made in both places.
Json stockMoneyAsk(const ComposeRequest& r) {
  return Json{{"companyGuid", json::toStd(r->companyGuid)}, {"asOnDate", json::toStd(r->to)}, {"search", ""}, {"offset", 0}};
}

QCoro::Task<ComposeRead> readItemStock(StockSnapshotApi api, ComposeRequest r) {
  const ComposeEntity item = stockEntity(r, "item");  // nothing is sent without it
  const Json reply = co_await api.read(itemStockAsk(r, item));
  co_return composeReadFromItemStock(r, reply);
}

// One page of up to 50 items starting at `offset`. The summary comes with the page, which is why
// the read of the total asks for the first page too.
Json godownAsk(const ComposeRequest& r, const ComposeEntity& godown, qint64 offset) {
  return Json{{"companyGuid", json::toStd(r->companyGuid)}, {"godownGuid", json::toStd(godown->guid)},
              {"asOnDate", json::toStd(r->to)},           {"itemOffset", offset},
              {"itemLimit", 50},                          {"itemSearch", ""},
              {"movementMode", "total"},                  {"periodKind", "month"}};
}

QCoro::Task<ComposeRead> readGodownStock(GodownSnapshotApi api, ComposeRequest r) {
  const ComposeEntity godown = stockEntity(r, "godown");
  const Json page = co_await api.read(godownAsk(r, godown, 0));
  co_return composeReadFromGodownStock(r, page);
}

QCoro::Task<ComposeRead> readGodownItems(GodownSnapshotApi api, ComposeRequest r) {
  const ComposeEntity godown = stockEntity(r, "godown");
  // Pages are kept whole and in order, because the reader checks them against each other and takes
  // the godown's total from the first.
  std::vector<Json> pages;
  pages.push_back(co_await api.read(godownAsk(r, godown, 0)));
  // One page after another, each at the offset the last one gave, 40 at most.
  while (pages.size() < 40) {
    const Json* items = stockMapOf(valueAt(pages.back(), "items"));
    const Json* next = valueAt(items, "next_offset");
    // Stops on the last page, and also when a page claims more but gives no whole number to go on
    // from. In that second case has_more is still true on the last page kept, which the reader
    // turns into a partial result. At 40 pages of 50, the list ends at 2000 items in the same way.
    if (!stockIsTrue(valueAt(items, "has_more")) || !next || !next->is_number_integer()) break;
    // The offset is copied out of the last page before push_back runs, since growing the vector
    // may move the pages that `next` points into.
    pages.push_back(co_await api.read(godownAsk(r, godown, next->get<qint64>())));
  }
  co_return composeReadFromGodownItems(r, pages);
}

QCoro::Task<ComposeRead> readStockMoney(CallRoutePtr rpc, ComposeRequest r, ComposeStockMoneyKind kind) {
  const CallRoutePtr route = orCloud(std::move(rpc));
  const Json reply = co_await route->call(QString::fromLatin1(kindOf(kind).call), stockMoneyAsk(r));
  // The items call returns the answer as the reply itself, while the godown and group calls wrap
  // it in an `answer` member.
  const Json* answer = kind == ComposeStockMoneyKind::items ? (reply.is_object() ? &reply : nullptr)
                                                            : stockMapOf(valueAt(reply, "answer"));
  if (!answer) stockRefuse("stock answer is missing");
  co_return composeReadFromStockMoney(r, *answer, kind);
}

// customer / item: the kinds whose chosen key the margin call is asked with.
QCoro::Task<Json> readMargin(CustomerTradedMarginApi api, ComposeRequest r, std::optional<QString> customer,
                             std::optional<QString> item, std::optional<QString> dimension) {
  CustomerTradedMarginAsk ask;
  ask.companyGuid = r->companyGuid;
  ask.customerGuid = std::move(customer);
  ask.fromDate = r->from;
  ask.itemGuid = std::move(item);
  // The request's id is sent as the question, and the readers compare the reply's question_id with
  // their own fixed id. The id an adapter is listed under must therefore match the one in its
  // reader.
  ask.questionId = r->id;
  ask.toDate = r->to;
  ask.dimension = std::move(dimension);
  co_return co_await api.read(std::move(ask));
}

using MarginReader = ComposeRead (*)(const ComposeRequest&, const Json&);

QCoro::Task<ComposeRead> readCustomerWise(CustomerTradedMarginApi api, ComposeRequest r, const char* needs, MarginReader reader) {
  std::optional<QString> customer, item;
  // `needs` names the kind that must have been chosen; null means none. It is compared as text,
  // because comparing the two pointers would not tell whether the words are equal.
  if (needs && std::string_view(needs) == "customer") customer = stockEntity(r, "customer")->guid;
  if (needs && std::string_view(needs) == "item") item = stockEntity(r, "item")->guid;
  const Json reply = co_await readMargin(api, r, customer, item, std::nullopt);
  co_return reader(r, reply);
}

QCoro::Task<ComposeRead> readRanking(CustomerTradedMarginApi api, ComposeRequest r, QString id) {
  const Json reply = co_await readMargin(api, r, std::nullopt, std::nullopt, QStringLiteral("items"));
  co_return composeReadFromMarginRanking(r, reply, id);
}

QCoro::Task<ComposeRead> readItemMargin(TradedMarginApi api, ComposeRequest r, bool trend) {
  const ComposeEntity item = stockEntity(r, "item");
  TradedMarginAsk ask;
  ask.companyGuid = r->companyGuid;
  ask.fromDate = r->from;
  ask.itemGuid = item->guid;
  ask.toDate = r->to;
  ask.trend = trend;
  // `trend` goes out with the ask and also picks the reader below. The two must agree, as one
  // reader expects a single margin and the other a list of periods.
  const Json reply = co_await api.read(std::move(ask));
  co_return trend ? composeReadFromItemMarginTrend(r, reply) : composeReadFromItemMargin(r, reply);
}

}  // namespace

// --- Stock value readers --------------------------------------------------------------------------

ComposeRead composeReadFromItemStock(const ComposeRequest& r, const Json& reply) {
  // The entity is looked up again here, so the reader does not depend on the coroutine having done
  // it and works on any request and reply.
  const ComposeEntity& item = stockEntity(r, "item");
  ComposeReadFields f = stockFields(r, "stock.snapshot.stock", "Stock value", kItemStockBasis);
  const Json* context = stockMapOf(valueAt(reply, "context"));
  if (!context) stockRefuse("no snapshot context");
  stockSame(valueAt(context, "company_guid"), r->companyGuid, "company");
  stockSame(valueAt(context, "item_guid"), item->guid, "item");
  stockSame(valueAt(context, "as_on_date"), r->to, "date");
  const Json* locations = stockMapOf(valueAt(reply, "locations"));
  if (!locations) stockRefuse("no stock position");
  const Json* closing = stockMapOf(valueAt(locations, "closing"));
  // A missing closing position is a plain gap in the records, so it gives an unavailable read,
  // whereas a missing context or `locations` above is a malformed reply.
  if (!closing) return stockUnavailable(std::move(f), QStringLiteral("No stock position is recorded for this item"));
  stockSame(valueAt(closing, "item_guid"), item->guid, "item");
  const Json* state = valueAt(closing, "value_state");
  if (!isText(state, "available") && !isText(state, "unknown")) stockRefuse("stock value state unreadable");
  const std::optional<QString> note = nonBlank(valueAt(closing, "value_note"));
  // The note is added before the value is looked at, so it qualifies the figure when there is one.
  // Without a figure it also serves as the reason.
  if (note) f.basisLine += QStringLiteral(" · ") + *note;
  // Both the state and the flag must say the value is available. If they differ, the value is not
  // shown.
  if (isText(state, "available") && stockIsTrue(valueAt(closing, "value_available"))) {
    const std::optional<double> value = amountOrExact(*closing, "value", "stock value");
    if (!value) return stockUnavailable(std::move(f), QStringLiteral("Stock value is not established for this item"));
    return stockFinish(std::move(f), *value == 0 ? ComposeState::zero : ComposeState::ready, value);
  }
  return stockUnavailable(std::move(f), note.value_or(QStringLiteral("Stock value is not established for this item")));
}

ComposeRead composeReadFromGodownStock(const ComposeRequest& r, const Json& reply) {
  const ComposeEntity& godown = stockEntity(r, "godown");
  ComposeReadFields f = stockFields(r, "stock.godown_snapshot.stock", "Stock value in godown", kGodownBasis);
  const GodownFigure figure = godownFigure(reply, r, godown);
  // Tested first because the figure has no value in this state. Otherwise the state is passed on
  // as the page gave it.
  if (figure.state == ComposeState::unavailable) return stockUnavailable(std::move(f), figure.reason);
  return stockFinish(std::move(f), figure.state, figure.value);
}

ComposeRead composeReadFromGodownItems(const ComposeRequest& r, const std::vector<Json>& pages) {
  const ComposeEntity& godown = stockEntity(r, "godown");
  ComposeReadFields f = stockFields(r, "stock.godown_snapshot.items", "Stock value by item in godown", kGodownBasis);
  // Must come before front() and back() are used below, which need at least one page.
  if (pages.empty()) stockRefuse("no godown page");
  const GodownFigure figure = godownFigure(pages.front(), r, godown);
  // The sync time of the first page is the mark the other pages must match. If the data was synced
  // between two calls, rows from before and after would be mixed under one total, so such pages
  // are refused.
  const Json* cut = valueAt(stockMapOf(valueAt(pages.front(), "context")), "synced_at_utc");
  QList<ComposeRow> rows;
  QSet<QString> seen;
  for (const Json& page : pages) {
    const Json* context = stockMapOf(valueAt(page, "context"));
    const bool oneCut = context && cut && nonBlank(cut) && isText(valueAt(context, "company_guid"), r->companyGuid.toUtf8().constData()) &&
                        isText(valueAt(context, "godown_guid"), godown->guid.toUtf8().constData()) &&
                        isText(valueAt(context, "as_on_date"), r->to.toUtf8().constData()) && valueAt(context, "synced_at_utc") &&
                        *valueAt(context, "synced_at_utc") == *cut;
    if (!oneCut) stockRefuse("godown pages are not from one data cut");
    const Json* items = stockMapOf(valueAt(page, "items"));
    const Json* list = valueAt(items, "rows");
    if (!list || !list->is_array()) stockRefuse("godown items are missing");
    for (const Json& row : *list) {
      const std::optional<QString> key = row.is_object() ? nonBlank(valueAt(row, "item_guid")) : std::nullopt;
      if (!key) stockRefuse("godown item unreadable");
      // `seen` spans all pages, so an item that turns up on two of them is caught instead of being
      // listed twice.
      if (seen.contains(*key)) stockRefuse("godown item repeated across pages");
      seen.insert(*key);
      std::optional<double> value;
      if (!isFalse(valueAt(row, "value_available"))) value = amountOrExact(row, "value", "item value");
      rows.append(ComposeRow({*key, nonBlank(valueAt(row, "item_name")).value_or(*key), value}));
    }
  }
  // Only the last page matters: if it still has more, the list was cut short. The godown's own
  // total is then still given, but the state drops to partial.
  const bool more = stockIsTrue(valueAt(stockMapOf(valueAt(pages.back(), "items")), "has_more"));
  if (figure.state == ComposeState::unavailable) {
    // Settled before the return, because the rows are moved away there. Rows without a total are
    // still worth showing, so they make a partial read with no figure; with no rows either it is
    // unavailable.
    const ComposeState s = rows.isEmpty() ? ComposeState::unavailable : ComposeState::partial;
    return stockFinish(std::move(f), s, std::nullopt, std::move(rows), figure.reason);
  }
  return stockFinish(std::move(f), more ? ComposeState::partial : figure.state, figure.value, std::move(rows));
}

ComposeRead composeReadFromStockMoney(const ComposeRequest& r, const Json& answer, ComposeStockMoneyKind k) {
  const StockMoneyKind& kind = kindOf(k);
  ComposeReadFields f = stockFields(r, kind.id, kind.label, QString::fromUtf8(kind.basis));
  stockSame(valueAt(answer, "company_guid"), r->companyGuid, "company");
  stockSame(valueAt(answer, "as_on_date"), r->to, "date");
  stockSame(valueAt(answer, "search"), QString(), "search");
  // JSON equality looks at the type as well: the number 0 matches here, but the text "0" or a
  // missing offset would be refused.
  stockSame(valueAt(answer, "offset"), Json(0), "page");
  // The reply must state that it is complete and must not claim more rows. A cut list would
  // otherwise look like the whole stock.
  if (!stockIsTrue(valueAt(answer, kind.completeFlag)) || stockIsTrue(valueAt(answer, "has_more"))) stockRefuse("reply is not the complete list");
  if (kind.view) {
    stockSame(valueAt(answer, "view"), QString::fromLatin1(kind.view), "view");
    // The godown or group key must be absent. When it is present the list covers only one godown
    // or group, and its total would be taken for the company's.
    stockSame(valueAt(answer, kind.scopeKey), std::nullopt, kind.scopeWord);
  }
  const Json* list = valueAt(answer, "rows");
  if (!list || !list->is_array()) stockRefuse("stock rows are missing");
  QList<ComposeRow> rows;
  rows.reserve(qsizetype(list->size()));
  QSet<QString> seen;
  seen.reserve(qsizetype(list->size()));
  for (const Json& row : *list) {
    const std::optional<QString> key = row.is_object() ? nonBlank(valueAt(row, kind.rowKey)) : std::nullopt;
    if (!key) stockRefuse("stock row unreadable");
    if (seen.contains(*key)) stockRefuse("stock row repeated");
    seen.insert(*key);
    std::optional<double> value;
    if (!isFalse(valueAt(row, "value_available"))) value = amount(valueAt(row, "value"), "row value");
    rows.append(ComposeRow({*key, nonBlank(valueAt(row, "name")).value_or(*key), value}));
  }
  const QString note = nonBlank(valueAt(answer, "value_note")).value_or(QString());
  if (!note.isEmpty()) f.basisLine += QStringLiteral(" · ") + note;
  // Fixed here, as the three branches below that find no usable figure share it.
  const QString reason = note.isEmpty() ? QStringLiteral("Stock value is not available") : note;
  const Json* state = valueAt(answer, "value_state");
  if (isText(state, "unavailable")) return stockUnavailable(std::move(f), reason, std::move(rows));
  if (isText(state, "partial")) {
    // Only part of the stock has a value, so the known share is stated and marked partial. If even
    // that is missing, the rows go out without a figure.
    const std::optional<double> known = amountOrExact(answer, kind.knownKey, "known value");
    if (!known) return stockUnavailable(std::move(f), reason, std::move(rows));
    return stockFinish(std::move(f), ComposeState::partial, known, std::move(rows));
  }
  if (isText(state, "ready") || isText(state, "zero")) {
    const std::optional<double> total = amountOrExact(answer, "total_value", "total");
    if (!total) return stockUnavailable(std::move(f), reason, std::move(rows));
    if (isText(state, "zero") && *total != 0) stockRefuse("stock total contradicts its state");
    // The amount decides between zero and ready: "ready" with a total of 0 comes out as zero. The
    // opposite case, "zero" with a total of 250, was refused just above.
    return stockFinish(std::move(f), *total == 0 ? ComposeState::zero : ComposeState::ready, total, std::move(rows));
  }
  stockRefuse("stock value state unreadable");
}

// --- Margin readers -------------------------------------------------------------------------------

ComposeRead composeReadFromMarginTotal(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("stock.traded_margin_total");
  checkMarginScope(r, reply, id);
  return marginSummaryRead(r, reply, id, QStringLiteral("Traded margin"));
}

ComposeRead composeReadFromMarginItems(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("stock.traded_margin_items");
  checkMarginScope(r, reply, id);
  QList<ComposeRow> rows = marginRows(valueAt(reply, "items"), "item_guid", "item_name");
  return marginSummaryRead(r, reply, id, QStringLiteral("Traded margin by item"), std::move(rows));
}

ComposeRead composeReadFromMarginCustomers(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("stock.traded_margin_customers");
  checkMarginScope(r, reply, id);
  QList<ComposeRow> rows = marginRows(valueAt(reply, "customers"), "ledger_guid", "customer_name");
  return marginSummaryRead(r, reply, id, QStringLiteral("Traded margin by customer"), std::move(rows));
}

ComposeRead composeReadFromCustomerMargin(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("stock.customer_traded_margin");
  // Passing the chosen customer's guid turns the check around: the reply must now name exactly
  // this customer, and still no item.
  checkMarginScope(r, reply, id, stockEntity(r, "customer")->guid);
  return marginSummaryRead(r, reply, id, QStringLiteral("Traded margin"));
}

ComposeRead composeReadFromItemCustomerMargin(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("stock.traded_item_customer_margin");
  // Here the item must match and no customer may be named, since the customers are the rows of the
  // answer.
  checkMarginScope(r, reply, id, std::nullopt, stockEntity(r, "item")->guid);
  QList<ComposeRow> rows = marginRows(valueAt(reply, "customers"), "ledger_guid", "customer_name");
  return marginSummaryRead(r, reply, id, QStringLiteral("Traded margin by customer"), std::move(rows));
}

ComposeRead composeReadFromMarginRanking(const ComposeRequest& r, const Json& reply, const QString& id) {
  // The id comes from the caller, so it is looked up before use. An id that is not in kRankings
  // has no label and is refused before the reply is read.
  const RankingLabel* which = nullptr;
  for (const RankingLabel& k : kRankings)
    if (id == QLatin1String(k.id)) which = &k;
  if (!which) stockRefuse(QLatin1Char('"') + id + QStringLiteral("\" is not a margin ranking"));
  ComposeReadFields f = composeReadFields(r, id, QString::fromUtf8(which->label), kMarginBasis);
  checkMarginScope(r, reply, id);
  stockSame(valueAt(reply, "dimension"), QStringLiteral("items"), "ranking");
  // Coverage is tested before the rows, so a reply for a period that is not covered need not carry
  // any.
  if (const auto refusal = marginHistoryRefusal(reply)) return stockUnavailable(std::move(f), *refusal);
  QList<ComposeRow> rows = marginRows(valueAt(reply, "rows"), "item_guid", "item_name");
  for (const ComposeRow& row : rows)
    if (!row->value) stockRefuse("a ranked row has no margin");
  const Json* shown = valueAt(reply, "shown_count");
  const Json* ranked = valueAt(reply, "ranked_count");
  // The list is whole only if the two counts agree with each other and with the rows received.
  // With 20 shown of 35 ranked, the result is partial and the figure is left out, so a margin for
  // 35 items does not stand over 20 rows.
  const bool whole = shown && ranked && shown->is_number() && ranked->is_number() && *shown == *ranked &&
                     *ranked == Json(rows.size());
  const std::optional<double> full = amount(valueAt(reply, "full_view_margin"), "ranked margin");
  if (!full) return stockUnavailable(std::move(f), QStringLiteral("No margin ranking is available for this period"));
  bool fullCoverage = false;
  // The losses question reports its reach in `loss_coverage`, the other two rankings in `state`.
  // "known_losses_only" still gives a list, but a partial one.
  if (id == QLatin1String("stock.margin_losses")) {
    const Json* coverage = valueAt(reply, "loss_coverage");
    if (!isText(coverage, "complete") && !isText(coverage, "known_losses_only"))
      return stockUnavailable(std::move(f), QStringLiteral("Losses are not available for this period"));
    fullCoverage = isText(coverage, "complete");
  } else {
    fullCoverage = isText(valueAt(reply, "state"), "available");
  }
  // An empty list means zero only when it is whole and coverage is full, for example when no item
  // lost money. Without full coverage, emptiness proves nothing and stays partial.
  const ComposeState state = whole && fullCoverage ? (rows.isEmpty() ? ComposeState::zero : ComposeState::ready) : ComposeState::partial;
  f.basisLine = fullCoverage ? kMarginBasis : kNotRankedBasis;
  return stockFinish(std::move(f), state, whole ? full : std::nullopt, std::move(rows), std::nullopt,
                marginEstimateNotes(stockMapOf(valueAt(reply, "summary"))));
}

ComposeRead composeReadFromItemMargin(const ComposeRequest& r, const Json& reply) {
  const ComposeEntity& item = stockEntity(r, "item");
  ComposeReadFields f = composeReadFields(r, QStringLiteral("stock.traded_margin"), QStringLiteral("Traded margin"), kItemMarginBasis);
  stockSame(valueAt(reply, "company_guid"), r->companyGuid, "company");
  stockSame(valueAt(reply, "item_guid"), item->guid, "item");
  stockSame(valueAt(reply, "from_date"), r->from, "period");
  stockSame(valueAt(reply, "to_date"), r->to, "period");
  const Json* state = valueAt(reply, "state");
  if (!state || !state->is_string()) stockRefuse("reply has no state");
  const QString fallback = QStringLiteral("Margin is not available for this item and period");
  // The `reason` text is preferred, then `state_explanation`, then the fixed wording.
  if (!isText(state, "available"))
    return stockUnavailable(std::move(f), nonBlank(valueAt(reply, "reason")).value_or(nonBlank(valueAt(reply, "state_explanation")).value_or(fallback)));
  const std::optional<double> margin = amount(valueAt(reply, "margin"), "margin");
  if (!margin) return stockUnavailable(std::move(f), fallback);
  return stockFinish(std::move(f), *margin == 0 ? ComposeState::zero : ComposeState::ready, margin);
}

ComposeRead composeReadFromItemMarginTrend(const ComposeRequest& r, const Json& reply) {
  const ComposeEntity& item = stockEntity(r, "item");
  ComposeReadFields f = composeReadFields(r, QStringLiteral("stock.traded_margin_trend"), QStringLiteral("Traded margin by month"),
                                          kItemMarginBasis);
  stockSame(valueAt(reply, "company_guid"), r->companyGuid, "company");
  stockSame(valueAt(reply, "item_guid"), item->guid, "item");
  stockSame(valueAt(reply, "from_date"), r->from, "period");
  stockSame(valueAt(reply, "to_date"), r->to, "period");
  stockSame(valueAt(reply, "grain"), QStringLiteral("calendar_month"), "grain");
  const Json* periods = valueAt(reply, "periods");
  if (!periods || !periods->is_array()) stockRefuse("monthly margin is missing");
  QList<ComposeRow> rows;
  QSet<QString> seen;
  bool gap = false, anyAmount = false;
  for (const Json& p : *periods) {
    if (!p.is_object()) stockRefuse("month unreadable");
    if (!isText(valueAt(p, "company_guid"), r->companyGuid.toUtf8().constData())) stockRefuse("reply is for a different company");
    if (!isText(valueAt(p, "item_guid"), item->guid.toUtf8().constData())) stockRefuse("reply is for a different item");
    const QString key = monthKey(r, p, seen);
    const Json* state = valueAt(p, "state");
    if (!state || !state->is_string()) stockRefuse("month has no state");
    // The margin is read only for a month marked available. In another state, even an amount
    // present in the reply is ignored and the month becomes a gap.
    const std::optional<double> value = isText(state, "available") ? amount(valueAt(p, "margin"), "month margin") : std::nullopt;
    (value ? anyAmount : gap) = true;
    rows.append(ComposeRow({key, composeMonthLabel(key), value}));
  }
  sortByKey(rows);
  // Also covers an empty list of periods. With at least one amount the read goes out, as partial
  // if any month is a gap, and it states no figure, since the reply's months are not added up
  // here.
  if (!anyAmount) return stockUnavailable(std::move(f), QStringLiteral("Monthly margin is not available for this item and period"));
  return stockFinish(std::move(f), gap ? ComposeState::partial : ComposeState::ready, std::nullopt, std::move(rows));
}

ComposeRead composeReadFromMarginMonthlyTrend(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("stock.margin_monthly_trend");
  const QString label = QStringLiteral("Traded margin by month");
  stockSame(valueAt(reply, "company_guid"), r->companyGuid, "company");
  stockSame(valueAt(reply, "from_date"), r->from, "period");
  stockSame(valueAt(reply, "to_date"), r->to, "period");
  stockSame(valueAt(reply, "question_id"), id, "question");
  stockSame(valueAt(reply, "customer_guid"), std::nullopt, "customer");
  stockSame(valueAt(reply, "item_guid"), std::nullopt, "item");
  const Json* selectedIn = stockMapOf(valueAt(reply, "selected"));
  const Json* periods = valueAt(reply, "periods");
  if (!selectedIn || !periods || !periods->is_array()) stockRefuse("monthly margin is missing");
  // A copy, because the part for the whole period gets the question id written into it:
  // checkMarginScope demands one, and the id was already checked on the reply itself. The company,
  // dates and basis in this part must still match.
  Json selected = *selectedIn;
  selected["question_id"] = json::toStd(id);
  checkMarginScope(r, selected, id);
  const ComposeRead whole = marginSummaryRead(r, selected, id, label);
  bool gaps = whole->state == ComposeState::partial;
  QStringList notes = whole->notes;
  QList<ComposeRow> rows;
  QSet<QString> seen;
  for (const Json& p : *periods) {
    if (!p.is_object()) stockRefuse("month unreadable");
    if (!isText(valueAt(p, "company_guid"), r->companyGuid.toUtf8().constData())) stockRefuse("reply is for a different company");
    if (valueAt(p, "customer_guid")) stockRefuse("reply is for a different customer");
    if (valueAt(p, "item_guid")) stockRefuse("reply is for a different item");
    const QString key = monthKey(r, p, seen);
    // Each month goes through the same steps as the whole period, so it needs its own history
    // state and summary. Only its state, figure and notes are used; the id and label passed here
    // do not reach the result.
    const ComposeRead month = marginSummaryRead(r, p, id, label);
    // The same caveat may come with several months and with the whole, so a text already in the
    // list is not added again.
    for (const QString& n : month->notes)
      if (!notes.contains(n)) notes << n;
    // One partial or unavailable month is enough to make the series partial, even if the whole
    // period has a full figure.
    if (month->state == ComposeState::partial || month->state == ComposeState::unavailable) gaps = true;
    rows.append(ComposeRow({key, composeMonthLabel(key),
                            month->state == ComposeState::unavailable ? std::nullopt : month->figure}));
  }
  sortByKey(rows);
  const bool anyAmount = std::any_of(rows.begin(), rows.end(), [](const ComposeRow& row) { return row->value.has_value(); });
  ComposeReadFields f = composeReadFields(r, id, label, whole->basisLine);
  // With no total and no month to show, the read is unavailable. If the total is missing but some
  // month has an amount, the rows still go out below, along with the reason for the missing total.
  if (whole->state == ComposeState::unavailable && !anyAmount) {
    f.basisLine = kMarginBasis;
    return stockUnavailable(std::move(f), whole->unavailableReason.value_or(QStringLiteral("Monthly margin is not available")));
  }
  return stockFinish(std::move(f), gaps ? ComposeState::partial : whole->state,
                whole->state == ComposeState::unavailable ? std::nullopt : whole->figure, std::move(rows),
                whole->unavailableReason, std::move(notes));
}

// --- The group ------------------------------------------------------------------------------------

QList<ComposeAdapter> composeStockAdapters(CallRoutePtr rpc, CallRoutePtr cloud) {
  const CustomerTradedMarginApi customerMargin(cloud);
  const TradedMarginApi itemMargin(cloud);
  const StockSnapshotApi stock(cloud);
  const GodownSnapshotApi godowns(cloud);

  // Sets what the adapters have in common. They start out as usable across periods, and `needs`
  // becomes the kind of name that must be chosen first; null leaves nameKinds untouched.
  const auto make = [](const char* id, const char* label, ComposeReadFn read, bool rows, const char* needs) {
    ComposeAdapter a;
    a.id = QString::fromLatin1(id);
    a.label = QString::fromUtf8(label);
    a.read = std::move(read);
    a.acrossPeriods = true;
    a.listsRows = rows;
    if (needs) a.nameKinds = {QString::fromLatin1(needs)};
    return a;
  };
  // The reads are not coroutines themselves: each read's frame holds its own copies of the client and ask.
  const auto customerWise = [&](const char* id, const char* label, bool rows, const char* needs, MarginReader reader) {
    // The outer helpers take locals by reference because they run only within this function. The
    // read itself is kept in the returned list, so it captures copies; `needs` stays a bare
    // pointer and must point to a string literal.
    return make(id, label, [customerMargin, needs, reader](ComposeRequest r) {
      return readCustomerWise(customerMargin, std::move(r), needs, reader);
    }, rows, needs);
  };
  const auto ranking = [&](const char* id, const char* label) {
    const QString qid = QString::fromLatin1(id);
    return make(id, label, [customerMargin, qid](ComposeRequest r) { return readRanking(customerMargin, std::move(r), qid); }, true,
                nullptr);
  };
  // Takes a finished adapter by value and returns it changed. A monthly series is already split by
  // period, so the flag that make sets for use across periods is cleared.
  const auto monthly = [](ComposeAdapter a) {
    a.acrossPeriods = false;
    a.monthlySeries = true;
    return a;
  };
  const auto asOn = [](ComposeAdapter a) {
    a.asOn = true;
    return a;
  };
  const auto money = [&](ComposeStockMoneyKind kind) {
    const StockMoneyKind& k = kindOf(kind);
    // Only these lists use `rpc`; the snapshot and margin clients are built on `cloud`. The id and
    // label come from kindOf, the same entry the reader uses, so the two cannot drift apart.
    return asOn(make(k.id, k.label, [rpc, kind](ComposeRequest r) { return readStockMoney(rpc, std::move(r), kind); }, true, nullptr));
  };

  QList<ComposeAdapter> out;
  out << customerWise("stock.traded_margin_total", "Traded margin", false, nullptr, &composeReadFromMarginTotal);
  out << customerWise("stock.traded_margin_items", "Traded margin by item", true, nullptr, &composeReadFromMarginItems);
  out << customerWise("stock.traded_margin_customers", "Traded margin by customer", true, nullptr, &composeReadFromMarginCustomers);
  out << customerWise("stock.customer_traded_margin", "Traded margin", false, "customer", &composeReadFromCustomerMargin);
  out << customerWise("stock.traded_item_customer_margin", "Traded margin by customer", true, "item",
                      &composeReadFromItemCustomerMargin);
  out << make("stock.traded_margin", "Traded margin",
              [itemMargin](ComposeRequest r) { return readItemMargin(itemMargin, std::move(r), false); }, false, "item");
  out << monthly(customerWise("stock.margin_monthly_trend", "Traded margin by month", true, nullptr,
                              &composeReadFromMarginMonthlyTrend));
  out << monthly(make("stock.traded_margin_trend", "Traded margin by month",
                      [itemMargin](ComposeRequest r) { return readItemMargin(itemMargin, std::move(r), true); }, true, "item"));
  // The table that gives the adapters their ids is the one composeReadFromMarginRanking searches,
  // so a ranking added there is listed and accepted together.
  for (const RankingLabel& k : kRankings) out << ranking(k.id, k.label);
  out << asOn(make("stock.snapshot.stock", "Stock value", [stock](ComposeRequest r) { return readItemStock(stock, std::move(r)); },
                   false, "item"));
  out << asOn(make("stock.godown_snapshot.stock", "Stock value in godown",
                   [godowns](ComposeRequest r) { return readGodownStock(godowns, std::move(r)); }, false, "godown"));
  out << asOn(make("stock.godown_snapshot.items", "Stock value by item in godown",
                   [godowns](ComposeRequest r) { return readGodownItems(godowns, std::move(r)); }, true, "godown"));
  out << money(ComposeStockMoneyKind::items);
  out << money(ComposeStockMoneyKind::godowns);
  out << money(ComposeStockMoneyKind::groups);
  return out;
}

}  // namespace compose
