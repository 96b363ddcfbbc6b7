/*
 * Declares the ratios that may be asked for and indexes the adapters by id. A ratio can have up to
 * three pairs of ids, one for each scope, and a pair counts only when both its ids are present.
 * ComposeRegistry takes over the adapter list in its constructor, refusing duplicate ids; its id
 * lists then follow the adapters' order, and its ratios are worked out from those ids on each
 * call. Notes about comparing two measures are stored under a key that ignores the order of the
 * two ids.
 */
#include "ai_ask/compose/compose_registry.h"

#include <stdexcept>

namespace compose {

namespace {

// Attached by the ComposeRegistry constructor to the three pairs that set sales against receipts.
const QString kPairNote = QStringLiteral(
    "Sales here are before GST and after credit notes; receipts are money actually received, GST included. The "
    "gap between them is not what is outstanding \u2014 ask for what customers owe for that.");

// Shared by the two ratios that divide a balance on one date by the sales of a whole period.
const QString kBalanceNote = QStringLiteral(
    "The first figure is a balance as on the last date; sales are for the whole period. This compares their "
    "size; it is not a payment rate.");

// Each entry gives its pairs in the order one named customer, customer by customer, whole company,
// with the top id before the bottom one. std::nullopt marks a scope the ratio does not offer;
// overdue_pct_of_sales, for example, exists only for one named customer.
QList<ComposeRatio> makeDeclared() {
  const QString customers = QStringLiteral("sales.dashboard.customers");
  const QString netSales = QStringLiteral("customer.net_sales");
  return {
      {QStringLiteral("collection_pct"), QStringLiteral("Received as % of sales"),
       QStringLiteral("money received from customers \u00f7 their sales, for one period (\"collection %\", \"how "
                      "much of sales was collected\")"),
       ComposeRatioPair{QStringLiteral("customer.receipts"), netSales},
       ComposeRatioPair{QStringLiteral("R12"), customers},
       ComposeRatioPair{QStringLiteral("R12"), QStringLiteral("sales.dashboard.summary")},
       QStringLiteral("Sales are before GST and after credit notes; money received includes GST, so a fully paid "
                      "customer can show above 100%. Money received also includes old dues paid in this period, "
                      "so the figure can be far above 100% when earlier bills were collected."),
       false},
      {QStringLiteral("owed_pct_of_sales"), QStringLiteral("Owed as % of sales"),
       QStringLiteral("what customers owe on the last date \u00f7 their sales in the period (\"outstanding as % of "
                      "sales\")"),
       ComposeRatioPair{QStringLiteral("customer.closing"), netSales},
       ComposeRatioPair{QStringLiteral("R1"), customers}, std::nullopt, kBalanceNote, false},
      {QStringLiteral("overdue_pct_of_sales"), QStringLiteral("Overdue as % of sales"),
       QStringLiteral("one customer's overdue on the last date \u00f7 his sales in the period (\"overdue above 30% "
                      "of sales\")"),
       ComposeRatioPair{QStringLiteral("customer.overdue"), netSales}, std::nullopt, std::nullopt, kBalanceNote, false},
      {QStringLiteral("credit_notes_pct_of_sales"), QStringLiteral("Credit notes as % of sales"),
       QStringLiteral("credit-note effect \u00f7 sales, customer by customer, one period (\"returns as % of "
                      "sales\")"),
       std::nullopt, ComposeRatioPair{QStringLiteral("S6"), customers}, std::nullopt,
       QStringLiteral("Both figures are before GST."), true},
  };
}

// A pair with one id missing is dropped whole, since a ratio needs both its top and its bottom. A
// scope that was never declared stays empty.
std::optional<ComposeRatioPair> keep(const std::optional<ComposeRatioPair>& pair, const QSet<QString>& ids) {
  if (pair && ids.contains(pair->top) && ids.contains(pair->bottom)) return pair;
  return std::nullopt;
}

}  // namespace

const QList<ComposeRatio>& composeDeclaredRatios() {
  static const QList<ComposeRatio> declared = makeDeclared();
  return declared;
}

// Works on copies, because the declared list is shared by all callers. With only R12 and
// sales.dashboard.summary in ids, collection_pct is returned with just its whole-company pair, and
// the other three ratios are left out.
QList<ComposeRatio> composeAvailableRatios(const QSet<QString>& ids) {
  QList<ComposeRatio> out;
  for (const ComposeRatio& declared : composeDeclaredRatios()) {
    ComposeRatio r = declared;
    r.oneCustomer = keep(declared.oneCustomer, ids);
    r.perCustomer = keep(declared.perCustomer, ids);
    r.wholeCompany = keep(declared.wholeCompany, ids);
    if (r.oneCustomer || r.perCustomer || r.wholeCompany) out.append(std::move(r));
  }
  return out;
}

// Expects ratios that have at least one scope, as composeAvailableRatios returns them; one without
// any would end in an empty "; ".
QString composeRatiosLine(const QList<ComposeRatio>& ratios) {
  QStringList entries;
  for (const ComposeRatio& r : ratios) {
    QStringList scopes;
    if (r.oneCustomer) scopes.append(QStringLiteral("one named customer"));
    if (r.perCustomer) scopes.append(QStringLiteral("customer by customer"));
    if (r.wholeCompany) scopes.append(QStringLiteral("whole company"));
    entries.append(r.id + QStringLiteral(" (") + r.meaning + QStringLiteral("; ") + scopes.join(QStringLiteral(", ")) +
                   QLatin1Char(')'));
  }
  return entries.join(QStringLiteral("; "));
}

// Gives the same key for both argument orders: sales.dashboard.customers and R12 become
// "R12|sales.dashboard.customers" either way, as "R" sorts before "s".
QString composePairKey(const QString& a, const QString& b) {
  // QString's operator< compares UTF-16 code units, the order the key is defined by.
  return b < a ? b + QLatin1Char('|') + a : a + QLatin1Char('|') + b;
}

ComposeRegistry::ComposeRegistry(QList<ComposeAdapter> adapters) {
  // The ids may stand in either order here because composePairKey puts them in key order before
  // they are stored. They are split at "|", so an id must not contain that character.
  const QStringList pairs = {QStringLiteral("sales.dashboard.customers|R12"),
                             QStringLiteral("customer.net_sales|customer.receipts"),
                             QStringLiteral("sales.dashboard.summary|R12")};
  for (const QString& pair : pairs) {
    const QStringList ids = pair.split(QLatin1Char('|'));
    pairNotes_.insert(composePairKey(ids[0], ids[1]), kPairNote);
  }
  adapters_.reserve(adapters.size());
  for (ComposeAdapter& a : adapters) {
    // A second adapter with the same id would replace the first one's index and make it
    // unreachable through adapter(), so construction stops with an exception.
    if (byId_.contains(a.id))
      throw std::invalid_argument(QStringLiteral("two adapters for \"%1\"").arg(a.id).toStdString());
    // The size before the append is the index the adapter is about to get. The id must also be
    // read before the move below empties it.
    byId_.insert(a.id, adapters_.size());
    adapters_.append(std::move(a));
  }
}

// The pointer leads into the registry's own list, so it must not be kept longer than the registry.
// An unknown id gives nullptr, which callers have to check.
const ComposeAdapter* ComposeRegistry::adapter(const QString& id) const {
  const auto it = byId_.constFind(id);
  return it == byId_.constEnd() ? nullptr : &adapters_[*it];
}

// Finds the note whichever way round the two ids are given, and does not check that adapters exist
// for them.
std::optional<QString> ComposeRegistry::pairNote(const QString& a, const QString& b) const {
  const auto it = pairNotes_.constFind(composePairKey(a, b));
  if (it == pairNotes_.constEnd()) return std::nullopt;
  return *it;
}

QList<QString> ComposeRegistry::ids() const {
  QList<QString> out;
  for (const ComposeAdapter& a : adapters_) out.append(a.id);
  return out;
}

QList<QString> ComposeRegistry::genericIds() const {
  QList<QString> out;
  for (const ComposeAdapter& a : adapters_)
    if (a.generic) out.append(a.id);
  return out;
}

// An adapter needs both flags; one that works across periods but does not list rows is left out.
QList<QString> ComposeRegistry::explainIds() const {
  QList<QString> out;
  for (const ComposeAdapter& a : adapters_)
    if (a.acrossPeriods && a.listsRows) out.append(a.id);
  return out;
}

QList<QString> ComposeRegistry::monthlyIds() const {
  QList<QString> out;
  for (const ComposeAdapter& a : adapters_)
    if (a.monthlySeries) out.append(a.id);
  return out;
}

QList<ComposeRatio> ComposeRegistry::ratios() const {
  // The list is held in a variable because begin() and end() must come from the same list; two
  // calls to ids() would give iterators into different temporaries.
  const QList<QString> all = ids();
  return composeAvailableRatios(QSet<QString>(all.begin(), all.end()));
}

// Searches the available ratios, not the declared ones, so a declared id gives no result when none
// of its pairs can be read, and a found ratio carries only its usable pairs.
std::optional<ComposeRatio> ComposeRegistry::ratioById(const QString& id) const {
  for (const ComposeRatio& r : ratios())
    if (r.id == id) return r;
  return std::nullopt;
}

}  // namespace compose
