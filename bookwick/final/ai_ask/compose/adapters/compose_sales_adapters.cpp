/*
 * Reads sales answers by item, customer, state, month and ledger into ComposeRead values, and
 * builds the adapters that fetch them. An adapter's read function sends its call through callOver
 * and gives the reply to one of the composeReadFrom functions; the customer directory is fetched
 * page by page and merged first. The readers check the echoed selection before they use any
 * figure. A reply that contradicts the request or itself throws FormatError, a missing name throws
 * ArgumentError, and a reply with nothing to state becomes an unavailable read. The readers hold
 * no state between calls, so what links a request to its reader is the matching values in
 * composeSalesAdapters.
 */
#include "final/ai_ask/compose/adapters/compose_sales_adapters.h"

#include "final/ai_ask/compose/adapters/compose_readers.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

[[noreturn]] void refuse(const QString& reason) { throw FormatError(reason); }
[[noreturn]] void refuse(const char* reason) { throw FormatError(QString::fromUtf8(reason)); }

// A null counts as not sent, which matters for echoes and next_offset, where a reply may write the
// key with no value.
bool isNullOrAbsent(const Json* v) { return !v || v->is_null(); }
std::optional<QString> text(const Json& obj, const char* key) { return composeTextReader(json::find(obj, key)); }
std::optional<double> money(const Json& obj, const char* key) { return composeMoneyReader(json::find(obj, key)); }

// Stricter than a lookup: the entity must also call itself by the kind asked for and have a guid
// that isn't blank. The reference points into the request, so the request must outlive it.
const ComposeEntity& entity(const ComposeRequest& r, const QString& kind) {
  const auto it = r->names.constFind(kind);
  if (it == r->names.constEnd() || (*it)->key != kind || (*it)->guid.trimmed().isEmpty())
    throw ArgumentError(QStringLiteral("this question needs one chosen ") + kind);
  return *it;
}

// Accepts a null map and refuses it, so after this call returns the caller may use the pointer
// without a test of its own. The values must be JSON strings: a date sent as the number 20240401
// doesn't match "20240401".
void checkWindowEcho(const ComposeRequest& r, const Json* map) {
  const auto eq = [&](const char* key, const QString& want) {
    const Json* v = map ? json::find(*map, key) : nullptr;
    return v && v->is_string() && json::toQString(v->get_ref<const std::string&>()) == want;
  };
  if (!map || !map->is_object() || !eq("company_guid", r->companyGuid) || !eq("from_date", r->from) || !eq("to_date", r->to))
    refuse("reply is for a different selection");
}

// Scope is what was asked beyond company and dates. A key in scope must come back equal, and a key
// not in scope must come back null or absent. With item_key I1 sent, an echo of I2 is refused, and
// so is an unrequested state. Without the second half, a narrowed answer could pass for the whole.
void checkCatalogueEcho(const ComposeRequest& r, const Json* selections, const Json& scope,
                        const std::optional<QString>& grain = std::nullopt) {
  // Must stay first: it refuses a null selections, which the loop below dereferences.
  checkWindowEcho(r, selections);
  // Only the keys named here are compared, so a new way to narrow a catalogue question has to be
  // added to this list to be checked.
  for (const char* key : {"item_key", "customer_key", "counterparty_key", "stock_group_guid", "state", "bucket",
                          "source_line_key", "unit", "previous_from_date", "previous_to_date", "period_side"}) {
    const Json* sent = json::find(scope, key);
    const Json* echo = json::find(*selections, key);
    if (sent) {
      if (!echo || !json::equals(*echo, *sent)) refuse("reply is for a different scope");
    } else if (!isNullOrAbsent(echo)) {
      refuse("reply is for a different scope");
    }
  }
  // Tested only when the caller names a grain, as the monthly reader does.
  if (grain && text(*selections, "grain") != grain) refuse("reply is for a different grain");
}

// The hero carries the headline figure. An absent measure is an empty optional, which is unequal
// to the wanted name, so it is refused like a wrong one. The reference lasts as long as the
// answer.
const Json& hero(const Json& answer, const char* measure) {
  const Json* h = json::find(answer, "hero");
  if (!h || !h->is_object() || json::string(*h, "measure") != QLatin1String(measure))
    refuse(QStringLiteral("answer is not a %1 answer").arg(QLatin1String(measure)));
  return *h;
}

// The optional hooks for rankedRows. checkKey throws to refuse a key, labelOf supplies a label
// when the label fields give none, and valueField names the amount for replies that don't call it
// "value".
struct RankedOptions {
  std::function<void(const QString&)> checkKey{};
  std::function<QString(const QString&)> labelOf{};
  const char* valueField = "value";
};

// The common row reader: it keeps the reply's order, and it throws on a row with no key, a
// repeated key or no amount instead of dropping it, so the list is either complete or refused. A
// missing label alone is tolerated.
QList<ComposeRow> rankedRows(const Json* rows, std::initializer_list<const char*> keyFields,
                             std::initializer_list<const char*> labelFields, const QString& noun, RankedOptions o = {}) {
  if (!rows || !rows->is_array()) refuse(QStringLiteral("no %1 rows").arg(noun));
  QList<ComposeRow> out;
  QSet<QString> seen;
  for (const Json& row : *rows) {
    if (!row.is_object()) refuse(QStringLiteral("%1 row unreadable").arg(noun));
    std::optional<QString> key;
    // The first field that gives text wins. With fields item_key and key, a row holding only key
    // K7 is filed under K7, and a row holding both is filed under item_key.
    for (const char* k : keyFields)
      if ((key = text(row, k))) break;
    if (!key) refuse(QStringLiteral("%1 row has no key").arg(noun));
    // Runs before labelOf is called, so labelOf sees only keys that passed this check.
    if (o.checkKey) o.checkKey(*key);
    if (seen.contains(*key)) refuse(QStringLiteral("%1 row repeated").arg(noun));
    seen.insert(*key);
    const std::optional<double> amount = money(row, o.valueField);
    if (!amount) refuse(QStringLiteral("%1 row has no figure").arg(noun));
    std::optional<QString> label;
    for (const char* l : labelFields)
      if ((label = text(row, l))) break;
    // The argument of value_or is worked out even when a label was found, so labelOf runs for each
    // row and must cope with any key that checkKey lets through.
    out.append(ComposeRow({*key, label.value_or(o.labelOf ? o.labelOf(*key) : *key), amount}));
  }
  return out;
}

// Six digits alone are not enough: 202413 has the shape, but its last two digits give 13, so it is
// refused, as is 202400.
bool isMonthKey(const QString& key) {
  static const QRegularExpression six(QStringLiteral("^\\d{6}$"));
  if (!six.match(key).hasMatch()) return false;
  const int m = key.mid(4, 2).toInt();
  return m >= 1 && m <= 12;
}

// Maps the data_state word to a read. ready needs a figure, partial may lack one, and any other
// word, the empty one included, gives the unavailable read with the caller's reason.
ComposeRead itemRead(const ComposeRequest& r, const QString& basis, const QString& dataState, std::optional<double> figure,
                     const QString& id, const QString& label, QList<ComposeRow> rows, const QString& reason) {
  ComposeReadFields f = composeReadFields(r, id, label, basis);
  if (dataState == QLatin1String("zero")) {
    // A zero must be backed up by a figure that is zero and an empty list; rows beside it would
    // contradict it. The stored figure is then a plain 0.0, not whatever tiny remainder
    // composeIsZero let pass.
    if (!figure || !composeIsZero(*figure) || !rows.isEmpty()) refuse("a zero answer that is not a zero");
    f.state = ComposeState::zero;
    f.figure = 0.0;
    return ComposeRead(std::move(f));
  }
  if (dataState == QLatin1String("ready")) {
    if (!figure) refuse("answer states no figure");
    f.state = ComposeState::ready;
  } else if (dataState == QLatin1String("partial")) {
    f.state = ComposeState::partial;
  } else {
    return composeUnavailable(r, id, label, basis, reason);
  }
  f.figure = figure;
  f.rows = std::move(rows);
  return ComposeRead(std::move(f));
}

// A caveat added to the basis line, so it starts with its own separator. A count of 1 reads "1
// sales bill" and 3 reads "3 sales bills"; a count that is missing, not an integer or below 1 adds
// nothing.
QString withoutItems(const Json& answer) {
  const Json* v = json::find(answer, "without_items_bills");
  if (!v || !v->is_number_integer()) return {};
  const std::int64_t n = v->get<std::int64_t>();
  if (n < 1) return {};
  return QStringLiteral(" · leaves out %1 sales bill%2 with no item lines").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
}

// A missing data_state becomes the empty word, which itemRead treats as unavailable and the
// average rate reader refuses as unknown.
QString dataStateOf(const Json& answer) { return json::string(answer, "data_state").value_or(QString()); }

void requireMeasure(const Json& answer, const char* measure, const char* failure) {
  if (json::string(answer, "selected_measure") != QLatin1String(measure)) refuse(failure);
}

// A basis line of nothing but spaces counts as none, so the fallback is used and the read doesn't
// show a blank explanation.
QString basisOr(const std::optional<QString>& basisLine, const QString& fallback) {
  if (basisLine && !basisLine->trimmed().isEmpty()) return basisLine->trimmed();
  return fallback;
}

const QString kNotAvailableItems = QStringLiteral("Item sales are not available for this period");

// Items by value and a customer's items: the total item sales against the hero, rows by item.
ComposeRead itemsByValue(const ComposeRequest& r, const Json& answer, const std::optional<QString>& basisLine,
                         const Json& scope, const char* rowsField, const QString& id, const QString& label,
                         const QString& reason, const std::function<void()>& before = {}) {
  // The order matters: the echo and the measure are settled before any amount is read, since a
  // figure for another selection may look perfectly valid.
  checkCatalogueEcho(r, json::find(answer, "selections"), scope);
  requireMeasure(answer, "value", "not a value answer");
  // Lets the customer version add its own identity checks ahead of the figures without a second
  // copy of this function.
  if (before) before();
  const Json& h = hero(answer, "value");
  const std::optional<double> total = money(answer, "total_item_sales");
  const std::optional<double> heroValue = money(h, "value");
  // Allows a difference of one hundredth. 100.01 minus 100.00 in doubles comes out slightly above
  // 0.01, and the extra 1e-9 keeps that pair accepted, while 100.02 against 100.00 is refused. The
  // test is skipped when either figure is absent.
  if (total && heroValue && std::abs(*total - *heroValue) > 0.01 + 1e-9) refuse("headline and hero disagree");
  const QString basis = basisOr(basisLine, text(answer, "basis").value_or(QString())) + withoutItems(answer);
  const QList<ComposeRow> rows =
      rankedRows(json::find(answer, rowsField), {"item_key", "key"}, {"name", "item_label"}, QStringLiteral("item"));
  // The figure is total_item_sales; the hero value only served to confirm it. If the total is
  // absent, a ready answer is refused in itemRead.
  return itemRead(r, basis, dataStateOf(answer), total, id, label, rows, reason);
}

}  // namespace

ComposeRead composeReadFromItemsTopByValue(const ComposeRequest& r, const Json& answer, const std::optional<QString>& basisLine) {
  // The empty scope states that nothing was narrowed, so a reply that echoes an item, customer or
  // state is refused.
  return itemsByValue(r, answer, basisLine, Json::object(), "rows", QStringLiteral("sales.items.top_by_value"),
                      QStringLiteral("Sales by item"), kNotAvailableItems);
}

ComposeRead composeReadFromItemsTopForCustomer(const ComposeRequest& r, const Json& answer,
                                               const std::optional<QString>& basisLine) {
  const ComposeEntity& customer = entity(r, QStringLiteral("customer"));
  // The "customer:" prefix must be the same as in the selections the adapter sends, because the
  // echo is compared with this value as a whole.
  const Json scope{{"counterparty_key", json::toStd(QStringLiteral("customer:") + customer->guid)}};
  return itemsByValue(r, answer, basisLine, scope, "value_rows", QStringLiteral("sales.items.top_for_customer"),
                      QStringLiteral("Sales to this customer by item"),
                      QStringLiteral("This customer's item sales are not available"), [&] {
                        // The answer names the customer twice in two forms: for guid G1,
                        // counterparty_key is "customer:G1" and ledger_guid is plain "G1". The
                        // lambda captures by reference, which holds because itemsByValue runs it
                        // before returning.
                        if (json::string(answer, "counterparty_key") != QStringLiteral("customer:") + customer->guid ||
                            json::string(answer, "ledger_guid") != customer->guid)
                          refuse("reply is for a different customer");
                      });
}

// The headline comes from the hero alone; there is no second total to compare it with, as there is
// in itemsByValue.
ComposeRead composeReadFromItemsReturns(const ComposeRequest& r, const Json& answer, const std::optional<QString>& basisLine) {
  checkCatalogueEcho(r, json::find(answer, "selections"), Json::object());
  requireMeasure(answer, "value", "not a value answer");
  const Json& h = hero(answer, "value");
  const QList<ComposeRow> rows =
      rankedRows(json::find(answer, "rows"), {"item_key", "key"}, {"item", "item_label", "name"}, QStringLiteral("item"));
  return itemRead(r, basisOr(basisLine, QStringLiteral("Outside-party Credit Note item value")), dataStateOf(answer),
                  money(h, "value"), QStringLiteral("sales.items.returns"), QStringLiteral("Returns by item"), rows,
                  QStringLiteral("Returns are not available for this period"));
}

ComposeRead composeReadFromItemsOverTime(const ComposeRequest& r, const Json& answer, const std::optional<QString>& basisLine) {
  checkCatalogueEcho(r, json::find(answer, "selections"), Json::object(), QStringLiteral("month"));
  requireMeasure(answer, "value", "not a value answer");
  const Json& h = hero(answer, "value");
  // Months are compared as text, which gives calendar order because the keys are six digits, year
  // first. For 20240415 to 20240610 the limits are 202404 and 202406, so 202403 is refused while a
  // month that is only partly covered is accepted.
  const QString first = r->from.left(6), last = r->to.left(6);
  RankedOptions o;
  o.checkKey = [&](const QString& key) {
    // isMonthKey goes first, since the text comparison means nothing for a key of another shape.
    if (!isMonthKey(key) || key < first || key > last) refuse("a month outside the period asked");
  };
  o.labelOf = composeMonthLabel;
  QList<ComposeRow> rows = rankedRows(json::find(answer, "rows"), {"period"}, {}, QStringLiteral("month"), o);
  // rankedRows leaves the rows in reply order, while a monthly series has to run through time.
  std::stable_sort(rows.begin(), rows.end(), [](const ComposeRow& a, const ComposeRow& b) { return a->key < b->key; });
  // A month without sales has no row here, so the basis line says so and a gap isn't mistaken for
  // a fault.
  const QString basis = basisOr(basisLine, QStringLiteral("Taxable item value, net of Credit Notes")) +
                        QStringLiteral(" · months with no item sales are not listed");
  return itemRead(r, basis, dataStateOf(answer), money(h, "value"), QStringLiteral("sales.items.over_time"),
                  QStringLiteral("Item sales by month"), rows, kNotAvailableItems);
}

ComposeRead composeReadFromItemsByState(const ComposeRequest& r, const Json& answer, const std::optional<QString>& basisLine) {
  const ComposeEntity& item = entity(r, QStringLiteral("item"));
  checkCatalogueEcho(r, json::find(answer, "selections"), Json{{"item_key", json::toStd(item->guid)}});
  requireMeasure(answer, "value", "not a value answer");
  const Json& h = hero(answer, "value");
  // A row with neither key nor name uses its state as both the key and the label.
  const QList<ComposeRow> rows = rankedRows(json::find(answer, "rows"), {"key", "state"}, {"name", "state"}, QStringLiteral("state"));
  return itemRead(r, basisOr(basisLine, QStringLiteral("Taxable item value by the buyer's state")), dataStateOf(answer),
                  money(h, "value"), QStringLiteral("sales.items.by_state"), QStringLiteral("Sales by state"), rows,
                  QStringLiteral("Sales by state are not available for this period"));
}

// Gives a single figure with no rows. The reply's rows are read just to prove that they belong to
// the item asked about, and an empty list passes that test.
ComposeRead composeReadFromItemsAverageRate(const ComposeRequest& r, const Json& answer,
                                            const std::optional<QString>& basisLine) {
  const ComposeEntity& item = entity(r, QStringLiteral("item"));
  checkCatalogueEcho(r, json::find(answer, "selections"), Json{{"item_key", json::toStd(item->guid)}});
  requireMeasure(answer, "rate", "not a rate answer");
  const Json& h = hero(answer, "rate");
  const Json* rows = json::find(answer, "rows");
  if (!rows || !rows->is_array()) refuse("no item row");
  for (const Json& row : *rows)
    if (!row.is_object() || json::string(row, "item_key") != item->guid) refuse("reply is for a different item");
  const std::optional<double> rate = money(h, "value");
  const std::optional<QString> unit = text(h, "unit");
  const QString basis = basisOr(basisLine, QStringLiteral("Net taxable item value divided by signed recorded Actual Quantity"));
  const QString state = dataStateOf(answer);
  const QString id = QStringLiteral("sales.items.average_selling_rate");
  if (state == QLatin1String("ready") || state == QLatin1String("partial")) {
    // A rate means nothing without its unit, so both are required, even for a partial answer. The
    // unit then goes into the label, as in "Average selling rate per kg".
    if (!rate || !unit) refuse("a rate with no figure or unit");
    ComposeReadFields f = composeReadFields(r, id, QStringLiteral("Average selling rate per ") + *unit, basis);
    f.state = state == QLatin1String("ready") ? ComposeState::ready : ComposeState::partial;
    f.figure = rate;
    return ComposeRead(std::move(f));
  }
  // A zero state is reported as unavailable, not as a figure of 0, because with no sales there is
  // no rate to state. A rate sent alongside either word is a contradiction and is refused.
  if (state == QLatin1String("zero") || state == QLatin1String("unavailable")) {
    if (rate) refuse("a rate stated beside \"no answer\"");
    // Known reason codes become sentences for the reader; an unknown or absent code keeps the
    // general sentence and doesn't fail.
    const QString missing = json::string(h, "missing_reason").value_or(QString());
    QString reason = QStringLiteral("The average selling rate is not available for this period");
    if (missing == QLatin1String("no_sales_in_period")) reason = QStringLiteral("This item had no sales in this period");
    else if (missing == QLatin1String("mixed_recorded_units") || missing == QLatin1String("select_one_unit"))
      reason = QStringLiteral("This item was sold in more than one unit, so it has no single rate");
    else if (missing == QLatin1String("quantity_not_recorded_or_zero"))
      reason = QStringLiteral("The quantity sold was not recorded, so no rate can be worked out");
    return composeUnavailable(r, id, QStringLiteral("Average selling rate"), basis, reason);
  }
  // Unlike itemRead, an unknown or missing state is refused here and not turned into an
  // unavailable read. Since refuse doesn't return, no return statement follows.
  refuse("unknown answer state");
}

namespace {

// Shared by the item section and the Sales ledger section; rowKind is both the noun in the error
// texts and the kind the rows must declare.
ComposeRead contributionSection(const ComposeRequest& r, const Json& section, const char* sectionId, const QString& rowKind,
                                const QString& id, const QString& label, const QString& defaultBasis) {
  const QString basis = text(section, "basis").value_or(defaultBasis);
  // A section with another id is taken to mean there is nothing of this kind for the period, so it
  // gives an unavailable read and not an error.
  if (json::string(section, "id") != QLatin1String(sectionId))
    return composeUnavailable(r, id, label, basis, QStringLiteral("No item sales are recorded for this period"));
  const std::optional<double> total = money(section, "total");
  const QString state = json::string(section, "state").value_or(QString());
  if (state == QLatin1String("no_activity")) {
    const Json* rows = json::find(section, "rows");
    // The section claims no activity, so rows or a total other than zero would contradict it and
    // are refused.
    if (!rows || !rows->is_array() || !rows->empty()) refuse("empty section lists rows");
    if (!total || !composeIsZero(*total)) refuse("empty section states a total");
    ComposeReadFields f = composeReadFields(r, id, label, basis);
    f.state = ComposeState::zero;
    f.figure = 0.0;
    return ComposeRead(std::move(f));
  }
  if (state != QLatin1String("available"))
    return composeUnavailable(r, id, label, basis, label + QStringLiteral(" is not available for this period"));
  RankedOptions o;
  o.valueField = "amount";
  const QList<ComposeRow> rows = rankedRows(json::find(section, "rows"), {"key"}, {"label"}, rowKind, o);
  // Safe to dereference without a check, because rankedRows has already refused a rows value that
  // is missing, is not a list or holds something other than objects.
  for (const Json& row : *json::find(section, "rows"))
    if (json::string(row, "kind") != rowKind) refuse("row belongs to another section");
  if (!total) return composeUnavailable(r, id, label, basis, label + QStringLiteral(" has no total for this period"));
  ComposeReadFields f = composeReadFields(r, id, label, basis);
  f.rows = rows;
  // Only a stated false proves the list is complete. An absent has_more is an empty optional,
  // which doesn't equal false, so it is handled like true: the rows are kept as partial and the
  // total is left off.
  if (json::boolean(section, "has_more") == false) {
    f.state = ComposeState::ready;
    f.figure = total;
  } else {
    f.state = ComposeState::partial;
  }
  return ComposeRead(std::move(f));
}

// Checks the envelope that both dashboard readers share. The echo sits under "selection" here, in
// the singular, where other replies use "selections". The reference returned points into the
// reply.
const Json& contributionOf(const ComposeRequest& r, const Json& reply) {
  if (json::string(reply, "page_id") != QLatin1String("sales.dashboard.contribution")) refuse("not a sales contribution");
  checkWindowEcho(r, json::find(reply, "selection"));
  const Json* c = json::find(reply, "contribution");
  if (!c || !c->is_object()) refuse("no contribution");
  return *c;
}

}  // namespace

ComposeRead composeReadFromSalesDashboardItems(const ComposeRequest& r, const Json& reply) {
  const Json& c = contributionOf(r, reply);
  const Json* tabs = json::find(c, "tabs");
  if (!tabs || !tabs->is_array()) refuse("no contribution tabs");
  const Json* tab = nullptr;
  for (const Json& t : *tabs)
    if (t.is_object() && json::string(t, "id") == QLatin1String("items_ledgers")) tab = &t;
  const Json* sections = tab ? json::find(*tab, "sections") : nullptr;
  if (!sections || !sections->is_array()) refuse("no items section");
  // The tab holds the item section beside the Sales ledger one.
  const Json* items = nullptr;
  for (const Json& section : *sections) {
    if (!section.is_object()) refuse("items section unreadable");
    // Found by id and not by position, since another section may stand beside it in either order.
    if (json::string(section, "id") == QLatin1String("item")) {
      if (items) refuse("no items section");  // two: which one is meant is unknown
      items = &section;
    }
  }
  // A lone section is passed on whatever its id; contributionSection then checks the id and turns
  // a mismatch into the unavailable read. With several sections and none called "item", the reply
  // is refused below.
  if (!items && sections->size() == 1) items = &(*sections)[0];
  if (!items) refuse("no items section");
  return contributionSection(r, *items, "item", QStringLiteral("item"), QStringLiteral("sales.dashboard.items"),
                             QStringLiteral("Sales by item"), QStringLiteral("Recorded item value before invoice GST"));
}

ComposeRead composeReadFromSalesDashboardLedgers(const ComposeRequest& r, const Json& reply) {
  const Json& c = contributionOf(r, reply);
  const Json* tab = json::find(c, "ledger_tab");
  if (!tab || !tab->is_object() || json::string(*tab, "id") != QLatin1String("sales_ledgers")) refuse("no Sales ledger tab");
  const Json* sections = json::find(*tab, "sections");
  // Exactly one section is expected here, so it can be taken by position; its id is still checked
  // by contributionSection.
  if (!sections || !sections->is_array() || sections->size() != 1) refuse("no Sales ledger section");
  if (!(*sections)[0].is_object()) refuse("ledger section unreadable");
  return contributionSection(r, (*sections)[0], "sales_ledger", QStringLiteral("sales_ledger"),
                             QStringLiteral("sales.dashboard.ledgers"), QStringLiteral("Sales without item lines, by Sales ledger"),
                             QStringLiteral("Sales before GST from vouchers with no recorded item lines"));
}

// Joins pages into one reply shaped like the first, with the rows of all pages in order. The pages
// are taken by value because their rows are moved out, not copied. They must be in the order they
// were fetched, as the last one decides next_offset.
Json composeMergeCustomerDirectoryPages(std::vector<Json> pages) {
  if (pages.empty()) refuse("no directory page");
  const Json& first = pages.front();
  Json rows = Json::array();
  for (Json& page : pages) {
    // These must agree on each page, presence included: a key on one page and missing from the
    // other is refused. Books that change between two calls can show up here as a different
    // match_count.
    for (const char* key : {"question_id", "measure", "direction", "match_count"}) {
      const Json* a = json::find(first, key);
      const Json* b = json::find(page, key);
      if ((a == nullptr) != (b == nullptr) || (a && !json::equals(*a, *b))) refuse("directory pages do not belong together");
    }
    const Json* sa = json::find(first, "selections");
    const Json* sb = json::find(page, "selections");
    // Written out in full, entry order included.
    if (sa && sa->is_object() && (!sb || sa->dump() != sb->dump())) refuse("directory pages do not belong together");
    // contains is asked first because operator[] on a writable object would add a null "rows"
    // where there was none.
    Json* pageRows = page.is_object() && page.contains("rows") ? &page["rows"] : nullptr;
    if (!pageRows || !pageRows->is_array()) refuse("directory page has no rows");
    for (Json& row : *pageRows) rows.push_back(std::move(row));
  }
  const Json* next = json::find(pages.back(), "next_offset");
  const Json* count = json::find(first, "match_count");
  // With no next_offset the rows must equal the count: 100, 100 and 50 rows need a match_count of
  // 250. With more to come, fewer rows than the count are fine, but more rows than the count are
  // refused in either case.
  if (!count || !count->is_number_integer() || count->get<std::int64_t>() < std::int64_t(rows.size()) ||
      (isNullOrAbsent(next) && count->get<std::int64_t>() != std::int64_t(rows.size())))
    refuse("directory rows do not add up to its count");
  // Moving the first page empties what first refers to, so the checks that use first and count
  // have to stay above this line.
  Json merged = std::move(pages.front());
  merged["rows"] = std::move(rows);
  // The first page's own next_offset must not survive: a leftover 100 would make the reader call a
  // complete list partial. It is removed, or replaced with the last page's value when fetching
  // stopped early.
  if (isNullOrAbsent(next))
    merged.erase("next_offset");
  else
    merged["next_offset"] = *next;
  return merged;
}

// Reads the merged directory into a customer list with no headline figure. id and measure must
// match what the reply says about itself, and namesComparison adds the compared period to the
// basis line.
ComposeRead composeReadFromCustomerSalesDirectory(const ComposeRequest& r, const Json& merged, const QString& measure,
                                                  const QString& label, const QString& id, bool namesComparison) {
  if (json::string(merged, "question_id") != id || json::string(merged, "measure") != measure) refuse("not this customer question");
  const Json* selections = json::find(merged, "selections");
  checkWindowEcho(r, selections);
  // The word "directory" stands where a customer's guid would be, and so marks a reply for the
  // whole list.
  if (json::string(*selections, "ledger_guid") != QLatin1String("directory")) refuse("reply is for one customer, not the list");
  QString basis = text(merged, "basis_label").value_or(QStringLiteral("Sales excluding GST · net of credit notes"));
  if (namesComparison)
    if (const auto c = text(merged, "comparison_label")) basis += QStringLiteral(" · against ") + *c;
  if (json::string(merged, "state") != QLatin1String("available"))
    return composeUnavailable(r, id, label, basis, label + QStringLiteral(" is not available for this period"));
  const Json* rows = json::find(merged, "rows");
  if (!rows || !rows->is_array()) refuse("no customer rows");
  QList<ComposeRow> out;
  out.reserve(qsizetype(rows->size()));
  QSet<QString> seen;
  seen.reserve(qsizetype(rows->size()));
  // Converted once ahead of the loop, so the rows can be compared in the reply's own encoding.
  const std::string measureText = json::toStd(measure);
  qint64 leftOut = 0;
  std::optional<QString> reason;
  for (const Json& row : *rows) {
    if (!row.is_object()) refuse("customer row unreadable");
    const std::optional<QString> key = text(row, "ledger_guid");
    if (!key) refuse("customer row has no key");
    if (seen.contains(*key)) refuse("customer row repeated");
    seen.insert(*key);
    const Json* metric = json::find(row, "metric");
    if (metric && metric->is_object()) {
      // Compared as the reply's own text: this runs once per customer of every page.
      const Json* mk = json::find(*metric, "key");
      const Json* mu = json::find(*metric, "unit");
      if (!mk || !mk->is_string() || mk->get_ref<const std::string&>() != measureText || !mu || !mu->is_string() ||
          mu->get_ref<const std::string&>() != "INR")
        refuse("customer figure is not in rupees");
    }
    // A customer without a rank_value is counted and left out, not refused. The first reason found
    // is kept for the case where nobody has a figure.
    if (!json::find(row, "rank_value")) {
      ++leftOut;
      if (!reason) reason = text(row, "rank_reason");
      continue;
    }
    const std::optional<double> figure = money(row, "rank_value");
    if (!figure) refuse("customer figure unreadable");
    const std::optional<double> metricValue =
        metric && metric->is_object() ? composeMoneyReader(json::find(*metric, "value")) : std::nullopt;
    // The figure is stated twice in a row and the two must agree within a hundredth, with 1e-9
    // added for rounding in doubles. A row with a rank_value but no readable metric value is
    // refused as well.
    if (!metricValue || std::abs(*metricValue - *figure) > 0.01 + 1e-9) refuse("customer figure disagrees with its metric");
    out.append(ComposeRow({*key, text(row, "customer").value_or(*key), figure}));
  }
  // Tells two empty cases apart: no customer rows at all, or customers present with none of them
  // having a figure.
  if (out.isEmpty())
    return composeUnavailable(r, id, label, basis,
                              leftOut == 0
                                  ? QStringLiteral("No customers are recorded for these books")
                                  : reason.value_or(QStringLiteral("No customer has a figure for this period")));
  ComposeReadFields f = composeReadFields(r, id, label, basis);
  // ready needs both: no further page, and nobody left out. Either one missing makes the list
  // partial.
  f.state = isNullOrAbsent(json::find(merged, "next_offset")) && leftOut == 0 ? ComposeState::ready : ComposeState::partial;
  if (leftOut > 0)
    f.basisLine += QStringLiteral(" · %1 customer%2 with no figure not listed").arg(leftOut).arg(leftOut == 1 ? QString() : QStringLiteral("s"));
  f.rows = std::move(out);
  return ComposeRead(std::move(f));
}

// Lists the months that lie fully inside the range: 20240415 to 20240630 gives 202405 and 202406,
// as April starts before the range does. An unreadable date or a reversed range gives an empty
// list.
QStringList composeWholeMonthsIn(const QString& fromYmd, const QString& toYmd) {
  const QDate from = QDate::fromString(fromYmd, QStringLiteral("yyyyMMdd"));
  const QDate to = QDate::fromString(toYmd, QStringLiteral("yyyyMMdd"));
  QStringList out;
  if (!from.isValid() || !to.isValid()) return out;
  // Starts from the first day of the opening month, so adding a month lands on a first day each
  // time; the test inside drops the opening month if the range begins after that day.
  for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) {
    const QDate last = m.addMonths(1).addDays(-1);
    if (m >= from && last <= to) out << m.toString(QStringLiteral("yyyyMM"));
  }
  return out;
}

// Builds a monthly series for one customer and adds the total itself. A figure is given only when
// the period is made of whole months and each of them is present; otherwise the months that are
// there are shown as partial.
ComposeRead composeReadFromCustomerMonthly(const ComposeRequest& r, const Json& reply) {
  const ComposeEntity& customer = entity(r, QStringLiteral("customer"));
  const QString id = QStringLiteral("S9"), label = QStringLiteral("Net sales by month");
  const QString fallback = QStringLiteral("Net sales excluding GST, month by month");
  const QString notAvailable = QStringLiteral("This customer's monthly sales are not available");
  if (json::string(reply, "page_id") != QLatin1String("customer.analysis")) refuse("not a customer analysis page");
  const Json* selections = json::find(reply, "selections");
  checkWindowEcho(r, selections);
  if (json::string(*selections, "ledger_guid") != customer->guid) refuse("reply is for a different customer");
  // Settled before reports is looked at, so an unavailable page needs no report to be accepted.
  if (json::string(reply, "state") != QLatin1String("available"))
    return composeUnavailable(r, id, label, fallback, notAvailable);
  const Json* reports = json::find(reply, "reports");
  if (!reports || !reports->is_array() || reports->size() != 1) refuse("the monthly report is missing");
  const Json& report = (*reports)[0];
  if (!report.is_object() || json::string(report, "id") != id) refuse("not the monthly sales report");
  QString basis = text(report, "basis_label").value_or(fallback);
  const QStringList months = composeWholeMonthsIn(r->from, r->to);
  const QDate from = QDate::fromString(r->from, QStringLiteral("yyyyMMdd"));
  const QDate to = QDate::fromString(r->to, QStringLiteral("yyyyMMdd"));
  // Whole means the period starts on a 1st and the day after its end is also a 1st. 20240401 to
  // 20240630 passes; 20240401 to 20240615 doesn't, as its last whole month is 202405.
  bool whole = from.isValid() && to.isValid() && from.day() == 1 && to.addDays(1).day() == 1 && !months.isEmpty() &&
               months.first() == r->from.left(6) && months.last() == r->to.left(6);
  const QString dataState = json::string(report, "data_state").value_or(QString());
  if (json::string(report, "state") != QLatin1String("available") ||
      (dataState != QLatin1String("ready") && dataState != QLatin1String("zero")))
    return composeUnavailable(r, id, label, basis, notAvailable);
  if (months.isEmpty())
    return composeUnavailable(r, id, label, basis, QStringLiteral("The period holds no whole calendar month"));
  if (dataState == QLatin1String("zero")) {
    // A zero is only given for whole months, to match the rule that a headline figure covers the
    // complete period.
    if (!whole)
      return composeUnavailable(r, id, label, basis, QStringLiteral("The period is not whole calendar months"));
    ComposeReadFields f = composeReadFields(r, id, label, basis);
    f.state = ComposeState::zero;
    f.figure = 0.0;
    return ComposeRead(std::move(f));
  }
  const Json* chart = json::find(report, "chart");
  const Json* points = chart ? json::find(*chart, "points") : nullptr;
  if (!points || !points->is_array()) refuse("no monthly points");
  // Keeps the amounts as decimals, so that the total isn't built up from values already rounded to
  // doubles.
  QHash<QString, std::pair<QString, LedgerMovementDecimal>> kept;
  QSet<QString> seen;
  // Each point is checked, even one outside the period; those are simply not picked up later, when
  // the months asked for are looked up.
  for (const Json& p : *points) {
    const std::optional<QString> key = p.is_object() ? text(p, "key") : std::nullopt;
    if (!key || !isMonthKey(*key)) refuse("a month with no key");
    if (seen.contains(*key)) refuse("month repeated");
    seen.insert(*key);
    if (json::string(p, "unit") != QLatin1String("INR")) refuse("monthly figure is not in rupees");
    const Json* value = json::find(p, "value");
    if (!composeMoneyReader(value)) refuse("a month with no figure");
    const std::optional<QString> pf = text(p, "from_date"), pt = text(p, "to_date");
    // Both dates must begin with the month key: for 202404, a from_date of 20240401 passes and a
    // to_date of 20240501 doesn't.
    if (!pf || !pt || !pf->startsWith(*key) || !pt->startsWith(*key)) refuse("month dates do not match the month");
    // An incomplete month is skipped, so the loop below counts it as missing if it was asked for.
    if (json::boolean(p, "complete_period") != true) continue;
    // Takes the amount's text as sent, not the double that composeMoneyReader returned; that call
    // only proved the value readable.
    const QString exact = value->is_string() ? json::toQString(value->get_ref<const std::string&>()).trimmed() : json::textForm(*value);
    kept.insert(*key, {text(p, "label").value_or(composeMonthLabel(*key)), LedgerMovementDecimal(exact)});
  }
  ComposeReadFields f = composeReadFields(r, id, label, basis);
  LedgerMovementDecimal total = LedgerMovementDecimal::zero();
  int missing = 0;
  // Goes by the months asked for and not by the points, which gives calendar order and shows up
  // the gaps.
  for (const QString& m : months) {
    const auto it = kept.constFind(m);
    if (it == kept.constEnd()) {
      ++missing;
      continue;
    }
    f.rows.append(ComposeRow({m, it->first, it->second.toDouble()}));
    total = total + it->second;
  }
  // A gap removes the headline figure, because a total over the remaining months would look like
  // one for the full period.
  if (missing > 0) whole = false;
  if (f.rows.isEmpty())
    return composeUnavailable(r, id, label, basis, QStringLiteral("The monthly figures do not reach this period"));
  if (whole) {
    f.state = ComposeState::ready;
    // Rounded to 2 places and turned into a double only here, after the adding is done.
    f.figure = total.rounded(2).toDouble();
  } else {
    f.state = ComposeState::partial;
    // With one of three months absent it reads "1 of 3 months not available". The note on
    // part-months is used only when nothing is missing, so the two don't appear together.
    f.basisLine += missing > 0 ? QStringLiteral(" · %1 of %2 months not available").arg(missing).arg(months.size())
                               : QStringLiteral(" · whole months only; part-months at the edges are not included");
  }
  return ComposeRead(std::move(f));
}

namespace {

// The route is held in a local, so it stays alive in the coroutine's frame until the reply is in.
QCoro::Task<Json> callOver(CallRoutePtr rpc, QString name, Json params) {
  const CallRoutePtr route = orCloud(std::move(rpc));
  co_return co_await route->call(std::move(name), std::move(params));
}

using ItemReader = ComposeRead (*)(const ComposeRequest&, const Json&, const std::optional<QString>&);

// One catalogue question: its presentation must be the one asked (when it names itself), its answer map
// goes to the item reader, and no answer is an unavailable read.
QCoro::Task<ComposeRead> readCatalogue(CallRoutePtr rpc, ComposeRequest r, QString questionId, QString label,
                                       ItemReader read, Json selections) {
  Json params = Json::object();
  params["questionId"] = json::fromQString(questionId);
  params["companyGuid"] = json::fromQString(r->companyGuid);
  params["fromDate"] = json::fromQString(r->from);
  params["toDate"] = json::fromQString(r->to);
  params["selections"] = std::move(selections);
  const Json reply = co_await callOver(rpc, QStringLiteral("getFinalQuestionAnswer"), std::move(params));
  const Json* question = json::find(reply, "question");
  std::optional<QString> basis;
  if (question && question->is_object()) {
    // A question that gives no id is accepted; one that names a different id is refused, since its
    // answer could have the same shape.
    if (const auto named = json::string(*question, "id"); named && *named != questionId) refuse("reply is for a different question");
    basis = json::string(*question, "basis_line");
  }
  const Json* answer = json::find(reply, "answer");
  // The item readers expect an object, so they are called only when there is one. The answer
  // points into reply, which this frame keeps until the reader has returned.
  if (answer && answer->is_object()) co_return read(r, *answer, basis);
  const QString reason = json::string(reply, "unavailable_reason").value_or(label + QStringLiteral(" is not available"));
  co_return composeUnavailable(r, questionId, label, basis.value_or(QString()), reason);
}

// This call takes camelCase keys, though contributionOf checks the echo under snake_case ones.
Json dashboardSelection(const ComposeRequest& r) {
  return Json{{"companyGuid", json::toStd(r->companyGuid)}, {"fromDate", json::toStd(r->from)}, {"toDate", json::toStd(r->to)}};
}

// flags is run at once and not stored, so the callers below may capture by reference in it. The
// read functions they assign outlive this call and capture by value instead.
ComposeAdapter adapter(const char* id, const char* label, std::function<void(ComposeAdapter&)> flags) {
  ComposeAdapter a;
  a.id = QString::fromLatin1(id);
  a.label = QString::fromUtf8(label);
  flags(a);
  return a;
}

}  // namespace

QList<ComposeAdapter> composeSalesAdapters(CallRoutePtr rpc) {
  // Wraps a catalogue question: the same id is sent as questionId and compared with the id in the
  // reply. An empty selections function means the question is not narrowed.
  auto catalogue = [rpc](const char* question, const char* label, ItemReader read,
                         std::function<Json(const ComposeRequest&)> selections) -> ComposeReadFn {
    const QString id = QString::fromLatin1(question), text = QString::fromUtf8(label);
    // The returned lambda is itself a coroutine, so rpc, id and the other captures stay in the
    // function object and not in the coroutine's frame. The adapter's read function therefore has
    // to live until the task it returned is finished; the same goes for the other coroutine
    // lambdas below.
    return [rpc, id, text, read, selections](ComposeRequest r) -> QCoro::Task<ComposeRead> {
      const Json sel = selections ? selections(r) : Json::object();  // a missing name fails before any call
      co_return co_await readCatalogue(rpc, r, id, text, read, sel);
    };
  };
  auto contribution = [rpc](ComposeRead (*read)(const ComposeRequest&, const Json&)) -> ComposeReadFn {
    return [rpc, read](ComposeRequest r) -> QCoro::Task<ComposeRead> {
      Json params = dashboardSelection(r);
      params["query"] = "";
      // If the books hold more rows than this limit, contributionSection relies on has_more to
      // mark the list as partial.
      params["limit"] = 5000;
      const Json reply = co_await callOver(rpc, QStringLiteral("getFinalSalesContribution"), std::move(params));
      co_return read(r, reply);
    };
  };
  auto directory = [rpc](const char* id, const char* label, const char* measure, bool names) -> ComposeReadFn {
    const QString qid = QString::fromLatin1(id), text = QString::fromUtf8(label), m = QString::fromLatin1(measure);
    return [rpc, qid, text, m, names](ComposeRequest r) -> QCoro::Task<ComposeRead> {
      std::vector<Json> pages;
      std::int64_t offset = 0;
      // Bounds the number of calls. At 100 rows a page this asks for up to 6,000 customers; if a
      // next_offset is still there after that, the merge keeps it and the read comes out partial.
      for (int page = 0; page < 60; ++page) {
        const Json params{{"company_guid", json::toStd(r->companyGuid)}, {"from_date", json::toStd(r->from)},
                          {"to_date", json::toStd(r->to)},           {"report_id", json::toStd(qid)},
                          {"measure", json::toStd(m)},               {"direction", "highest"},
                          {"search", ""},                            {"offset", offset},
                          {"limit", 100}};
        pages.push_back(co_await callOver(rpc, QStringLiteral("getFinalCustomerSalesDirectory"), params));
        const Json* next = json::find(pages.back(), "next_offset");
        if (isNullOrAbsent(next)) break;
        // The next offset must be larger than the current one. After offset 100, a next of 100
        // would fetch the same page again until the bound is reached, so it is refused.
        if (!next->is_number_integer() || next->get<std::int64_t>() <= offset) refuse("directory paging does not advance");
        offset = next->get<std::int64_t>();
      }
      co_return composeReadFromCustomerSalesDirectory(r, composeMergeCustomerDirectoryPages(std::move(pages)), m, text, qid, names);
    };
  };
  // Sends the same item_key that the by-state and average-rate readers require as an echo. entity
  // throws if no item was chosen.
  const auto itemKey = [](const ComposeRequest& r) { return Json{{"item_key", json::toStd(entity(r, QStringLiteral("item"))->guid)}}; };

  QList<ComposeAdapter> out;
  out << adapter("sales.dashboard.items", "Sales by item", [&](ComposeAdapter& a) {
    a.acrossPeriods = a.listsRows = true;
    a.lists = QStringLiteral("item");
    a.read = contribution(&composeReadFromSalesDashboardItems);
  });
  out << adapter("sales.dashboard.ledgers", "Sales without item lines, by Sales ledger", [&](ComposeAdapter& a) {
    a.acrossPeriods = a.listsRows = true;
    a.read = contribution(&composeReadFromSalesDashboardLedgers);
  });
  out << adapter("sales.items.top_by_value", "Sales by item", [&](ComposeAdapter& a) {
    a.listsRows = true;
    a.read = catalogue("sales.items.top_by_value", "Sales by item", &composeReadFromItemsTopByValue, {});
  });
  // Takes no selections, which agrees with the empty scope its reader checks against.
  out << adapter("sales.items.returns", "Returns by item", [&](ComposeAdapter& a) {
    a.acrossPeriods = a.listsRows = true;
    a.read = catalogue("sales.items.returns", "Returns by item", &composeReadFromItemsReturns, {});
  });
  out << adapter("sales.items.average_selling_rate", "Average selling rate", [&](ComposeAdapter& a) {
    a.acrossPeriods = true;
    a.nameKinds = {QStringLiteral("item")};
    a.read = catalogue("sales.items.average_selling_rate", "Average selling rate", &composeReadFromItemsAverageRate, itemKey);
  });
  out << adapter("sales.items.over_time", "Item sales by month", [&](ComposeAdapter& a) {
    a.listsRows = a.monthlySeries = true;
    a.read = catalogue("sales.items.over_time", "Item sales by month", &composeReadFromItemsOverTime,
                       [](const ComposeRequest&) { return Json{{"grain", "month"}}; });
  });
  out << adapter("sales.items.by_state", "Sales by state", [&](ComposeAdapter& a) {
    a.acrossPeriods = a.listsRows = true;
    a.nameKinds = {QStringLiteral("item")};
    a.read = catalogue("sales.items.by_state", "Sales by state", &composeReadFromItemsByState, itemKey);
  });
  out << adapter("sales.items.top_for_customer", "Sales to this customer by item", [&](ComposeAdapter& a) {
    a.listsRows = true;
    a.nameKinds = {QStringLiteral("customer")};
    a.read = catalogue("sales.items.top_for_customer", "Sales to this customer by item", &composeReadFromItemsTopForCustomer,
                       [](const ComposeRequest& r) {
                         // Must build the same text as the scope in
                         // composeReadFromItemsTopForCustomer, prefix included.
                         return Json{{"counterparty_key",
                                      json::toStd(QStringLiteral("customer:") + entity(r, QStringLiteral("customer"))->guid)}};
                       });
  });
  out << adapter("S1", "Sales change by customer", [&](ComposeAdapter& a) {
    a.listsRows = true;
    // The last argument adds the comparison label to the basis line. S1 and S8 set it because they
    // measure a change; S6 doesn't.
    a.read = directory("S1", "Sales change by customer", "change", true);
  });
  out << adapter("S6", "Credit-note effect by customer", [&](ComposeAdapter& a) {
    a.acrossPeriods = a.listsRows = true;
    a.lists = QStringLiteral("customer");
    a.read = directory("S6", "Credit-note effect by customer", "credit_note_effect", false);
  });
  out << adapter("S8", "Customer contribution to the sales change", [&](ComposeAdapter& a) {
    a.listsRows = true;
    a.read = directory("S8", "Customer contribution to the sales change", "customer_change", true);
  });
  out << adapter("S9", "Net sales by month", [&](ComposeAdapter& a) {
    a.listsRows = a.monthlySeries = true;
    a.nameKinds = {QStringLiteral("customer")};
    a.read = [rpc](ComposeRequest r) -> QCoro::Task<ComposeRead> {
      // The reference points into r, which this coroutine owns by value, so it is not tied to the
      // caller's request.
      const ComposeEntity& customer = entity(r, QStringLiteral("customer"));
      const Json params{{"company_guid", json::toStd(r->companyGuid)}, {"ledger_guid", json::toStd(customer->guid)},
                        {"from_date", json::toStd(r->from)},        {"to_date", json::toStd(r->to)},
                        {"report_id", "S9"}};
      const Json reply = co_await callOver(rpc, QStringLiteral("getFinalCustomerAnalysisReportPage"), params);
      co_return composeReadFromCustomerMonthly(r, reply);
    };
  });
  return out;
}

}  // namespace compose
