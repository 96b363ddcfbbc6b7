/*
 * Turns one raw model reply into a decision: the reply is parsed as one JSON object, its intent
 * picks the path, and the chosen ids are held against the menu and the wording of the question. A
 * Decoder serves one reply. Its decode step runs readChoices and then readSettings, which fill the
 * window, names, order, rows and side that the answer and clarify paths read afterwards, while
 * plans branch off before either runs. A reply of the wrong shape ends as AiAskBroken, and a
 * well-formed choice that the local rules refuse ends as AiAskDecline. The free functions after
 * the class hold the default window of a listing and the reading of expense-increase questions.
 */
#include "ai_ask/ai_ask_decoder.h"

#include "ai_ask/ai_ask_pattern.h"
#include "ai_ask/compose/compose_recipes.h"
#include "ai_ask/party_balance_intent.h"
#include "ai_ask/payment_speed_intent.h"
#include "ai_ask/stock_closing_intent.h"
#include "period/ask_engine.h"
#include "period/ask_period.h"
#include "period/catalog.h"

#include <limits>
#include <vector>

namespace ai_ask {
namespace {

// Closed list of the keys accepted under "names". A key outside it breaks the whole reply, even
// when its value is null.
const QStringList kNameKinds{"ledger", "group", "customer", "item", "stock_group", "godown", "sales_bill"};
const QString kHeadline = QStringLiteral("stock.headline.v1");
const QString kItemClosing = QStringLiteral("stock.item_closing.v1");
const QString kBiggest = QStringLiteral("party.biggest_balance");
const QString kMovement = QStringLiteral("expenses.movement");

// Takes a null pointer so that the result of member() can be passed straight in. A value that is
// not a string simply does not match, and the comparison is case-sensitive.
bool isText(const Json* v, const char* text) { return v && v->is_string() && v->get_ref<const std::string&>() == text; }

// The pointer leads into obj and is valid only while obj lives. A key holding JSON null still
// gives a pointer here; given() is the variant that treats it as absent.
const Json* member(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// Present and not null.
const Json* given(const Json& obj, const char* key) {
  const Json* v = member(obj, key);
  return v && !v->is_null() ? v : nullptr;
}

bool hasIdOf(const Json* list, const char* id) {
  if (!list || !list->is_array()) return false;
  for (const Json& e : *list)
    if (e.is_object() && isText(member(e, "id"), id)) return true;
  return false;
}

// Reads the "date_basis" tag, a list, whereas asksByPeriod reads "request_date_basis", a single
// object. One listing can satisfy both, and openFor has a special case for that pair.
bool closesAsOn(const FinalQuestionListing& l) {
  return l.tags() && hasIdOf(member(*l.tags(), "date_basis"), "date_basis.as_on");
}

bool asksByPeriod(const FinalQuestionListing& l) {
  const Json* basis = l.tags() ? json::object(*l.tags(), "request_date_basis") : nullptr;
  return basis && isText(member(*basis, "id"), "date_basis.period");
}

QString quoted(const QString& s) { return u'"' + s + u'"'; }

// Keeps references to most arguments of decodeAiAskReply, so an instance must not outlive that
// call. Fields are filled once and never reset, so a second reply needs a new instance.
class Decoder {
 public:
  Decoder(bool allowClarify, const SqlLabCtx& ctx, const AiAskMenu& menu, const AiAskNeeds& needs,
          const QString& question, const QString& from, const QString& to, const QSet<QString>& composable,
          const QSet<QString>& ratios)
      : allowClarify_(allowClarify), ctx_(ctx), menu_(menu), needs_(needs), question_(question), from_(from),
        to_(to), composable_(composable), ratios_(ratios) {}

  AiAskDecision decode(const QString& replyText) {
    // Runs before the reply is even parsed. No list means the question is under no payment
    // restriction; a list that is present but empty means no menu entry fits, so the outcome is a
    // decline whatever the model wrote.
    paymentIds_ = paymentSpeedIntentIds(menu_, question_);
    if (paymentIds_ && paymentIds_->isEmpty()) return paymentDecline();
    const std::optional<Json> parsed = askParseLlmJson(replyText);
    if (!parsed || !parsed->is_object()) return AiAskBroken{QStringLiteral("reply is not one JSON object")};
    // Points into the local parsed value, so the helpers that read obj_ may run only inside this
    // call.
    obj_ = &*parsed;
    stockIds_ = stockClosingIntentIds(menu_, question_);
    const Json* intent = member(*obj_, "intent");
    // Has to stand before the plan branch, or a closing stock question could be answered by a plan
    // instead of its direct listing.
    if (stockIds_ && isText(intent, "plan"))
      return AiAskDecline{QStringLiteral("Choose the direct closing stock answer for this request.")};
    if (isText(intent, "out_of_scope")) {
      const QString reason = ecmaTrim(json::textOf(*obj_, "reason"));
      return AiAskDecline{reason.isEmpty() ? QStringLiteral("none of the questions answers it") : reason};
    }
    // With nothing composable, a "plan" intent falls through to the next test and is reported as
    // an unknown intent.
    if (isText(intent, "plan") && !composable_.isEmpty()) return decidePlan();
    if (!isText(intent, "answer") && !isText(intent, "clarify"))
      return AiAskBroken{QStringLiteral("unknown intent ") + QString::fromUtf8(json::dump(intent ? *intent : Json()))};
    // The order of these steps matters: the payment check needs names_ from readChoices, and the
    // expense check needs order_ from readSettings. An order that was not given compares unequal
    // to "lowest" and passes.
    if (auto broken = readChoices()) return *broken;
    if (!paymentSpeedNamesFit(question_, names_)) return paymentDecline();
    if (auto broken = readSettings()) return *broken;
    if (isText(member(*obj_, "id"), "expenses.movement") && order_ == u"lowest")
      return AiAskDecline{QStringLiteral("This expense comparison supports largest changes or increases.")};
    return isText(intent, "clarify") ? clarify() : answer();
  }

 private:
  static AiAskDecision paymentDecline() { return AiAskDecline{paymentIntentMessage()}; }

  // Ending for a date that does not suit the listing. It asks for both dates, without options,
  // while asking is allowed, and declines otherwise.
  AiAskDecision dateEnding() const {
    if (allowClarify_) return AiAskClarify{QStringLiteral("Choose both From and To dates for this answer."), {}, {}};
    return AiAskDecline{QStringLiteral("This answer needs both From and To dates.")};
  }

  const Json* period() const { return given(*obj_, "period"); }
  bool periodKindIs(const char* kind) const {
    const Json* p = period();
    return p && p->is_object() && isText(member(*p, "kind"), kind);
  }

  // Refuses one combination only: an "as_on" period for a listing that asks by period and does not
  // also close as on a date. With no period in the reply the result is true.
  bool compatibleDate(const FinalQuestionListing& l) const {
    return !(periodKindIs("as_on") && asksByPeriod(l) && !closesAsOn(l));
  }

  // Checks the plan and its nested parts with an explicit stack instead of recursion. One step
  // with an id outside paymentIds_, or with names that do not fit the question, rejects the whole
  // plan. The stacked pointers lead into plan, which must stay unchanged during the walk.
  bool paymentPlanFits(const compose::ComposePlan& plan) const {
    if (!paymentIds_) return true;
    std::vector<const compose::ComposePlan*> todo{&plan};
    while (!todo.empty()) {
      const compose::ComposePlan* p = todo.back();
      todo.pop_back();
      for (const compose::ComposeStep& step : p->steps()) {
        AiAskNames names;
        for (const auto& [kind, name] : step.names()) names.append({kind, name});
        if (!paymentIds_->contains(step.id()) || !paymentSpeedNamesFit(question_, names)) return false;
      }
      for (const compose::ComposePlan& part : p->parts()) todo.push_back(&part);
    }
    return true;
  }

  // Handles both plan shapes. A recipe is looked up by name and takes the period object as the
  // model wrote it; other shapes go to parseComposePlan. Neither uses from_, to_ or names_, which
  // still hold their starting values here.
  AiAskDecision decidePlan() {
    QSet<QString> menuIds;
    for (const FinalQuestionListing& l : menu_) menuIds.insert(l.id());
    if (isText(member(*obj_, "shape"), "recipe")) {
      const Json* p = period();
      // A period object without a kind is tested as JSON null, so the indexing never touches a
      // missing key.
      if (p && !(p->is_object() && compose::composeKnownPeriodKind(p->contains("kind") ? (*p)["kind"] : Json())))
        return AiAskDecline{QStringLiteral("the recipe period is not a known period")};
      const QString recipe = json::textOf(*obj_, "recipe");
      const auto plan = compose::composeRecipePlan(recipe, composable_, p ? std::optional<Json>(*p) : std::nullopt);
      if (!plan) return AiAskDecline{QStringLiteral("unknown recipe ") + quoted(recipe)};
      if (!paymentPlanFits(*plan)) return paymentDecline();
      return AiAskPlan{*plan};
    }
    const compose::ComposePlanParse parsed = compose::parseComposePlan(*obj_, composable_, menuIds, ratios_);
    if (!parsed.ok()) return AiAskDecline{parsed.error.value_or(QString())};
    if (!paymentPlanFits(*parsed.plan)) return paymentDecline();
    return AiAskPlan{*parsed.plan};
  }

  // The period and the names.
  std::optional<AiAskDecision> readChoices() {
    // A resolved period replaces the window passed in, and periodNamed_ records that, which later
    // stops aiAskQuestionWindow from applying its financial-year default. Without a period the
    // passed window stays.
    if (const Json* p = period()) {
      if (!p->is_object()) return AiAskBroken{QStringLiteral("period must be an object")};
      const AskPeriod resolved = resolveAskPeriod(*p, ctx_);
      if (!resolved.ok()) return AiAskBroken{QStringLiteral("period: ") + resolved.error.value_or(QString())};
      from_ = resolved.fromYmd;
      to_ = resolved.toYmd;
      periodNamed_ = true;
    }
    const Json* names = given(*obj_, "names");
    if (!names) return std::nullopt;
    if (!names->is_object()) return AiAskBroken{QStringLiteral("names must be an object")};
    for (auto it = names->begin(); it != names->end(); ++it) {
      const QString key = json::toQString(it.key());
      if (!kNameKinds.contains(key)) return AiAskBroken{quoted(key) + QStringLiteral(" is not a kind of name")};
      // Null and blank names are skipped, not reported, so names_ holds only trimmed, non-empty
      // text. Since the kinds are object keys, each kind occurs at most once.
      if (it.value().is_null()) continue;
      if (!it.value().is_string()) return AiAskBroken{QStringLiteral("names.") + key + QStringLiteral(" must be text")};
      const QString text = ecmaTrim(json::toQString(it.value().get_ref<const std::string&>()));
      if (!text.isEmpty()) names_.append({key, text});
    }
    return std::nullopt;
  }

  // Order, rows, balance side and movement filter.
  std::optional<AiAskDecision> readSettings() {
    if (const Json* order = given(*obj_, "order")) {
      if (!isText(order, "highest") && !isText(order, "lowest"))
        return AiAskBroken{QStringLiteral("order must be \"highest\", \"lowest\" or null")};
      order_ = json::toQString(order->get_ref<const std::string&>());
    }
    // For a question about rising expenses, a count found in the question beats the model's
    // "rows": a count of five in the question gives 5 even if the reply says 10. The reply is used
    // only when no count was found.
    const bool increases = asksExpenseIncreases(question_);
    std::optional<Json> rows;
    if (increases) {
      if (const auto count = expenseIncreaseCount(question_)) rows = Json(*count);
    }
    if (!rows) {
      if (const Json* r = given(*obj_, "rows")) rows = *r;
    }
    if (rows) {
      // Starting at 0 makes fractions, text and other non-integers fail the range test below.
      // Unsigned values above 500 become 501 before the conversion, so a number too large for
      // qint64 cannot wrap into the allowed range.
      qint64 n = 0;
      if (rows->is_number_unsigned()) {
        const auto u = rows->get<std::uint64_t>();
        n = u > 500 ? 501 : qint64(u);
      } else if (rows->is_number_integer()) {
        n = rows->get<std::int64_t>();
      }
      if (n < 1 || n > 500) return AiAskBroken{QStringLiteral("rows must be a whole number from 1 to 500")};
      rows_ = n;
    }
    if (const Json* side = given(*obj_, "balance_side")) {
      if (!isText(side, "payable") && !isText(side, "receivable"))
        return AiAskBroken{QStringLiteral("balance_side must be \"payable\", \"receivable\" or null")};
      side_ = json::toQString(side->get_ref<const std::string&>());
    }
    // When an expense-increase question meets the expense comparison, the filter is set here and
    // the reply's own movement_filter is not looked at. In other cases a filter from the reply
    // must be "increased" and must come with that comparison.
    const bool movementId = isText(member(*obj_, "id"), "expenses.movement");
    std::optional<Json> filter;
    if (increases && movementId) filter = Json("increased");
    else if (const Json* f = given(*obj_, "movement_filter")) filter = *f;
    if (filter) {
      if (!isText(&*filter, "increased")) return AiAskBroken{QStringLiteral("movement_filter must be increased or null")};
      if (!movementId) return AiAskBroken{QStringLiteral("movement_filter requires the expense comparison")};
      movementFilter_ = QStringLiteral("increased");
    }
    return std::nullopt;
  }

  // Builds what a listing is opened with from the fields read earlier. It is called for final
  // answers and for clarify options alike, so picking an option opens the same window, names and
  // settings.
  AiAskOpen openFor(const FinalQuestionListing& l, const std::optional<QString>& side = std::nullopt,
                    const std::optional<QString>& deviation = std::nullopt) const {
    QString from = from_;
    const QString& to = to_;
    // An "as_on" date for a listing that also asks by period is widened to start on 1 April of the
    // financial year holding that date. For 20250215 the month 2 is below 4, so the year drops to
    // 2024 and from becomes 20240401; for 20250630 it becomes 20250401.
    if (periodKindIs("as_on") && closesAsOn(l) && asksByPeriod(l) && to.size() == 8) {
      int year = to.left(4).toInt();
      if (to.mid(4, 2).toInt() < 4) --year;
      from = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + QStringLiteral("0401");
    }
    const auto window = aiAskQuestionWindow(l, ctx_, from, periodNamed_, to);
    AiAskOpen open{l, window.first, window.second, periodNamed_, names_, order_, rows_, {}, {}, {}, deviation};
    // periodNamed_ is set only after period() returned an object, so the dereference has a target.
    if (periodNamed_) open.period = *period();
    if (l.id() == kMovement) open.movementFilter = movementFilter_;
    // Sources for the side, in order: the caller's argument, a single side read from the question,
    // then the model's balance_side if the question names none. When the question names both, the
    // side stays empty, and clarify turns that into two options.
    if (l.id() == kBiggest) {
      if (side) {
        open.side = side;
      } else {
        const QStringList sides = partyBalanceSides(l, question_);
        if (sides.size() == 1) open.side = sides.first();
        else if (sides.isEmpty()) open.side = side_;
      }
    }
    return open;
  }

  // The match is exact, and the pointer leads into the caller's menu. Null means the id is not on
  // it.
  const FinalQuestionListing* onMenu(const QString& id) const {
    for (const FinalQuestionListing& l : menu_)
      if (l.id() == id) return &l;
    return nullptr;
  }

  // The biggest-balance question accepts no row count or a count of 1; other counts are refused.
  bool rowsNotOne() const { return rows_ && *rows_ != 1; }

  // Keeps the model's question but rebuilds its options: text equal to a menu id becomes an option
  // that can be opened, and other text is kept as free text where permitted. The two dropped flags
  // remember why options vanished, since that decides the ending when none is left.
  AiAskDecision clarify() const {
    if (!allowClarify_) return AiAskBroken{QStringLiteral("kept asking instead of answering")};
    const Json* c = member(*obj_, "clarify");
    const bool isObject = c && c->is_object();
    const QString asked = isObject ? ecmaTrim(json::textOf(*c, "question")) : QString();
    if (asked.isEmpty()) return AiAskBroken{QStringLiteral("clarify without a question")};
    QList<AiAskClarifyOption> options;
    bool droppedBalance = false;
    bool droppedDate = false;
    QStringList seen;
    if (const Json* items = isObject ? json::array(*c, "options") : nullptr) {
      for (const Json& item : *items) {
        const QString text = ecmaTrim(json::textForm(item));
        // Repeats are judged on the trimmed text, before any lookup.
        if (text.isEmpty() || seen.contains(text)) continue;
        seen.append(text);
        const FinalQuestionListing* l = onMenu(text);
        // A payment question drops free text as well as listings outside its ids. A closing stock
        // question, on the next line, drops only listings and lets free text through.
        if (paymentIds_ && (!l || !paymentIds_->contains(l->id()))) continue;
        if (l && stockIds_ && !stockIds_->contains(l->id())) continue;
        if (l && isPartyBalanceQuestion(*l)) {
          // Refuses the same selections as answer() does for balance listings, so an offered
          // option does not lead to something that path would decline.
          if (!names_.isEmpty() || periodKindIs("custom") || partyBalanceRejects(*l, question_) ||
              (l->id() == kBiggest && (order_ == u"lowest" || rowsNotOne()))) {
            droppedBalance = true;
            continue;
          }
        }
        if (l && !compatibleDate(*l)) {
          droppedDate = true;
          continue;
        }
        if (!l) {
          options.append({text, std::nullopt});
        } else if (l->id() == kBiggest) {
          // One item can yield two options here when neither the question nor the reply settles
          // the side.
          const AiAskOpen open = openFor(*l);
          if (open.side) {
            options.append({QStringLiteral("Biggest ") + *open.side, open});
          } else {
            options.append({QStringLiteral("Biggest payable"), openFor(*l, QStringLiteral("payable"))});
            options.append({QStringLiteral("Biggest receivable"), openFor(*l, QStringLiteral("receivable"))});
          }
        } else {
          options.append({l->wording(), openFor(*l)});
        }
      }
    }
    // With no options left, a payment question declines first. After that a date conflict outranks
    // a balance conflict, and if nothing was dropped for either reason the question is still asked
    // without options.
    if (options.isEmpty() && paymentIds_) return paymentDecline();
    if (!options.isEmpty() || !droppedDate) {
      if (options.isEmpty() && droppedBalance)
        return AiAskDecline{QStringLiteral("These closing-balance questions do not support that selection.")};
      // The cap applies after the side split: three plain listings followed by an undecided
      // biggest balance make five options, and the receivable one is cut.
      return AiAskClarify{asked, options.mid(0, 4), std::nullopt};
    }
    return dateEnding();
  }

  AiAskClarify whichBalance(const FinalQuestionListing& l) const {
    return AiAskClarify{QStringLiteral("Which balance would you like to see?"),
                        {{QStringLiteral("Biggest payable"), openFor(l, QStringLiteral("payable"))},
                         {QStringLiteral("Biggest receivable"), openFor(l, QStringLiteral("receivable"))}},
                        std::nullopt};
  }

  // Checks run from the identity of the listing, through fit and dates, to the names. The listing
  // may be swapped near the top, so the checks after that point judge the replacement and not the
  // id in the reply.
  AiAskDecision answer() const {
    const Json* idValue = member(*obj_, "id");
    const QString id = idValue && idValue->is_string() ? json::toQString(idValue->get_ref<const std::string&>()) : QString();
    // Trimming serves only to detect a blank id. The lookup uses the text as written, so an id
    // with stray spaces is not found on the menu.
    if (ecmaTrim(id).isEmpty()) return AiAskBroken{QStringLiteral("an answer names one \"id\"")};
    const FinalQuestionListing* chosen = onMenu(id);
    if (!chosen) return AiAskBroken{quoted(id) + QStringLiteral(" is not on the menu")};

    bool itemAsked = false;
    for (const FinalQuestionListing& l : menu_) itemAsked = itemAsked || asksItemClosingStock(l, question_);
    if (itemAsked && chosen->id() == kHeadline)
      return AiAskDecline{QStringLiteral("Choose the item closing stock answer for a named item.")};
    // If the model picked a snapshot of items but gave an item name, the item closing listing
    // takes its place when the menu has it. Otherwise the pick stands.
    if (itemAsked && chosen->destination() == u"built_item_snapshot") {
      bool hasItem = false;
      for (const auto& [kind, name] : names_) hasItem = hasItem || (kind == u"item" && !ecmaTrim(name).isEmpty());
      if (const FinalQuestionListing* itemListing = onMenu(kItemClosing); hasItem && itemListing) chosen = itemListing;
    }
    const FinalQuestionListing& l = *chosen;
    if (paymentIds_ && !paymentIds_->contains(l.id())) return paymentDecline();

    // Case is ignored and a blank fit counts as not given. A gap must be text whenever it is
    // present, but it is used only for a partial fit, where a blank one gets a standard sentence.
    const QString fit = ecmaTrim(json::textOf(*obj_, "fit")).toLower();
    if (!fit.isEmpty() && fit != u"exact" && fit != u"partial")
      return AiAskBroken{QStringLiteral("fit must be \"exact\", \"partial\" or null")};
    const Json* gap = given(*obj_, "gap");
    if (gap && !gap->is_string()) return AiAskBroken{QStringLiteral("gap must be text")};
    std::optional<QString> deviation;
    if (fit == u"partial") {
      const QString g = gap ? ecmaTrim(json::toQString(gap->get_ref<const std::string&>())) : QString();
      deviation = g.isEmpty() ? QStringLiteral("the ready answer covers only part of the question") : g;
    }

    if (stockIds_ && !stockIds_->contains(l.id()))
      return AiAskDecline{QStringLiteral("Choose the direct closing stock answer for this request.")};
    if (l.id() == kHeadline && (!names_.isEmpty() || periodKindIs("custom")))
      return AiAskDecline{QStringLiteral(
          "Total closing stock uses the whole company and one closing date. Choose an item question for a named item.")};
    if (isStockItemClosingQuestion(l) && periodKindIs("custom"))
      return AiAskDecline{QStringLiteral(
          "Item closing stock uses one closing date. Choose stock summary to see opening, inward and outward during a "
          "period.")};
    // readSettings accepts a side without knowing the listing, so the pairing is checked here,
    // once the final listing is known.
    if (side_ && l.id() != kBiggest)
      return AiAskBroken{QStringLiteral("balance_side is only supported by party.biggest_balance")};
    if (partyBalanceRejects(l, question_))
      return AiAskDecline{QStringLiteral("This closing-balance answer does not answer that request.")};
    if (!compatibleDate(l)) return dateEnding();
    if (isPartyBalanceQuestion(l)) {
      if (periodKindIs("custom")) return AiAskDecline{QStringLiteral("This balance needs one closing date. Ask as on a date.")};
      if (!names_.isEmpty())
        return AiAskDecline{QStringLiteral(
            "This question compares all parties. Ask for a ledger balance to check one named party.")};
    }
    // The wording of the question outranks the model: if it names only payable, payable opens even
    // when the reply says receivable. If it names both, or neither side is known from question or
    // reply, the user is asked. Only a question without a side plus a side from the reply goes on,
    // and openFor then applies that side.
    if (l.id() == kBiggest) {
      if (order_ == u"lowest" || rowsNotOne())
        return AiAskDecline{QStringLiteral("This question finds the biggest closing balance, including ties.")};
      const QStringList sides = partyBalanceSides(l, question_);
      if (sides.size() == 1) return openFor(l, sides.first(), deviation);
      if (!side_ || sides.size() == 2) return whichBalance(l);
    }

    // Stays empty when the listing takes no name. In that case kindGiven cannot become true, and
    // names in the reply lead to the search below.
    const std::optional<QString> kind = needs_.contains(l.id()) ? std::optional(needs_.value(l.id())) : std::nullopt;
    bool kindGiven = false;
    for (const auto& entry : names_) kindGiven = kindGiven || (kind && entry.first == *kind);
    // The reply has names, but none of the kind the chosen listing takes. The first name for which
    // some listing fits the date and the payment rules decides the question, with at most six
    // options. If no name has such a listing, the original choice is kept and the names are
    // reported as a deviation.
    if (!names_.isEmpty() && !kindGiven) {
      for (const auto& [nameKind, name] : names_) {
        QList<AiAskClarifyOption> options;
        for (const FinalQuestionListing& c : menu_) {
          // QHash::value gives an empty string for an unknown id, so contains() confirms that the
          // listing really has an entry.
          if (needs_.value(c.id()) != nameKind || !needs_.contains(c.id())) continue;
          if (!compatibleDate(c) || !paymentSpeedCompatible(c, question_)) continue;
          if (options.size() < 6) options.append({c.wording(), openFor(c)});
        }
        if (options.isEmpty()) continue;
        QString shownKind = nameKind;
        shownKind.replace(u'_', u' ');
        return AiAskClarify{QStringLiteral("Which of these about ") + quoted(name) + u'?', options,
                            QStringLiteral("the AI picked ") + quoted(l.id()) + QStringLiteral(", which cannot take the ") +
                                shownKind + u' ' + quoted(name)};
      }
    }
    // A gap reported by the model is kept as it is. Otherwise names of other kinds are listed: for
    // a listing that takes a ledger, an extra item "Rice" gives: the ready answer cannot take
    // "Rice".
    if (!deviation) {
      QStringList others;
      for (const auto& [nameKind, name] : names_)
        if (!kind || nameKind != *kind) others.append(quoted(name));
      if (!others.isEmpty()) deviation = QStringLiteral("the ready answer cannot take ") + others.join(QStringLiteral(", "));
    }
    return openFor(l, std::nullopt, deviation);
  }

  // Governs the model's own clarify and the question in dateEnding. The questions that answer()
  // builds about a balance side or a name are returned whatever it holds.
  bool allowClarify_;
  const SqlLabCtx& ctx_;
  const AiAskMenu& menu_;
  const AiAskNeeds& needs_;
  const QString& question_;
  // Copies, unlike the references around them, because readChoices overwrites them.
  QString from_;
  QString to_;
  const QSet<QString>& composable_;
  const QSet<QString>& ratios_;
  const Json* obj_ = nullptr;
  // For this list and the next, no value means no restriction, while a value limits the listings
  // that may be opened.
  std::optional<QStringList> paymentIds_;
  std::optional<QStringList> stockIds_;
  bool periodNamed_ = false;
  AiAskNames names_;
  std::optional<QString> order_;
  std::optional<qint64> rows_;
  std::optional<QString> side_;
  std::optional<QString> movementFilter_;
};

}  // namespace

AiAskDecision decodeAiAskReply(bool allowClarify, const SqlLabCtx& ctx, const AiAskMenu& menu, const AiAskNeeds& needs,
                               const QString& question, const QString& replyText, const QString& windowFromYmd,
                               const QString& windowToYmd, const QSet<QString>& composableIds,
                               const QSet<QString>& composeRatioIds) {
  return Decoder(allowClarify, ctx, menu, needs, question, windowFromYmd, windowToYmd, composableIds, composeRatioIds)
      .decode(replyText);
}

std::pair<QString, QString> aiAskQuestionWindow(const FinalQuestionListing& listing, const SqlLabCtx& ctx,
                                                const QString& fromYmd, bool periodNamed, const QString& toYmd) {
  // For these ids an unnamed period discards both passed dates, not just the start. Once a period
  // is named, its dates are used unchanged.
  static const QStringList yearLong{"customer.buying_payment_activity", "ledger.closing.as_on", "ledger.opening",
                                    "ledger.debits", "ledger.credits", "ledger.net_transactions"};
  if (!periodNamed && yearLong.contains(listing.id())) return {ctx.fyStartYmd, ctx.refYmd};
  return {fromYmd, toYmd};
}

// Needs an expense word and a word for rising, and is cancelled by the third pattern even when
// both are found.
bool asksExpenseIncreases(const QString& question) {
  return aiAskPattern(AiAskPatternId::ExpenseWord).test(question) &&
         aiAskPattern(AiAskPatternId::ExpenseRise).test(question) &&
         !aiAskPattern(AiAskPatternId::ExpenseNot).test(question);
}

// No value means that no count was recognised, and readSettings then turns to the reply. A count
// outside 1 to 500 is still returned, so that it is refused there and not silently replaced.
std::optional<qint64> expenseIncreaseCount(const QString& question) {
  const auto m = aiAskPattern(AiAskPatternId::ExpenseCount).exec(question);
  if (!m || !(*m)[1]) return std::nullopt;
  const QString word = (*m)[1]->toLower();
  bool ok = false;
  const qint64 n = word.toLongLong(&ok);
  if (ok) return n;
  // Digits beyond 64 bits are still a count, one far above any allowed number of rows.
  if (!word.isEmpty() && word.at(0).isDigit()) return std::numeric_limits<qint64>::max();
  static const QStringList words{"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  const qsizetype at = words.indexOf(word);
  // The position in the list gives the number: "five" is at index 4, so the result is 5. Other
  // words give no value.
  if (at < 0) return std::nullopt;
  return qint64(at + 1);
}

}  // namespace ai_ask
