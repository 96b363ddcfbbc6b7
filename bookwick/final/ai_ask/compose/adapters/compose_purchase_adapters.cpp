/*
 * Turns each entry of the ask table into an adapter, and each run of an adapter into one finished
 * read. The adapter's read starts composeReadPurchase, which settles the chosen name, gathers the
 * pages and hands them to composeReadFromPurchasePages, a step that fetches nothing. That reader
 * works in a fixed order: echoes, state, agreement between pages, headline, rows, item note, and
 * only then the outcome. A mismatched or unreadable reply throws, while a readable one that says
 * it has no answer becomes an unavailable read with a reason. The only state shared between reads
 * is constant tables.
 */
#include "final/ai_ask/compose/adapters/compose_purchase_adapters.h"

#include "ai_ask/compose/compose_period.h"
#include "core/reply_check.h"
#include "final/ai_ask/compose/adapters/compose_readers.h"
#include "final/purchase/purchase_question_api.h"
#include "kits/report/onb_fmt.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

// Being noreturn, it lets callers dereference the optional or pointer they have just tested, with
// no return of their own.
[[noreturn]] void purchaseRefuse(const char* reason) { throw FormatError(QString::fromUtf8(reason)); }

// This and purchaseAt both pass null through, so nested lookups need no checks between steps: a
// missing or non-map parent ends as a null value, which purchaseEchoes and purchaseIsTrue then
// count as false.
const Json* purchaseMapOf(const Json* v) { return v && v->is_object() ? v : nullptr; }
const Json* purchaseAt(const Json* map, const char* key) { return map ? json::find(*map, key) : nullptr; }
bool present(const Json* v) { return v && !v->is_null(); }
bool purchaseIsTrue(const Json* v) { return v && v->is_boolean() && v->get<bool>(); }
bool purchaseEchoes(const Json* v, const QString& want) { return v && json::textIs(*v, want); }
// The same value on both pages, a missing one matching only a missing one.
bool same(const Json* a, const Json* b) { return (!a && !b) || (a && b && *a == *b); }

// Monthly rows are keyed by six digits, such as 202404; a key like 2024-04 is refused by
// answerRows.
bool isMonth(const QString& key) {
  static const QRegularExpression six(QStringLiteral("^\\d{6}$"));
  return six.match(key).hasMatch();
}

// An amount that is there must read; a missing or null one is none.
std::optional<double> amountOrFail(const Json* v, const char* failure) {
  if (!present(v)) return std::nullopt;
  const std::optional<double> d = composeMoneyReader(v);
  if (!d) purchaseRefuse(failure);
  return d;
}

const QString kPurchaseDefaultBasis = QStringLiteral("Purchase Accounts before GST");

// The chosen supplier's or item's GUID when the ask needs that kind; nothing when it does not.
std::optional<QString> chosen(const ComposeRequest& r, const ComposePurchaseAsk& ask, const QString& kind) {
  // An ask names one kind or none, so at most one of the two calls in composeReadPurchase yields a
  // GUID. A blank GUID counts as no choice. One with text goes out untrimmed, and checkEcho later
  // holds the reply to that same text.
  if (!ask.needs || kind != QLatin1String(ask.needs)) return std::nullopt;
  const auto it = r->names.constFind(kind);
  if (it != r->names.constEnd() && (*it)->key == kind && !(*it)->guid.trimmed().isEmpty()) return (*it)->guid;
  throw ArgumentError(QStringLiteral("this question needs one chosen ") + kind);
}

// Ties a page to the request by question, company, both dates and scope. It runs on every page
// before any figure is read, so a reply to another selection cannot lend its amounts to this read.
void checkEcho(const ComposeRequest& r, const ComposePurchaseAsk& ask, const Json& page) {
  const Json* sel = purchaseMapOf(json::find(page, "selection"));
  if (!sel || !purchaseEchoes(json::find(page, "question_id"), QString::fromLatin1(ask.id)) ||
      !purchaseEchoes(purchaseAt(sel, "company_guid"), r->companyGuid) || !purchaseEchoes(purchaseAt(sel, "from_date"), r->from) ||
      !purchaseEchoes(purchaseAt(sel, "to_date"), r->to))
    purchaseRefuse("reply is for a different selection");
  for (const char* kind : {"ledger", "item"}) {
    const Json* echoed = purchaseAt(sel, std::string_view(kind) == "ledger" ? "supplier_guid" : "item_guid");
    const bool needed = ask.needs && std::string_view(ask.needs) == kind;
    if (needed) {
      // Looked up again because the page reader can be called without composeReadPurchase; a
      // missing name is a FormatError here, not the ArgumentError that chosen throws.
      const auto it = r->names.constFind(QString::fromLatin1(kind));
      if (it == r->names.constEnd() || !purchaseEchoes(echoed, (*it)->guid)) purchaseRefuse("reply is for a different scope");
    } else if (present(echoed)) {
      purchaseRefuse("reply is for a different scope");
    }
  }
}

ComposeRead finish(ComposeReadFields f, ComposeState state, std::optional<double> figure, QList<ComposeRow> rows,
                   QStringList notes) {
  f.state = state;
  f.figure = figure;
  f.rows = std::move(rows);
  f.notes = std::move(notes);
  return ComposeRead(std::move(f));
}

ComposeRead purchaseUnavailable(ComposeReadFields f, const QString& reason, QStringList notes = {}) {
  f.state = ComposeState::unavailable;
  f.unavailableReason = reason;
  f.notes = std::move(notes);
  return ComposeRead(std::move(f));
}

// Rows for the overview ask, taken from the split instead of the reply's row list. A component
// without a kind is accepted as money, but any kind other than "money" is refused. A null value
// keeps its row with no figure, and a missing label falls back to the key.
QList<ComposeRow> componentRows(const Json& first) {
  const Json* list = json::find(first, "voucher_components");
  if (!list || !list->is_array()) purchaseRefuse("no Purchase split");
  QList<ComposeRow> out;
  QSet<QString> keys;
  for (const Json& c : *list) {
    const std::optional<QString> key = c.is_object() ? composeTextReader(json::find(c, "key")) : std::nullopt;
    if (!key || keys.contains(*key)) purchaseRefuse("Purchase split unreadable");
    keys.insert(*key);
    const Json* kind = json::find(c, "kind");
    if (present(kind) && !purchaseEchoes(kind, QStringLiteral("money"))) purchaseRefuse("Purchase split is not rupees");
    const std::optional<double> value = amountOrFail(json::find(c, "value"), "Purchase split figure unreadable");
    out.append(ComposeRow({*key, composeTextReader(json::find(c, "label")).value_or(*key), value}));
  }
  return out;
}

// The key set spans all pages, so a row delivered at the end of one page and again at the start of
// the next is refused, not listed twice. Page order and row order are kept. As in componentRows, a
// missing or null value leaves the row without a figure, while text that is no amount throws.
QList<ComposeRow> answerRows(const std::vector<Json>& pages, bool monthly) {
  QList<ComposeRow> out;
  QSet<QString> keys;
  for (const Json& page : pages) {
    const Json* list = json::find(page, "rows");
    if (!list || !list->is_array()) purchaseRefuse("no Purchase rows");
    for (const Json& row : *list) {
      if (!row.is_object()) purchaseRefuse("Purchase row unreadable");
      const std::optional<QString> key = composeTextReader(json::find(row, "key"));
      if (!key) purchaseRefuse("Purchase row has no key");
      if (monthly && !isMonth(*key)) purchaseRefuse("Purchase month row has no month");
      if (keys.contains(*key)) purchaseRefuse("Purchase row repeated");
      keys.insert(*key);
      const Json* kind = json::find(row, "kind");
      if (present(kind) && !purchaseEchoes(kind, QStringLiteral("money"))) purchaseRefuse("Purchase row is not rupees");
      const std::optional<double> value = amountOrFail(json::find(row, "value"), "Purchase row figure unreadable");
      out.append(ComposeRow({*key, composeTextReader(json::find(row, "label")).value_or(*key), value}));
    }
  }
  return out;
}

}  // namespace

// Entries are positional: the two flags before the id are itemLevel and reducesPurchases, the two
// after the label are listsRows and monthly. The id is both sent as the question and compared with
// the echo, so changing one here changes both. supplier_total is the one ask without rows, so it
// reads a single page and gives a headline only.
const std::vector<ComposePurchaseAsk>& composePurchaseAsks() {
  using R = ComposePurchaseRows;
  static const std::vector<ComposePurchaseAsk> asks{
      {R::components, false, false, "purchase.overview", "Net purchases", true, false, nullptr},
      {R::answer, false, false, "purchase.suppliers", "Purchases by supplier", true, false, nullptr},
      {R::answer, false, false, "purchase.ledgers", "Purchases by Purchase ledger", true, false, nullptr},
      {R::answer, false, false, "purchase.trend", "Net purchases by month", true, true, nullptr},
      {R::answer, false, true, "purchase.returns", "Purchase Debit Notes by supplier (reduce purchases)", true, false, nullptr},
      {R::answer, true, false, "purchase.items.value", "Recorded item value (bills with item lines)", true, false, nullptr},
      {R::answer, true, true, "purchase.items.returns", "Purchase Debit Notes by item (reduce purchases)", true, false, nullptr},
      {R::answer, false, false, "purchase.supplier_total", "Purchases from this supplier", false, false, "ledger"},
      {R::answer, false, false, "purchase.supplier_trend", "Purchases from this supplier by month", true, true, "ledger"},
      {R::answer, true, false, "purchase.items.supplier_items", "Items bought from this supplier", true, false, "ledger"},
      {R::answer, false, false, "purchase.items.suppliers", "Suppliers of this item", true, false, "item"},
  };
  return asks;
}

// The overview, the Purchase ledger list, both trends and the supplier total have no entry, so
// their adapters get no row kind. A new ask whose rows are suppliers or items needs a line here as
// well as in the ask table.
std::optional<QString> composePurchaseRowKind(const QString& id) {
  static const QMap<QString, QString> kinds{
      {QStringLiteral("purchase.suppliers"), QStringLiteral("ledger")},
      {QStringLiteral("purchase.returns"), QStringLiteral("ledger")},
      {QStringLiteral("purchase.items.suppliers"), QStringLiteral("ledger")},
      {QStringLiteral("purchase.items.value"), QStringLiteral("item")},
      {QStringLiteral("purchase.items.returns"), QStringLiteral("item")},
      {QStringLiteral("purchase.items.supplier_items"), QStringLiteral("item")},
  };
  const auto it = kinds.constFind(id);
  return it == kinds.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

ComposeRead composeReadFromPurchasePages(const ComposeRequest& r, const ComposePurchaseAsk& ask,
                                         const std::vector<Json>& pages) {
  if (pages.empty()) purchaseRefuse("no Purchase reply");
  for (const Json& page : pages) checkEcho(r, ask, page);
  const Json& first = pages.front();

  ComposeReadFields f;
  f.id = QString::fromLatin1(ask.id);
  f.label = QString::fromUtf8(ask.label);
  f.from = r->from;
  f.to = r->to;
  // The first page's own basis wins, then the question's basis_line, then the fixed default, so
  // the line is never blank.
  f.basisLine = composeTextReader(json::find(first, "basis"))
                    .value_or(composeTextReader(purchaseAt(purchaseMapOf(json::find(first, "question")), "basis_line")).value_or(kPurchaseDefaultBasis));
  f.booksEndYmd = composeTextReader(purchaseAt(purchaseMapOf(json::find(first, "coverage")), "books_end_ymd"));

  // A missing or blank state compares equal to none of these names and falls through to the
  // refusal below.
  const std::optional<QString> state = composeTextReader(json::find(first, "state"));
  if (state == QLatin1String("unavailable"))
    return purchaseUnavailable(std::move(f), QStringLiteral("Purchases are not available for this period"));
  if (state && state->startsWith(QLatin1String("needs_")))
    return purchaseUnavailable(std::move(f), QStringLiteral("Purchases could not be read for this choice"));
  const bool available = state == QLatin1String("available") || state == QLatin1String("available_with_gap");
  const bool empty = state == QLatin1String("no_activity") || state == QLatin1String("empty");
  if (!available && !empty) purchaseRefuse("Purchase answer has no usable state");

  const Json* hero = purchaseMapOf(json::find(first, "hero"));
  if (!hero || !purchaseEchoes(purchaseAt(hero, "kind"), QStringLiteral("money"))) purchaseRefuse("not a rupee Purchase answer");
  // Values are compared as raw JSON, before parsing: 100 and "100" disagree. Pages with different
  // list revisions are refused because joining them could drop or repeat rows.
  for (std::size_t i = 1; i < pages.size(); ++i) {
    const Json* otherHero = purchaseMapOf(json::find(pages[i], "hero"));
    if (!same(json::find(pages[i], "state"), json::find(first, "state")) || !otherHero ||
        !same(purchaseAt(otherHero, "value"), purchaseAt(hero, "value")) ||
        !same(json::find(pages[i], "list_revision"), json::find(first, "list_revision")))
      purchaseRefuse("Purchase pages disagree");
  }
  const std::optional<double> headline = amountOrFail(purchaseAt(hero, "value"), "Purchase headline is not a figure");

  QList<ComposeRow> rows;
  // Rows are read for empty answers too, so an ask that lists rows still needs its array present,
  // even if it holds nothing.
  if (ask.listsRows)
    rows = ask.rows == ComposePurchaseRows::components ? componentRows(first) : answerRows(pages, ask.monthly);

  QStringList notes;
  std::optional<double> bridge;
  if (ask.itemLevel) {
    // Item lists cover only bills with item lines; this is the amount left outside them. It is
    // read leniently: an unreadable value counts as none and adds no note. A value of -500 is
    // worded as 500 with "(minus)" after it, and anything under 0.01 in size is ignored.
    bridge = composeMoneyReader(purchaseAt(purchaseMapOf(json::find(first, "item_bridge")), "purchase_without_items"));
    if (bridge && !composeIsZero(*bridge))
      notes << composeFriendlyRange(r->from, r->to) + QStringLiteral(": ") + OnbFmt::money(std::fabs(*bridge)) +
                   (*bridge < 0 ? QStringLiteral(" (minus)") : QString()) +
                   QStringLiteral(" of purchases is on bills with no item lines and is not in this item list.");
  }
  const bool bridged = bridge && !composeIsZero(*bridge);
  // Must come before the zero outcome: purchases exist here, just not by item, so reporting zero
  // would be wrong.
  if (empty && bridged)
    return purchaseUnavailable(std::move(f),
                       QStringLiteral("every purchase in this period is on bills with no item lines, so there is "
                                      "nothing to list item by item"),
                       std::move(notes));
  if (available) {
    if (state == QLatin1String("available") && !headline) purchaseRefuse("Purchase answer has no headline");
    // Only the last page tells whether rows are left. If the twentieth page of 500 still says
    // has_more, 10,000 rows have been requested and the read is partial. An answer with a gap is
    // partial too, and may lack a headline, which a plain available one may not.
    const bool more = ask.listsRows && purchaseIsTrue(json::find(pages.back(), "has_more"));
    const ComposeState s = state == QLatin1String("available_with_gap") || more ? ComposeState::partial : ComposeState::ready;
    return finish(std::move(f), s, headline, std::move(rows), std::move(notes));
  }
  // An empty state may carry no headline or one under 0.01, and the figure is then set to exactly
  // 0.0. A headline of 250 contradicts the state and is refused.
  if (headline && !composeIsZero(*headline)) purchaseRefuse("an empty Purchase answer states a total");
  return finish(std::move(f), ComposeState::zero, 0.0, std::move(rows), std::move(notes));
}

QCoro::Task<ComposeRead> composeReadPurchase(PurchaseQuestionApi api, ComposeRequest r, ComposePurchaseAsk ask) {
  // Both choices before any request: a missing one fails with nothing sent.
  const std::optional<QString> supplier = chosen(r, ask, QStringLiteral("ledger"));
  const std::optional<QString> item = chosen(r, ask, QStringLiteral("item"));
  PurchaseQuestionScope scope;
  scope.questionId = QString::fromLatin1(ask.id);
  scope.companyGuid = r->companyGuid;
  scope.fromDate = r->from;
  scope.toDate = r->to;
  scope.supplierGuid = supplier;
  scope.itemGuid = item;
  std::vector<Json> pages;
  qint64 offset = 0;
  for (int page = 0; page < 20; ++page) {
    pages.push_back(co_await api.load(scope, false, 500, offset));
    const Json& got = pages.back();
    // The page is already stored when the loop stops, so an unavailable reply still reaches the
    // reader, which turns its state into a reason or a refusal.
    if (!ask.listsRows || !purchaseAvailable(&got) || !purchaseIsTrue(json::find(got, "has_more"))) break;
    // The next offset must be strictly larger: after a page at offset 500, another 500 would fetch
    // the same rows again until the page limit.
    const std::optional<qint64> next = json::integer(got, "next_offset");
    if (!next || *next <= offset) purchaseRefuse("Purchase paging did not advance");
    offset = *next;
  }
  co_return composeReadFromPurchasePages(r, ask, pages);
}

QList<ComposeAdapter> composePurchaseAdapters(CallRoutePtr rpc) {
  const PurchaseQuestionApi api(std::move(rpc));
  QList<ComposeAdapter> out;
  for (const ComposePurchaseAsk& ask : composePurchaseAsks()) {
    ComposeAdapter a;
    a.id = QString::fromLatin1(ask.id);
    a.label = QString::fromUtf8(ask.label);
    // Not a coroutine itself: the read's frame holds its own copies of the client and the ask.
    a.read = [api, ask](ComposeRequest r) { return composeReadPurchase(api, std::move(r), ask); };
    a.acrossPeriods = true;
    a.listsRows = ask.listsRows;
    a.monthlySeries = ask.monthly;
    a.magnitude = ask.reducesPurchases;
    a.lists = composePurchaseRowKind(a.id);
    if (ask.needs) a.nameKinds = {QString::fromLatin1(ask.needs)};
    out << a;
  }
  return out;
}

}  // namespace compose
