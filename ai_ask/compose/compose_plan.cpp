/*
 * Reads a plan given as JSON into a checked ComposePlan, or refuses it with a text naming the
 * first fault met; it also writes a plan back to JSON and copies one with other dates.
 * parseComposePlan reads the plan's own fields, passes each step to readStep and each condition to
 * readCondition, and then has checkShape compare the steps with one another. A plan of several
 * parts goes to readSeveral, which calls parseComposePlan again for each part. The only shared
 * data are the constant tables of allowed words; the sets of usable ids come in as arguments.
 */
#include "ai_ask/compose/compose_plan.h"

#include "period/ask_period.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

struct ShapeName {
  ComposeShape shape;
  const char* json;
  const char* value;
};
// Each row ties a shape to the word used in JSON and to the name shapeValueName returns. A shape
// without a row could not be parsed, and its names would come back empty.
constexpr ShapeName kShapes[] = {
    {ComposeShape::comparePeriods, "compare_periods", "comparePeriods"},
    {ComposeShape::compareEntities, "compare_entities", "compareEntities"},
    {ComposeShape::pairMeasures, "pair_measures", "pairMeasures"},
    {ComposeShape::trend, "trend", "trend"},
    {ComposeShape::rank, "rank", "rank"},
    {ComposeShape::explain, "explain", "explain"},
    {ComposeShape::several, "several", "several"},
    {ComposeShape::grid, "grid", "grid"},
    {ComposeShape::ratio, "ratio", "ratio"},
};

// A view outside this list refuses the plan. "auto" is what an absent view becomes, and it is left
// out again when the plan is written.
const QStringList kViews = {QStringLiteral("auto"),  QStringLiteral("headline"), QStringLiteral("bars"),
                            QStringLiteral("table"), QStringLiteral("cards"),    QStringLiteral("columns"),
                            QStringLiteral("bridge")};
const QStringList kNameKinds = {QStringLiteral("ledger"), QStringLiteral("customer"),    QStringLiteral("item"),
                                QStringLiteral("stock_group"), QStringLiteral("godown"), QStringLiteral("sales_bill")};
const QStringList kConditionOn = {QStringLiteral("value"), QStringLiteral("change"),    QStringLiteral("change_pct"),
                                  QStringLiteral("share"), QStringLiteral("top_share"), QStringLiteral("name")};
// These words do not combine freely with the list above: readCondition ties "contains" and
// "starts_with" to names, and limits "top_share" to "above" and "below".
const QStringList kConditionOp = {QStringLiteral("above"),        QStringLiteral("below"),
                                  QStringLiteral("between"),      QStringLiteral("is_zero"),
                                  QStringLiteral("is_negative"),  QStringLiteral("is_positive"),
                                  QStringLiteral("missing"),      QStringLiteral("missing_or_zero"),
                                  QStringLiteral("contains"),     QStringLiteral("starts_with")};

// Maps one question id to another that may be used in its place. The name kind is given to the
// step's name after the swap.
struct StepAlias {
  const char* id;
  const char* replacement;
  const char* nameKind;
};
constexpr StepAlias kAliases[] = {
    {"cash_bank.party_receipts.v1", "customer.receipts", "customer"},
    {"sales.items.item_sales_drill", "sales.dashboard.items", "item"},
    {"purchase.comparison", "purchase.overview", "ledger"},
    {"purchase.supplier_change", "purchase.suppliers", "ledger"},
    {"purchase.supplier_bills", "purchase.supplier_total", "ledger"},
    {"purchase.items.top_suppliers", "purchase.items.suppliers", "item"},
};

// The refusal texts in parseComposePlan spell these limits out as 6 and 12, so the numbers and the
// texts must change together.
constexpr int kMaxSteps = 6;
constexpr int kMaxReads = 12;

// The member, or nullptr when absent or when obj is not a map.
const Json* at(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}
// A JSON null counts as absent, which lets composePlanToJson write null for an unset field and
// have it read back as unset.
bool given(const Json* v) { return v && !v->is_null(); }
// Absent and null read "null".
QString form(const Json* v) { return v ? json::textForm(*v) : QStringLiteral("null"); }
QString quoted(const Json* v) { return QLatin1Char('"') + form(v) + QLatin1Char('"'); }
// The type is tested first because get_ref throws when the value is not a string.
bool isText(const Json* v, const char* text) { return v && v->is_string() && v->get_ref<const std::string&>() == text; }

// Holds either a value or a refusal text. Callers test the value, and the error has a meaning only
// when the value is empty.
template <typename T>
struct Read {
  std::optional<T> value;
  QString error;
  static Read fail(QString e) { return {std::nullopt, std::move(e)}; }
};

ComposePlanParse refuse(QString error) { return {std::nullopt, std::move(error)}; }

// Checks one step by itself; how steps fit together is left to checkShape. With ratio set, the id
// is looked up among the declared ratios instead of the menu and the composable questions.
Read<ComposeStep> readStep(const Json& item, bool ratio, const QSet<QString>& composableIds,
                           const QSet<QString>& menuIds, const QSet<QString>& ratioIds) {
  using R = Read<ComposeStep>;
  if (!item.is_object()) return R::fail(QStringLiteral("every step must be an object"));
  const Json* idValue = at(item, "id");
  std::optional<QString> id = idValue ? json::asString(*idValue) : std::nullopt;
  const char* aliasKind = nullptr;
  if (id) {
    for (const StepAlias& a : kAliases) {
      // The swap happens only when the written id cannot be combined and its replacement can.
      // "purchase.comparison" thus becomes "purchase.overview" only if the latter is composable;
      // otherwise the id stays and meets the ordinary checks below.
      if (*id == QLatin1String(a.id) && !composableIds.contains(*id) &&
          composableIds.contains(QLatin1String(a.replacement))) {
        id = QLatin1String(a.replacement);
        aliasKind = a.nameKind;
        break;
      }
    }
  }
  // Built after the swap, so a refusal shows the replacement id. An id that is not text is shown
  // in its raw form.
  const QString shown = QLatin1Char('"') + (id ? *id : form(idValue)) + QLatin1Char('"');
  if (ratio) {
    if (!id || !ratioIds.contains(*id)) return R::fail(shown + QStringLiteral(" is not one of the declared ratios"));
  } else {
    // A swapped id must be on the menu too. An id in neither set gets this refusal, since this
    // test comes before the composable one.
    if (!id || !menuIds.contains(*id))
      return R::fail(QStringLiteral("step names ") + shown + QStringLiteral(", which is not on the menu"));
    if (!composableIds.contains(*id))
      return R::fail(shown + QStringLiteral(" cannot be combined with other answers yet"));
  }

  std::optional<Json> period;
  const Json* p = at(item, "period");
  // A null period leaves the step without one, to be filled when its window is resolved. Only the
  // kind is checked here: a "fy_quarter" with quarter 9 gets through and is refused later by
  // resolveFyQuarter.
  if (given(p)) {
    if (!p->is_object()) return R::fail(QStringLiteral("a step period must be an object or null"));
    const Json* kind = at(*p, "kind");
    if (!kind || !composeKnownPeriodKind(*kind))
      return R::fail(QStringLiteral("unknown period kind ") + quoted(kind));
    period = *p;
  }

  ComposeNames names;
  const Json* n = at(item, "names");
  if (given(n)) {
    if (!n->is_object()) return R::fail(QStringLiteral("step names must be an object"));
    for (auto it = n->begin(); it != n->end(); ++it) {
      const QString key = json::toQString(it.key());
      if (!kNameKinds.contains(key)) return R::fail(QStringLiteral("unknown name kind \"") + key + QLatin1Char('"'));
      const auto text = json::asString(it.value());
      if (!text) return R::fail(QStringLiteral("a ") + key + QStringLiteral(" name must be text"));
      const QString trimmed = text->trimmed();
      // A blank name is dropped, not refused. The step may then have no names at all, which
      // checkShape refuses for the shapes that need one.
      if (!trimmed.isEmpty()) names.append({key, trimmed});
    }
  }
  // The written kind has already passed the check above; now a single name takes the kind of the
  // alias. Under "purchase.items.top_suppliers", a name given as "ledger" becomes an "item" name.
  // With two or more names the kinds stay as written.
  if (aliasKind && names.size() == 1) names[0].first = QLatin1String(aliasKind);
  return {ComposeStep(*id, std::move(period), std::move(names)), {}};
}

Read<ComposeCondition> readCondition(const Json& item) {
  using R = Read<ComposeCondition>;
  if (!item.is_object()) return R::fail(QStringLiteral("a condition must be an object"));
  const Json* onValue = at(item, "on");
  // A condition that does not say what it tests is about the value.
  QString on = QStringLiteral("value");
  if (given(onValue)) {
    const auto t = json::asString(*onValue);
    if (!t || !kConditionOn.contains(*t)) return R::fail(QStringLiteral("unknown condition ") + quoted(onValue));
    on = *t;
  }
  const Json* opValue = at(item, "op");
  const auto op = opValue ? json::asString(*opValue) : std::nullopt;
  if (!op || !kConditionOp.contains(*op)) return R::fail(QStringLiteral("unknown comparison ") + quoted(opValue));
  const bool nameOp = *op == QLatin1String("contains") || *op == QLatin1String("starts_with");
  // One compare refuses both mismatches: a name tested with "above", and a value tested with
  // "contains".
  if ((on == QLatin1String("name")) != nameOp)
    return R::fail(QStringLiteral("\"contains\" and \"starts_with\" are for names only"));
  const bool aboveBelow = *op == QLatin1String("above") || *op == QLatin1String("below");
  if (on == QLatin1String("top_share") && !aboveBelow)
    return R::fail(QStringLiteral("\"top_share\" takes \"above\" or \"below\" a percentage"));
  // A missing number, one that cannot be read, and an infinite or NaN one all come back empty, so
  // the checks below need to test only for absence.
  auto finite = [&](const char* key) -> std::optional<double> {
    const Json* v = at(item, key);
    const auto d = v ? json::asNumber(*v) : std::nullopt;
    return d && std::isfinite(*d) ? d : std::nullopt;
  };
  const std::optional<double> value = finite("value");
  const std::optional<double> value2 = finite("value2");
  if ((aboveBelow || *op == QLatin1String("between")) && !value)
    return R::fail(QLatin1Char('"') + *op + QStringLiteral("\" needs a number"));
  // The first number is known to be there, because the check above has already refused "between"
  // without it.
  if (*op == QLatin1String("between") && (!value2 || *value2 < *value))
    return R::fail(QStringLiteral("\"between\" needs a second, larger number"));
  // Shares are in percent, so a quarter is written 25, not 0.25. Both 0 and 100 are allowed.
  if ((on == QLatin1String("share") || on == QLatin1String("top_share")) && value && (*value < 0 || *value > 100))
    return R::fail(QStringLiteral("a share is a percentage from 0 to 100"));
  // Column 0 is the default, and composePlanToJson leaves it out when writing.
  int series = 0;
  const Json* s = at(item, "series");
  if (given(s)) {
    const auto n = json::asInteger(*s);
    if (!n || *n < 0 || *n > 5) return R::fail(QStringLiteral("\"series\" is a column number"));
    series = int(*n);
  }
  std::optional<QString> text;
  // Text is read only for a name condition; on other conditions it is ignored and does not reach
  // the plan.
  if (on == QLatin1String("name")) {
    const Json* t = at(item, "text");
    const auto raw = t ? json::asString(*t) : std::nullopt;
    if (!raw || raw->trimmed().isEmpty()) return R::fail(QStringLiteral("a name condition needs the text"));
    text = raw->trimmed();
  }
  return {ComposeCondition{on, *op, value, value2, series, text}, {}};
}

// The names as one key: kind=name in lower case, joined with "|"; sorted by kind when asked.
QString nameKey(const ComposeNames& names, bool sortByKind) {
  ComposeNames entries = names;
  if (sortByKind)
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList parts;
  // Lower case makes "Shop A" and "shop a" the same customer: both give the key "customer=shop a".
  for (const auto& [kind, name] : entries) parts.append(kind + QLatin1Char('=') + name.toLower());
  return parts.join(QLatin1Char('|'));
}

// Two steps without names share the empty key and so count as a clash. The callers therefore check
// for missing names first, which gives that case its own refusal text.
bool namesClash(const QList<ComposeStep>& steps, bool sortByKind) {
  QSet<QString> seen;
  for (const ComposeStep& s : steps) {
    const QString key = nameKey(s.names(), sortByKind);
    if (seen.contains(key)) return true;
    seen.insert(key);
  }
  return false;
}

// Compares steps that have each passed readStep, and returns a refusal text or nothing when they
// fit the shape. There must be at least one step, since the first is the yardstick for the others;
// parseComposePlan refuses an empty list before calling this.
std::optional<QString> checkShape(ComposeShape shape, const QList<ComposeStep>& steps) {
  const auto n = steps.size();
  const ComposeStep& first = steps.front();
  switch (shape) {
    case ComposeShape::comparePeriods:
      if (n > 2) return QStringLiteral("a period comparison has one or two steps");
      if (n == 2) {
        if (steps[1].id() != first.id()) return QStringLiteral("a period comparison repeats ONE question");
        if (!composeNamesEq(steps[1].names(), first.names()))
          return QStringLiteral("a period comparison keeps the same names on both sides");
        // Only the second step must state a period. The first may leave it out and take the chat's
        // or the screen's window.
        if (!steps[1].period())
          return QStringLiteral("name both periods, or give one step and let the app choose the earlier one");
      }
      return std::nullopt;
    case ComposeShape::compareEntities:
      if (n < 2) return QStringLiteral("comparing parties needs at least two steps");
      for (const ComposeStep& s : steps) {
        if (s.id() != first.id()) return QStringLiteral("party comparison repeats ONE question");
        if (s.names().isEmpty()) return QStringLiteral("every compared step needs a name");
        // Steps that all leave the period out count as having the same one.
        if (!composeMapEq(s.period(), first.period())) return QStringLiteral("every compared party uses the SAME period");
      }
      if (namesClash(steps, true)) return QStringLiteral("the same name appears twice");
      return std::nullopt;
    case ComposeShape::pairMeasures: {
      if (n < 2 || n > 4) return QStringLiteral("pairing needs two to 4 questions");
      QSet<QString> ids;
      for (const ComposeStep& s : steps) ids.insert(s.id());
      // Repeated ids shrink the set: steps a, b, a give two ids for three steps and are refused.
      if (ids.size() != n) return QStringLiteral("pairing needs two different questions, never one twice");
      for (qsizetype i = 1; i < n; ++i) {
        if (!composeNamesEq(steps[i].names(), first.names()))
          return QStringLiteral("a pair keeps the same names on every side");
        if (!composeMapEq(steps[i].period(), first.period())) return QStringLiteral("a pair uses ONE period for every side");
      }
      return std::nullopt;
    }
    case ComposeShape::trend:
    case ComposeShape::rank:
      if (n != 1) return QStringLiteral("this shape has exactly one step");
      return std::nullopt;
    case ComposeShape::explain:
      if (n > 2) return QStringLiteral("\"why did it change\" has one or two steps");
      if (n == 2) {
        // The same rules as for a period comparison, with the id and the names tested together
        // under one text.
        if (steps[1].id() != first.id() || !composeNamesEq(steps[1].names(), first.names()))
          return QStringLiteral("\"why did it change\" compares ONE question with itself");
        if (!steps[1].period()) return QStringLiteral("name both periods, or give one step");
      }
      return std::nullopt;
    case ComposeShape::grid:
      for (const ComposeStep& s : steps) {
        if (s.id() != first.id()) return QStringLiteral("a grid repeats ONE question");
        // The columns of a grid come from the plan's own list of periods, so a period on a row
        // would compete with them.
        if (s.period()) return QStringLiteral("a grid names its periods in \"periods\"");
      }
      // A grid of one row may go without a name; from two rows on, the name is what tells the rows
      // apart.
      if (n >= 2)
        for (const ComposeStep& s : steps)
          if (s.names().isEmpty()) return QStringLiteral("every row of a grid needs a name");
      if (namesClash(steps, false)) return QStringLiteral("the same name appears twice");
      return std::nullopt;
    case ComposeShape::ratio:
      if (n != 1) return QStringLiteral("a ratio has exactly one step");
      return std::nullopt;
    // Such a plan goes to readSeveral before any steps are read, so there is nothing to test here.
    case ComposeShape::several:
      return std::nullopt;
  }
  return std::nullopt;
}

ComposePlanParse readSeveral(const Json& plan, const QSet<QString>& composableIds, const QSet<QString>& menuIds,
                             const QSet<QString>& ratioIds, bool nested, const QString& view,
                             const std::optional<QString>& title) {
  // Each part is parsed with nested set, which stops parts inside parts at the first level.
  if (nested) return refuse(QStringLiteral("a part cannot itself hold several parts"));
  const Json* parts = at(plan, "parts");
  if (!parts || !parts->is_array() || parts->size() < 2) return refuse(QStringLiteral("\"several\" needs two to 4 parts"));
  if (parts->size() > 4) return refuse(QStringLiteral("at most 4 questions in one message"));
  std::vector<ComposePlan> read;
  // Set only by a part that parses with the real composable ids. A part that passes on the second
  // try below does not count.
  bool anyCombinable = false;
  int number = 0;
  for (const Json& part : *parts) {
    ++number;
    if (!part.is_object()) return refuse(QStringLiteral("every part must be an object"));
    ComposePlanParse r = parseComposePlan(part, composableIds, menuIds, ratioIds, true);
    if (r.ok()) {
      anyCombinable = true;
    } else {
      // A part of menu questions that cannot be combined yet may still stand beside one that can.
      const Json* steps = at(part, "steps");
      if (steps && steps->is_array()) {
        QSet<QString> ids;
        bool allOnMenu = true;
        for (const Json& s : *steps) {
          const Json* id = at(s, "id");
          const auto text = id ? json::asString(*id) : std::nullopt;
          // A step without a text id is passed over here. It cannot slip through, because a second
          // parse would refuse the step again.
          if (!text) continue;
          ids.insert(*text);
          allOnMenu = allOnMenu && menuIds.contains(*text);
        }
        // Adding the part's own ids lifts only the refusal of questions that cannot be combined; a
        // wrong period or name kind fails again. It also keeps readStep from swapping an alias,
        // since the written id now counts as composable.
        if (!ids.isEmpty() && allOnMenu) r = parseComposePlan(part, composableIds | ids, menuIds, ratioIds, true);
      }
      // Reports the fault of the latest parse under the part's number, counted from 1, as in "part
      // 2: a plan needs at least one step".
      if (!r.ok()) return refuse(QStringLiteral("part %1: ").arg(number) + *r.error);
    }
    read.push_back(*r.plan);
  }
  // At least one part must stand without the second try, or the whole message is refused.
  if (!anyCombinable) return refuse(QStringLiteral("none of these parts can be combined with other answers yet"));
  // Only the parts, the view and the title are kept. Steps or a reason written beside the parts
  // are not read.
  ComposePlan::Fields f;
  f.shape = ComposeShape::several;
  f.parts = std::move(read);
  f.view = view;
  f.title = title;
  return {ComposePlan(std::move(f)), std::nullopt};
}

}  // namespace

QString shapeJsonName(ComposeShape shape) {
  for (const ShapeName& s : kShapes)
    if (s.shape == shape) return QLatin1String(s.json);
  return {};
}

QString shapeValueName(ComposeShape shape) {
  for (const ShapeName& s : kShapes)
    if (s.shape == shape) return QLatin1String(s.value);
  return {};
}

// The match is exact and case-sensitive: "trend" is found, "Trend" is not.
std::optional<ComposeShape> shapeFromJsonName(const QString& name) {
  for (const ShapeName& s : kShapes)
    if (name == QLatin1String(s.json)) return s.shape;
  return std::nullopt;
}

ComposeStep::ComposeStep(QString id, std::optional<Json> period, ComposeNames names)
    : id_(std::move(id)), period_(std::move(period)), names_(std::move(names)) {}

bool ComposeStep::operator==(const ComposeStep& other) const {
  return id_ == other.id_ && composeMapEq(period_, other.period_) && composeNamesEq(names_, other.names_);
}

// Equal steps must hash alike, and equality ignores the order of names and period keys, so only
// the id and the two sizes are mixed in. Steps that differ just in their dates collide and are
// told apart by operator==.
size_t ComposeStep::hash() const {
  size_t h = qHash(id_);
  // A missing period gets a size no object can have, which keeps it apart from an empty object,
  // whose size is 0.
  const size_t periodPart = period_ ? period_->size() : size_t(-1);
  h ^= periodPart + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= size_t(names_.size()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

QString ComposeStep::toString() const {
  Json names = Json::object();
  for (const auto& [kind, name] : names_) names[json::toStd(kind)] = json::toStd(name);
  return QStringLiteral("ComposeStep(%1, %2, %3)")
      .arg(id_, period_ ? json::textForm(*period_) : QStringLiteral("null"), json::textForm(names));
}

ComposePlan::ComposePlan(Fields fields) : f_(std::move(fields)) {}

bool ComposePlan::operator==(const ComposePlan& o) const {
  // A grid's period may be empty, so presence is compared before the JSON itself; dereferencing an
  // empty entry would be undefined.
  auto sameJsonList = [](const QList<std::optional<Json>>& a, const QList<std::optional<Json>>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
      if (a[i].has_value() != b[i].has_value()) return false;
      if (a[i] && !json::equals(*a[i], *b[i])) return false;
    }
    return true;
  };
  // Comparing the parts calls this operator again for each of them.
  return f_.shape == o.f_.shape && f_.steps == o.f_.steps && f_.compare == o.f_.compare && f_.order == o.f_.order &&
         f_.rows == o.f_.rows && f_.reason == o.f_.reason && f_.bucket == o.f_.bucket && f_.parts == o.f_.parts &&
         sameJsonList(f_.periods, o.f_.periods) && f_.ratioId == o.f_.ratioId && f_.filter == o.f_.filter &&
         f_.view == o.f_.view && f_.title == o.f_.title && f_.where == o.f_.where;
}

// "fy_quarter" is accepted beside the kinds askPeriodKindFromWire knows, in step with
// resolveComposeWindow, which resolves that kind itself. A new kind handled there has to be let in
// here as well.
bool composeKnownPeriodKind(const Json& kind) {
  const QString text = json::textForm(kind);
  return askPeriodKindFromWire(text).has_value() || (kind.is_string() && text == QLatin1String("fy_quarter"));
}

// An unfit title comes back empty, and the plan then goes on without one instead of being refused.
// Digits, the rupee sign, "%" and "rs." are turned away, so a title cannot state a figure: "Sales
// by customer" stays, "Top 5 customers" is dropped.
std::optional<QString> composeCleanTitle(const Json& value) {
  const auto text = json::asString(value);
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty() || t.size() > 60) return std::nullopt;
  for (const QChar c : t)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(0x20B9) || c == QLatin1Char('%'))
      return std::nullopt;
  if (t.toLower().contains(QLatin1String("rs."))) return std::nullopt;
  return t;
}

// Two absent maps are equal, and an absent one never equals a present one, even an empty one. Key
// order does not matter: the sizes agree and each key of a is looked up in b.
bool composeMapEq(const std::optional<Json>& a, const std::optional<Json>& b) {
  if (!a || !b) return !a && !b;
  if (!a->is_object() || !b->is_object()) return json::equals(*a, *b);
  if (a->size() != b->size()) return false;
  for (auto it = a->begin(); it != a->end(); ++it) {
    const auto other = b->find(it.key());
    // Values are compared by their text form, while values that are not objects go through
    // json::equals above.
    if (other == b->end() || json::textForm(it.value()) != json::textForm(*other)) return false;
  }
  return true;
}

// Names are matched by kind, in whatever order they stand. Case counts here, so "Shop A" and "shop
// a" differ, although nameKey treats them as one.
bool composeNamesEq(const ComposeNames& a, const ComposeNames& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [kind, name] : a) {
    const auto it = std::find_if(b.begin(), b.end(), [&](const auto& e) { return e.first == kind; });
    if (it == b.end() || it->second != name) return false;
  }
  return true;
}

// Fields are read in a fixed order and the first refusal ends the parse, so a plan with two faults
// reports only the earlier one. The shape comes first because it decides which of the later fields
// are allowed.
ComposePlanParse parseComposePlan(const Json& plan, const QSet<QString>& composableIds, const QSet<QString>& menuIds,
                                  const QSet<QString>& composeRatioIds, bool nested) {
  const Json* shapeValue = at(plan, "shape");
  const auto shape = shapeValue && shapeValue->is_string() ? shapeFromJsonName(json::textForm(*shapeValue))
                                                           : std::nullopt;
  if (!shape) return refuse(QStringLiteral("unknown plan shape ") + quoted(shapeValue));

  const Json* viewValue = at(plan, "view");
  QString view = QStringLiteral("auto");
  if (given(viewValue)) {
    const auto t = json::asString(*viewValue);
    if (!t || !kViews.contains(*t)) return refuse(QStringLiteral("unknown view ") + quoted(viewValue));
    view = *t;
  }
  const Json* titleValue = at(plan, "title");
  const std::optional<QString> title = titleValue ? composeCleanTitle(*titleValue) : std::nullopt;

  // Must come before the steps are read: a plan of several parts needs none of its own and would
  // be refused below.
  if (*shape == ComposeShape::several)
    return readSeveral(plan, composableIds, menuIds, composeRatioIds, nested, view, title);

  const Json* stepsValue = at(plan, "steps");
  if (!stepsValue || !stepsValue->is_array() || stepsValue->empty())
    return refuse(QStringLiteral("a plan needs at least one step"));
  if (stepsValue->size() > kMaxSteps) return refuse(QStringLiteral("a plan may have at most 6 steps"));
  const bool ratio = *shape == ComposeShape::ratio;
  QList<ComposeStep> steps;
  for (const Json& item : *stepsValue) {
    Read<ComposeStep> s = readStep(item, ratio, composableIds, menuIds, composeRatioIds);
    if (!s.value) return refuse(s.error);
    steps.append(std::move(*s.value));
  }

  std::optional<QString> compare;
  const Json* compareValue = at(plan, "compare");
  // Null or absent leaves the comparison unset; any text but these two refuses the plan. The order
  // and the bucket are read by the same pattern.
  if (given(compareValue)) {
    if (!isText(compareValue, "previous_equal_period") && !isText(compareValue, "same_period_last_year"))
      return refuse(QStringLiteral("unknown comparison ") + quoted(compareValue));
    compare = json::textForm(*compareValue);
  }
  std::optional<QString> order;
  const Json* orderValue = at(plan, "order");
  if (given(orderValue)) {
    if (!isText(orderValue, "highest") && !isText(orderValue, "lowest"))
      return refuse(QStringLiteral("order must be \"highest\" or \"lowest\""));
    order = json::textForm(*orderValue);
  }
  std::optional<qint64> rows;
  const Json* rowsValue = at(plan, "rows");
  if (given(rowsValue)) {
    rows = json::asInteger(*rowsValue);
    // An empty result means the value was not a whole number, so one refusal covers that and a
    // number outside 1 to 500.
    if (!rows || *rows < 1 || *rows > 500) return refuse(QStringLiteral("rows must be a whole number from 1 to 500"));
  }
  std::optional<QString> reason;
  const Json* reasonValue = at(plan, "reason");
  // A reason is optional wording, so a blank one or one that is not text is ignored and does not
  // refuse the plan.
  if (reasonValue && reasonValue->is_string()) {
    const QString t = json::textForm(*reasonValue).trimmed();
    if (!t.isEmpty()) reason = t;
  }
  QString bucket = QStringLiteral("month");
  const Json* bucketValue = at(plan, "bucket");
  if (given(bucketValue)) {
    if (!isText(bucketValue, "month") && !isText(bucketValue, "quarter"))
      return refuse(QStringLiteral("bucket must be \"month\" or \"quarter\""));
    bucket = json::textForm(*bucketValue);
  }
  // "month" is accepted with every shape because it equals the default; only "quarter" is tied to
  // a trend.
  if (bucket == QLatin1String("quarter") && *shape != ComposeShape::trend)
    return refuse(QStringLiteral("\"quarter\" is for a trend only"));

  QList<std::optional<Json>> periods;
  const Json* periodsValue = at(plan, "periods");
  if (*shape == ComposeShape::grid) {
    if (!periodsValue || !periodsValue->is_array() || periodsValue->size() < 2 || periodsValue->size() > 4)
      return refuse(QStringLiteral("a grid needs two to 4 periods"));
    for (const Json& p : *periodsValue) {
      // A null keeps its place as an empty entry, so the columns stay in the order they were
      // written.
      if (p.is_null()) {
        periods.append(std::nullopt);
        continue;
      }
      if (!p.is_object()) return refuse(QStringLiteral("a grid period must be an object or null"));
      const Json* kind = at(p, "kind");
      if (!kind || !composeKnownPeriodKind(*kind)) return refuse(QStringLiteral("unknown period kind ") + quoted(kind));
      periods.append(p);
    }
    // Each row is read once for each period: 3 names over 4 periods make 12 and pass, 4 over 4
    // make 16 and are refused.
    const qint64 reads = qint64(steps.size()) * qint64(periods.size());
    if (reads > kMaxReads)
      return refuse(QStringLiteral("that is %1 answers to fetch; at most 12 at once \u2014 narrow the names or the periods")
                        .arg(reads));
  } else if (given(periodsValue)) {
    return refuse(QStringLiteral("\"periods\" is for a grid only"));
  }

  std::optional<ComposeFilter> filter;
  const Json* filterValue = at(plan, "filter");
  if (given(filterValue)) {
    if (!ratio) return refuse(QStringLiteral("a filter is for a ratio only"));
    if (!filterValue->is_object()) return refuse(QStringLiteral("a filter must be an object"));
    const Json* op = at(*filterValue, "op");
    if (!isText(op, "above") && !isText(op, "below")) return refuse(QStringLiteral("a filter is \"above\" or \"below\""));
    const Json* v = at(*filterValue, "value");
    const auto value = v ? json::asNumber(*v) : std::nullopt;
    // The ceiling is 10000 percent, against 100 for the shares in readCondition. NaN has its own
    // test because both range compares are false for it.
    if (!value || std::isnan(*value) || *value < 0 || *value > 10000)
      return refuse(QStringLiteral("a filter value is a percentage"));
    filter = ComposeFilter{json::textForm(*op), *value};
  }

  QList<ComposeCondition> where;
  const Json* whereValue = at(plan, "where");
  if (given(whereValue)) {
    // An empty list is refused and not taken as "no conditions"; leaving the field out or null
    // says that.
    if (!whereValue->is_array() || whereValue->empty()) return refuse(QStringLiteral("\"where\" is a list of conditions"));
    if (whereValue->size() > 4) return refuse(QStringLiteral("at most 4 conditions"));
    if (*shape != ComposeShape::rank && *shape != ComposeShape::comparePeriods && *shape != ComposeShape::pairMeasures &&
        *shape != ComposeShape::grid)
      return refuse(QStringLiteral(
          "a \"where\" filter needs a list of rows (a ranking, two periods, measures side by side, or a grid)"));
    for (const Json& item : *whereValue) {
      Read<ComposeCondition> c = readCondition(item);
      if (!c.value) return refuse(c.error);
      // A ranking or a set of paired measures passes the shape test above but has no earlier side,
      // so conditions on a change are refused for them here.
      const bool change = c.value->on == QLatin1String("change") || c.value->on == QLatin1String("change_pct");
      if (change && *shape != ComposeShape::comparePeriods && *shape != ComposeShape::grid)
        return refuse(QStringLiteral("a change needs two periods"));
      where.append(std::move(*c.value));
    }
  }

  // Runs once every step has been read, since it compares whole steps and needs the first one to
  // exist.
  if (const auto fault = checkShape(*shape, steps)) return refuse(*fault);

  ComposePlan::Fields f;
  f.shape = *shape;
  // The ratio's id is taken from the first step and must be read before the next line moves the
  // steps away.
  f.ratioId = ratio ? std::optional<QString>(steps.front().id()) : std::nullopt;
  f.steps = std::move(steps);
  f.compare = compare;
  f.order = order;
  f.rows = rows;
  f.reason = reason;
  f.bucket = bucket;
  f.periods = std::move(periods);
  f.filter = filter;
  f.view = view;
  f.title = title;
  f.where = std::move(where);
  return {ComposePlan(std::move(f)), std::nullopt};
}

namespace {

// Keeps the key in the output with a null, which the parser takes as not given.
Json nullable(const std::optional<QString>& v) { return v ? json::fromQString(*v) : Json(nullptr); }

}  // namespace

// Writes the form that parseComposePlan reads. Defaults such as the "auto" view, the "month"
// bucket and column 0 are left out, while compare, order, rows and reason are written as null when
// unset. The ratio id has no key of its own, because the first step carries it.
Json composePlanToJson(const ComposePlan& plan) {
  Json out = Json::object();
  out["shape"] = json::toStd(shapeJsonName(plan.shape()));
  if (plan.shape() == ComposeShape::several) {
    Json parts = Json::array();
    for (const ComposePlan& p : plan.parts()) parts.push_back(composePlanToJson(p));
    out["parts"] = std::move(parts);
  }
  if (!plan.periods().isEmpty()) {
    Json periods = Json::array();
    // The null holds the column's place, matching how the parser reads a grid's periods.
    for (const auto& p : plan.periods()) periods.push_back(p ? *p : Json(nullptr));
    out["periods"] = std::move(periods);
  }
  if (plan.filter()) {
    Json filter = Json::object();
    filter["op"] = json::toStd(plan.filter()->op);
    filter["value"] = double(plan.filter()->value);
    out["filter"] = std::move(filter);
  }
  if (!plan.where().isEmpty()) {
    Json where = Json::array();
    for (const ComposeCondition& c : plan.where()) {
      Json o = Json::object();
      o["on"] = json::toStd(c.on);
      o["op"] = json::toStd(c.op);
      if (c.value) o["value"] = double(*c.value);
      if (c.value2) o["value2"] = double(*c.value2);
      if (c.series != 0) o["series"] = std::int64_t(c.series);
      if (c.text) o["text"] = json::toStd(*c.text);
      where.push_back(std::move(o));
    }
    out["where"] = std::move(where);
  }
  if (plan.view() != QLatin1String("auto")) out["view"] = json::toStd(plan.view());
  if (plan.title()) out["title"] = json::toStd(*plan.title());
  // Written for every shape. For a plan of several parts the list is empty, and the parser does
  // not look at it.
  Json steps = Json::array();
  for (const ComposeStep& s : plan.steps()) {
    Json o = Json::object();
    o["id"] = json::toStd(s.id());
    o["period"] = s.period() ? *s.period() : Json(nullptr);
    Json names = Json::object();
    for (const auto& [kind, name] : s.names()) names[json::toStd(kind)] = json::toStd(name);
    o["names"] = std::move(names);
    steps.push_back(std::move(o));
  }
  out["steps"] = std::move(steps);
  out["compare"] = nullable(plan.compare());
  out["order"] = nullable(plan.order());
  out["rows"] = plan.rows() ? Json(std::int64_t(*plan.rows())) : Json(nullptr);
  out["reason"] = nullable(plan.reason());
  if (plan.bucket() != QLatin1String("month")) out["bucket"] = json::toStd(plan.bucket());
  return out;
}

// Builds a stated period of kind "custom". The dates are not checked here, so a bad one shows only
// when the window is resolved.
Json composeCustomPeriod(const QString& fromYmd, const QString& toYmd) {
  Json p = Json::object();
  p["kind"] = "custom";
  p["from"] = json::toStd(fromYmd);
  p["to"] = json::toStd(toYmd);
  return p;
}

// Returns a copy with new dates on its steps; the other fields are carried over, and the given
// plan is not changed.
ComposePlan composePlanWithPeriods(const ComposePlan& plan, const std::optional<ComposeDates>& current,
                                   const std::optional<ComposeDates>& compared) {
  // Without current dates the step keeps the period it had, which may be none.
  auto withCurrent = [&](const ComposeStep& s) {
    return ComposeStep(s.id(), current ? std::optional<Json>(composeCustomPeriod(current->fromYmd, current->toYmd))
                                       : s.period(),
                       s.names());
  };
  ComposePlan::Fields f = plan.fields();
  QList<ComposeStep> steps;
  // Only these two shapes have an earlier side. For the others the compared dates are not used.
  const bool twoSided = plan.shape() == ComposeShape::comparePeriods || plan.shape() == ComposeShape::explain;
  if (twoSided && !plan.steps().isEmpty()) {
    const ComposeStep first = withCurrent(plan.steps().front());
    steps.append(first);
    if (compared) {
      // The earlier side repeats the first step's id and names, as checkShape requires. A plan of
      // one step thereby becomes one of two.
      steps.append(ComposeStep(first.id(), composeCustomPeriod(compared->fromYmd, compared->toYmd), first.names()));
      // The second step now states the earlier period, so the rule for deriving one is cleared. A
      // step with "same_period_last_year" and compared dates 20230401 to 20230630 ends up as two
      // steps and no rule.
      f.compare = std::nullopt;
    } else {
      // With no compared dates a second step, if there is one, keeps its own period, even when the
      // first has just been given new dates.
      steps.append(plan.steps().mid(1));
    }
  } else {
    for (const ComposeStep& s : plan.steps()) steps.append(withCurrent(s));
  }
  f.steps = std::move(steps);
  return ComposePlan(std::move(f));
}

}  // namespace compose
