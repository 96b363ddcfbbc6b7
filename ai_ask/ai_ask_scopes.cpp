/*
 * Sorts ready questions by dashboard screen, using one fixed table of scopes. aiAskShelvesOf turns
 * the shelf tree and the row doors into labels for each question id, and AiAskScreenScope::claims
 * matches those labels or the id itself against a scope. aiAskOffScreenShelf uses this to test the
 * ids that aiAskPlanQuestionIds draws from a plan, and aiAskOwningScope to find another screen
 * that claims a question; the remaining functions build starters and text for the user or the
 * model. The table is a function-local static, so pointers to its scopes stay valid while the
 * program runs normally.
 */
#include "ai_ask/ai_ask_scopes.h"

namespace ai_ask {
namespace {

// Each pointer must lead to zero-terminated UTF-16, as u"" literals do, because fromUtf16 is given
// no length.
QList<AiAskScreenPart> parts(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list) {
  QList<AiAskScreenPart> out;
  for (const auto& [title, id] : list) out.append({QString::fromUtf16(title), QString::fromUtf16(id)});
  return out;
}

QString hintFor(const char* topics) {
  return QStringLiteral("Ask about %1. Switch to All above for anything else.").arg(QLatin1String(topics));
}

// Goes by the first letter, not the sound: "Expenses" gives "an", "Stock" gives "a". An empty
// title gives "a".
QString article(const QString& title) {
  const QChar first = title.isEmpty() ? QChar() : title.at(0).toUpper();
  return QStringLiteral("AEIOU").contains(first) && !title.isEmpty() ? QStringLiteral("an") : QStringLiteral("a");
}

}  // namespace

// The lambda fills the list on the first call and later calls return the same list.
// aiAskScreenScopeById and aiAskOwningScope hand out pointers into it, so it must not be changed
// once built.
const QList<AiAskScreenScope>& aiAskScreenScopes() {
  static const QList<AiAskScreenScope> scopes = [] {
    // Same form as the two-level labels of aiAskShelvesOf, a top title, a slash and a second
    // title. The text must equal the shelf titles exactly, or claims() finds no match.
    const QString dash = QStringLiteral("Snapshot and dashboard questions/");
    QList<AiAskScreenScope> s;
    // Values are set by position: owned ids, borrowed ids, starter ids, hint, id, title, shelves,
    // parts. The first three share a type, so swapping them still compiles but changes what the
    // screen claims. With both leading lists empty, this screen claims questions through its
    // shelves alone.
    s.append({{}, {}, {QStringLiteral("sales.items.change_vs_previous_period"), QStringLiteral("sales.items.returns")},
              hintFor("sales, customers, items and places"), QStringLiteral("sales"), QStringLiteral("Sales"),
              {QStringLiteral("Sales"), dash + QStringLiteral("Sales dashboard")},
              parts({{u"Sales summary", u"sales.dashboard.summary"},
                     {u"Customers", u"sales.dashboard.customers"},
                     {u"Items", u"sales.dashboard.items"},
                     {u"Sales without items", u"sales.dashboard.ledgers"},
                     {u"Sales by place", u"sales.dashboard.places"}})});
    s.append({{}, {}, {QStringLiteral("purchase.recent_bills"), QStringLiteral("purchase.tds_threshold")},
              hintFor("purchases, suppliers, items and purchase entries"), QStringLiteral("purchase"),
              QStringLiteral("Purchase"), {QStringLiteral("Purchase")},
              parts({{u"Purchase Summary", u"purchase.overview"},
                     {u"Top suppliers", u"purchase.suppliers"},
                     {u"Top items", u"purchase.items.value"},
                     {u"Top Purchase ledgers", u"purchase.ledgers"},
                     {u"Month-by-month trend", u"purchase.trend"},
                     {u"Compare", u"purchase.comparison"}})});
    // The owned id comes from the sales family, so it is named here to let the stock screen claim
    // it whatever shelf it stands on. It is also one of the parts below.
    s.append({{QStringLiteral("sales.items.top_by_value")}, {},
              {QStringLiteral("stock.money.groups.v1"), QStringLiteral("stock.traded_margin_items")},
              hintFor("stock value, godowns, slow or low stock and traded margin"), QStringLiteral("stock"),
              QStringLiteral("Stock"),
              {QStringLiteral("Stock"), dash + QStringLiteral("Item snapshot"), dash + QStringLiteral("Godown snapshot")},
              parts({{u"Stock items by value", u"stock.money.items.v1"},
                     {u"Highest and lowest selling", u"sales.items.top_by_value"},
                     {u"Godown-wise stock", u"stock.money.godowns.v1"},
                     {u"Low stock and stockouts", u"stock.low_stock.v1"},
                     {u"Fast and slow moving", u"stock.usage_ranking.v1"}})});
    // Owning these ids also brings in the questions opened from their rows: a door whose parent is
    // customer.overdue may give its question the label "@customer.overdue", which claims()
    // accepts.
    s.append({{QStringLiteral("receivables.collection_priority"), QStringLiteral("customer.overdue"),
               QStringLiteral("customer.ageing"), QStringLiteral("customer.payment_habit"),
               QStringLiteral("customer.last_receipt"), QStringLiteral("customer.closing")},
              {}, {QStringLiteral("receivables.credit_balances")},
              hintFor("dues, bill ageing, collections and who to follow up"), QStringLiteral("receivables"),
              QStringLiteral("Receivables"), {QStringLiteral("Receivables"), dash + QStringLiteral("Receivables")},
              parts({{u"Net receivables", u"R1"},
                     {u"Ageing bands", u"R2"},
                     {u"Chase list", u"receivables.collection_priority"},
                     {u"Due next", u"R6"},
                     {u"Collections by customer", u"R12"},
                     {u"Customers paying slower", u"receivables.customers_paying_slower"}})});
    // The borrowed statement is accepted on this screen by aiAskOffScreenShelf, but claims() does
    // not look at borrowed ids, so borrowing never makes this screen the owner of it. The shelf is
    // called "Creditors" although the screen title is "Payables"; matching goes by the shelf name.
    s.append({{QStringLiteral("supplier.last_payment")}, {QStringLiteral("ledger.statement")},
              {QStringLiteral("creditor.debit_balances"), QStringLiteral("payables.itc_unpaid_review")},
              hintFor("what you owe suppliers, payments due and old unpaid bills"), QStringLiteral("payables"),
              QStringLiteral("Payables"), {QStringLiteral("Creditors")},
              parts({{u"We owe suppliers", u"payables.position"},
                     {u"Due now", u"payables.payment_priority"},
                     {u"Payments due and overdue", u"payables.payments_due"},
                     {u"Supplier billing", u"supplier.billing"}})});
    s.append({{QStringLiteral("ledger.expense.snapshot")}, {},
              {QStringLiteral("expenses.heads.top"), QStringLiteral("expenses.monthly")},
              hintFor("expense heads, months, and paid or unpaid expenses"), QStringLiteral("expenses"),
              QStringLiteral("Expenses"), {QStringLiteral("Expenses")},
              parts({{u"Expenses booked", u"expenses.money_went"},
                     {u"Which expenses went up", u"expenses.movement"},
                     {u"Expenses against sales growth", u"expenses.sales_growth"}})});
    s.append({{}, {}, {QStringLiteral("cash_bank.period_summary.v1"), QStringLiteral("cash_bank.biggest_payments.v1")},
              hintFor("bank and cash balances, receipts, payments and transfers"), QStringLiteral("cash_bank"),
              QStringLiteral("Cash & bank"), {QStringLiteral("Cash & bank")},
              parts({{u"Bank balances", u"bank.accounts_od_balances.v1"},
                     {u"Cash balances", u"cash.balances.v1"},
                     {u"All balances", u"cash_bank.all_balances.v1"},
                     {u"Where did our cash go?", u"cash_bank.cash_spent.v1"},
                     {u"Who paid us?", u"cash_bank.received.all.v1"}})});
    s.append({{}, {}, {QStringLiteral("profit.change_reasons"), QStringLiteral("profit.cash")},
              hintFor("profit, margins and what moved them"), QStringLiteral("profit"), QStringLiteral("Profit"),
              {QStringLiteral("Profit")},
              parts({{u"Net profit", u"profit.net"},
                     {u"Profit month by month", u"profit.monthly_trend"},
                     {u"What moved profit", u"profit.compare"},
                     {u"Sales and profit growth", u"profit.growth_together"},
                     {u"Largest running expenses", u"profit.expenses"}})});
    return s;
  }();
  return scopes;
}

// Compares ids exactly, case included. The caller gets null for an unknown id and does not own the
// pointer.
const AiAskScreenScope* aiAskScreenScopeById(const QString& id) {
  for (const auto& s : aiAskScreenScopes())
    if (s.id == id) return &s;
  return nullptr;
}

// Leaving a question out here affects starters alone. stock.usage_ranking.v1, for instance,
// remains a part of the stock screen and can still be listed by aiAskScreenLines.
const QList<QPair<QString, QString>>& aiAskStarterExclusions() {
  static const QList<QPair<QString, QString>> list = {
      {QStringLiteral("B7"), QStringLiteral("opens a one-customer picker")},
      {QStringLiteral("B8"), QStringLiteral("opens a one-customer picker")},
      {QStringLiteral("B4"), QStringLiteral("opens a one-customer picker")},
      {QStringLiteral("purchase.items.quantity"), QStringLiteral("asks for a unit first")},
      {QStringLiteral("stock.usage_ranking.v1"), QStringLiteral("asks for a unit first")},
      {QStringLiteral("expenses.booked_paid_unpaid"), QStringLiteral("its answer is marked not finished")},
  };
  return list;
}

// Borrowed ids are not considered, so a caller that accepts them must test them separately. A
// question with no labels can be claimed by its own id alone.
bool AiAskScreenScope::claims(const QString& questionId, const QStringList& shelvesOfQuestion) const {
  if (ownIds.contains(questionId)) return true;
  for (const QString& label : shelvesOfQuestion) {
    if (shelves.contains(label)) return true;
    // "@" marks the parent of a question opened from a row. Removing it gives the parent's id, so
    // owning the parent is enough to claim the child.
    if (label.startsWith(u'@') && ownIds.contains(label.mid(1))) return true;
  }
  return false;
}

// Gives a question its top shelf and, if it lies deeper, the top and second titles joined by a
// slash. A question under Sales, Items, By value gets "Sales" and "Sales/Items"; the third level
// adds no label. A question found on several shelves collects the labels of each.
AiAskShelves aiAskShelvesOf(const FinalQuestionShelf& root, const QList<FinalRowDrillDoor>& doors) {
  AiAskShelves out;
  auto add = [&out](const QString& id, const QString& label) {
    QStringList& list = out[id];
    if (!list.contains(label)) list.append(label);
  };
  // An explicit stack: shelves nest as deep as the reply says.
  struct Walk {
    const FinalQuestionShelf* shelf;
    std::optional<QString> second;
  };
  for (const FinalQuestionShelf& top : root.sections()) {
    const QString topLabel = top.title();
    QList<Walk> stack{{&top, std::nullopt}};
    while (!stack.isEmpty()) {
      const Walk w = stack.takeLast();
      for (const FinalQuestionListing& q : w.shelf->questions()) {
        add(q.id(), topLabel);
        if (w.second) add(q.id(), topLabel + u'/' + *w.second);
      }
      // The stack keeps pointers to these sections after this pass ends, so sections() has to
      // refer to a list stored in the shelf, not to a temporary copy.
      const auto& kids = w.shelf->sections();
      // Pushed backwards because the stack takes from the end; the first section is thus read
      // first. Label order matters, as aiAskOffScreenShelf reports the first plain label. Once a
      // second title is set, deeper sections inherit it.
      for (qsizetype i = kids.size() - 1; i >= 0; --i)
        stack.append({&kids.at(i), w.second ? w.second : std::optional<QString>(kids.at(i).title())});
    }
  }
  // Runs after the shelf walk, so a question with a shelf of its own keeps those labels and
  // ignores its doors. Doors are taken in the given order: if a parent is itself reached by a
  // door, that door must come earlier for its labels to be passed on. For a repeated id the first
  // door counts.
  for (const FinalRowDrillDoor& door : doors) {
    const QString id = door.listing().id();
    if (out.contains(id)) continue;
    QStringList list = out.value(door.parent());
    list.append(QStringLiteral("@") + door.parent());
    out.insert(id, list);
  }
  return out;
}

std::optional<QString> aiAskOffScreenShelf(const AiAskScreenScope& scope, const QStringList& ids,
                                           const AiAskShelves& shelves) {
  // No ids means there is nothing to place on the screen, so the result is off-screen without a
  // shelf name, not "none".
  if (ids.isEmpty()) return QString();
  for (const QString& id : ids) {
    const QStringList mine = shelves.value(id);
    if (scope.borrowedIds.contains(id) || scope.claims(id, mine)) continue;
    // Labels with "@" hold a question id, not a shelf title, and are passed over. With
    // "@customer.overdue" and "Sales" the answer is "Sales".
    for (const QString& label : mine)
      if (!label.startsWith(u'@')) return label;
    return QString();
  }
  return std::nullopt;
}

QStringList aiAskPlanQuestionIds(const compose::ComposePlan& plan,
                                 const QHash<QString, compose::ComposeRatio>& ratios) {
  QStringList out;
  QList<const compose::ComposePlan*> todo{&plan};
  // The plan, then its parts, in order (parts do not nest further than the parser allows).
  for (qsizetype at = 0; at < todo.size(); ++at) {
    const compose::ComposePlan& p = *todo.at(at);
    for (const compose::ComposeStep& step : p.steps()) {
      // The plan's ratio id takes precedence over the step's own id, which serves as the lookup
      // key when the plan has none.
      const QString ratioId = p.ratioId().value_or(step.id());
      const auto it = ratios.constFind(ratioId);
      if (p.shape() == compose::ComposeShape::ratio && it != ratios.constEnd()) {
        // A ratio stands for the questions it divides, so its forms are replaced by their top and
        // bottom ids. With two of the three forms present, one step adds four ids. A ratio missing
        // from the map falls to the other branch and adds the step id as it is.
        for (const auto& pair : {it->oneCustomer, it->perCustomer, it->wholeCompany})
          if (pair) out << pair->top << pair->bottom;
      } else {
        out.append(step.id());
      }
    }
    for (const compose::ComposePlan& part : p.parts()) todo.append(&part);
  }
  return out;
}

const AiAskScreenScope* aiAskOwningScope(const QString& questionId, const AiAskShelves& shelves,
                                         const AiAskScreenScope& current) {
  const QStringList mine = shelves.value(questionId);
  // The table order decides when several screens claim the question: the first wins. The current
  // screen is skipped, so the result is another screen or null.
  for (const AiAskScreenScope& s : aiAskScreenScopes()) {
    if (s.id == current.id) continue;
    if (s.ownIds.contains(questionId) || s.claims(questionId, mine)) return &s;
  }
  return nullptr;
}

// Without an owner the text names the current screen alone. With Sales as the screen and Expenses
// as the owner, an unmixed question gives "You asked an Expenses question on the Sales screen."
QString aiAskOffScreenMessage(const AiAskScreenScope& current, bool mixed, const AiAskScreenScope* owner) {
  const QString& screen = current.title;
  if (!owner) {
    return mixed ? QStringLiteral("This mixes %1 with a question from outside the %1 screen.").arg(screen)
                 : QStringLiteral("This question is not from the %1 screen.").arg(screen);
  }
  const QString a = article(owner->title);
  return mixed ? QStringLiteral("This mixes %1 with %2 %3 question.").arg(screen, a, owner->title)
               : QStringLiteral("You asked %1 %2 question on the %3 screen.").arg(a, owner->title, screen);
}

// Two labels and two names end the line as "A" and "B" for "X", "Y". Without names the "for" part
// is dropped.
QString aiAskReadAsLine(const QStringList& labels, const QStringList& names) {
  auto quoted = [](const QStringList& list, const QString& sep) {
    QStringList q;
    for (const QString& s : list) q.append(u'"' + s + u'"');
    return q.join(sep);
  };
  QString line = QStringLiteral("Velmora read it as: ") + quoted(labels, QStringLiteral(" and "));
  if (!names.isEmpty()) line += QStringLiteral(" for ") + quoted(names, QStringLiteral(", "));
  return line;
}

QStringList aiAskScreenStarterIds(const AiAskScreenScope& scope) {
  QSet<QString> excluded;
  for (const auto& [id, why] : aiAskStarterExclusions()) excluded.insert(id);
  QStringList out;
  auto add = [&](const QString& id) {
    if (!excluded.contains(id) && !out.contains(id)) out.append(id);
  };
  // Parts go before the extra starters, and the first appearance fixes the place. Stock has five
  // parts, loses stock.usage_ranking.v1 to the exclusions and gains two starters, which makes six
  // ids.
  for (const AiAskScreenPart& p : scope.parts) add(p.id);
  for (const QString& id : scope.starterIds) add(id);
  return out;
}

QString aiAskScreenLines(const AiAskScreenScope& scope, const QStringList& screenIds) {
  QString out = QStringLiteral("SCREEN=%1. The person is asking from the %1 screen.\n").arg(scope.title);
  QStringList onScreen;
  // A part is named to the model if its id is among screenIds, so the list offers no part that the
  // caller left out. If none remain, the ON_SCREEN line is omitted.
  for (const AiAskScreenPart& p : scope.parts)
    if (screenIds.contains(p.id)) onScreen.append(p.title + QStringLiteral(": ") + p.id);
  if (!onScreen.isEmpty()) out += QStringLiteral("ON_SCREEN=") + onScreen.join(QStringLiteral("; ")) + u'\n';
  out += QStringLiteral("SCREEN_IDS=") + screenIds.join(QStringLiteral(", ")) + u'\n';
  out += QStringLiteral(
             "SCREEN_RULE=Words like \"this\", \"these\" or \"here\" mean the %1 screen. Choose a SCREEN_IDS question "
             "whenever one answers the question. When none does, still choose the menu question that answers it; "
             "never force a SCREEN_IDS question that does not answer it.\n")
             .arg(scope.title);
  return out;
}

// Built from the scope id, so a changed title keeps the same key while a changed id gives a new
// one. Sales gives "final_ai_ask_screen_all_v1_sales".
QString aiAskScreenModeKey(const AiAskScreenScope& scope) {
  return QStringLiteral("final_ai_ask_screen_all_v1_") + scope.id;
}

// A company id made up of spaces counts as missing.
bool aiAskScreenAllowedFor(const QString& companyGuid) { return !companyGuid.trimmed().isEmpty(); }

}  // namespace ai_ask
