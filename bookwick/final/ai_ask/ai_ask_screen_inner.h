/*
 * Holds the definitions that the screen's source files work on together. Turn is the record of one
 * question: the steps write its outcome, its opened decision, its composed or fallback answer and
 * its flags, and the card code reads them to decide what to draw. AiAskScreenData keeps what was
 * read from outside, such as the saved lists, the book facts and the ids belonging to the screen.
 * The inline helpers translate between a kind word, a search row and the preselect that an opening
 * passes on. NeighbourStep and NameStep bundle values that belong to a single step of opening a
 * question.
 */
#pragma once
// The assistant screen state's own parts, shared by the files it is written in: a turn, the data the
// reads keep, and the small helpers its steps use.
#include "final/ai_ask/ai_ask_screen_state.h"

#include "final/ai_ask/ai_ask_name_sheet.h"
#include "kits/qb/question_entity_pick.h"
#include "ai_ask/ai_ask_decoder.h"
#include "ai_ask/ai_ask_doors.h"
#include "ai_ask/ai_ask_language.h"
#include "ai_ask/ai_ask_money_scope.h"
#include "ai_ask/ai_ask_names.h"
#include "ai_ask/ai_ask_neighbours.h"
#include "ai_ask/ai_ask_saved.h"
#include "ai_ask/ai_ask_scopes.h"
#include "ai_ask/ai_ask_starters.h"
#include "ai_ask/ai_ask_translate.h"
#include "ai_ask/ai_ask_why.h"
#include "ai_ask/compose/compose_name_kind.h"
#include "ai_ask/compose/compose_period.h"
#include "ai_ask/stock_closing_intent.h"
#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/view/compose_view_kit.h"
#include "final/ai_ask/search/ai_ask_search_screen_ids.h"
#include "kits/base/navigator.h"
#include "final/ai_ask/compose/view/composed_answer_view_state.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "final/ai_ask/starters/ai_ask_book_facts.h"
#include "final_records/final_home_search.h"
#include "kits/qb/final_question_api.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer_card_state.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_api.h"
#include "platform/preferences_store.h"
#include "sql_lab/telemetry.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace ai_ask_screen_inner {
using namespace ai_ask;


inline const QString kAll = QStringLiteral("final_ai_ask_screen_all_v1_");

// Turns "2024-04-01" into "20240401". Only the length and the first dash are tested, and text of
// another shape comes back unchanged, so a date already written as eight digits passes through.
inline QString ymdOf(const QString& date) {
  if (date.size() == 10 && date.at(4) == QLatin1Char('-')) return QString(date).remove(QLatin1Char('-'));
  return date;
}

// Reduces text to a form for loose comparison: "Inv-12/a" becomes "INV12A". Only A to Z and 0 to 9
// survive, so a name written wholly in another script gives an empty string.
inline QString upperAlnum(const QString& s) {
  QString out;
  for (const QChar c : s.toUpper())
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) out += c;
  return out;
}

// Ties a kind to the section it belongs to and the word shown for it. Several kinds may share a
// section: "customer" uses the ledger section and differs from "ledger" by customersOnly, while
// "sales_bill" belongs to "voucher".
struct KindInfo {
  const char* kind;
  const char* section;
  bool customersOnly;
  const char* word;
};
inline constexpr KindInfo kKinds[] = {{"ledger", "ledger", false, "ledger"},     {"group", "group", false, "group"},
                               {"customer", "ledger", true, "customer"},  {"item", "item", false, "item"},
                               {"stock_group", "stock_group", false, "stock group"},
                               {"godown", "godown", false, "godown"},     {"sales_bill", "voucher", false, "sales bill"}};
// The match is exact and case-sensitive. The result points into the static table, so it needs no
// freeing, and it is null for an unknown kind.
inline const KindInfo* kindInfo(const QString& kind) {
  for (const KindInfo& k : kKinds)
    if (kind == QLatin1String(k.kind)) return &k;
  return nullptr;
}

// Fills the guid and name of the one matching kind from a search row. An unknown kind gives an
// empty preselect, which passingLine writes as "no name passed".
inline FinalQuestionPreselect preselectOf(const QString& kind, const FinalHomeSearchRow& row) {
  FinalQuestionPreselect p;
  // The comma joins both assignments into one statement under the if; splitting them needs braces,
  // or the else chain breaks.
  if (kind == QLatin1String("ledger")) p.ledgerGuid = row.entityGuid, p.ledgerName = row.label;
  else if (kind == QLatin1String("group")) p.groupGuid = row.entityGuid, p.groupName = row.label;
  else if (kind == QLatin1String("customer")) p.customerGuid = row.entityGuid, p.customerName = row.label;
  else if (kind == QLatin1String("item")) p.itemGuid = row.entityGuid, p.itemName = row.label;
  else if (kind == QLatin1String("stock_group")) p.stockGroupGuid = row.entityGuid;
  else if (kind == QLatin1String("godown")) p.godownGuid = row.entityGuid, p.godownName = row.label;
  else if (kind == QLatin1String("sales_bill")) p.voucherGuid = row.entityGuid, p.voucherLabel = row.label;
  return p;
}

inline std::optional<QString> preselectName(const FinalQuestionPreselect& p, const QString& kind) {
  if (kind == QLatin1String("ledger")) return p.ledgerName;
  if (kind == QLatin1String("customer")) return p.customerName;
  if (kind == QLatin1String("item")) return p.itemName;
  if (kind == QLatin1String("godown")) return p.godownName;
  if (kind == QLatin1String("sales_bill")) return p.voucherLabel;
  return std::nullopt;
}

// What an opening passes on, as the trace writes it.
inline QString passingLine(const FinalQuestionPreselect& p) {
  QStringList parts;
  // The guid decides whether a part is written; a name without one is left out. A ledger "Cash"
  // with the guid g1 gives "passing ledger Cash (g1)".
  const auto named = [&](const char* word, const std::optional<QString>& name, const std::optional<QString>& guid) {
    if (guid) parts << QStringLiteral("%1 %2 (%3)").arg(QLatin1String(word), name.value_or(QString()), *guid);
  };
  named("ledger", p.ledgerName, p.ledgerGuid);
  named("group", p.groupName, p.groupGuid);
  named("customer", p.customerName, p.customerGuid);
  named("item", p.itemName, p.itemGuid);
  if (p.stockGroupGuid) parts << QStringLiteral("stock group ") + *p.stockGroupGuid;
  named("godown", p.godownName, p.godownGuid);
  named("sales bill", p.voucherLabel, p.voucherGuid);
  return parts.isEmpty() ? QStringLiteral("no name passed") : QStringLiteral("passing ") + parts.join(QStringLiteral(", "));
}

// The action and argument come back unchanged through tapTurn when the button is pressed, so the
// words used here must match the ones tested there.
inline QVariantMap button(const QString& key, const QString& label, const QString& action, const QString& arg = {}) {
  return {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("action"), action},
          {QStringLiteral("arg"), arg}};
}

// Takes the first entry of the kind if there are several, and gives an empty string if there is
// none.
inline QString nameOf(const AiAskNames& names, const QString& kind) {
  for (const auto& [k, v] : names)
    if (k == kind) return v;
  return {};
}

inline AiAskListRow headRow(const QString& key, const QString& text) {
  AiAskListRow r;
  r.rowKey = key;
  r.kind = AiAskRows::Head;
  r.text = text;
  return r;
}

// Starts a decision with a listing and a period only; reopen adds the names and the period phrase
// afterwards. The values are matched to AiAskOpen's members by position, so a change in the order
// of its members must be followed here.
inline AiAskOpen openOf(const FinalQuestionListing& listing, const QString& fromYmd, const QString& toYmd, bool periodNamed) {
  return AiAskOpen{listing, fromYmd, toYmd, periodNamed, {}, {}, {}, {}, {}, {}, {}};
}

// Groups the outcomes that bring no answer. Clarify, plan and open are not among them, as each
// gives the user something to go on with.
inline bool refusal(AiAskTurnKind k) {
  return k == AiAskTurnKind::declined || k == AiAskTurnKind::unreadable || k == AiAskTurnKind::failed ||
         k == AiAskTurnKind::noKey;
}


// A custom range of the picker: its label, key and the rest as the picker's defaults.
inline FinalDateSelection customRange(const QString& fromYmd, const QString& toYmd) {
  FinalDateSelection s;
  s.fromYmd = fromYmd;
  s.toYmd = toYmd;
  return s;
}

}  // namespace ai_ask_screen_inner

// One question and what has become of it. Several fields can be set at once, and cardOf's order of
// tests decides which of them is shown.
struct AiAskScreenState::Turn {
  int key = 0;
  QString wording;
  // Filled by redrawTurns once the outcome is there, then kept.
  std::optional<QString> language;
  std::optional<ai_ask::AiAskTurn> outcome;
  // The decision really used, which may differ from the one in the outcome; readers look here
  // first.
  std::optional<ai_ask::AiAskOpen> opened;
  FinalQuestionPreselect preselect;
  QStringList notes;
  // Starts true, so a new turn draws as busy until the step that made it stores an outcome and
  // clears this.
  bool busy = true;
  bool reopened = false;
  std::optional<compose::ComposePlan> plan;
  std::optional<compose::ComposedAnswer> composed;
  int composedId = 0;  // a new one for each stored answer, so the view binds it again
  bool planRunning = false;
  // Unset means the answer cannot be starred, and its card has no star.
  std::optional<ai_ask::AiAskSavedQuestion> saved;
  // Being set is what turns the reply into the off-screen card, provided the screen has a scope.
  std::optional<QString> offScreenShelf;
  bool offScreenPartly = false;
  QStringList readAs;
  QStringList readAsNames;
  // A plain pointer that the turn does not own; the scope it points to has to outlive the turn.
  const ai_ask::AiAskScreenScope* owningScope = nullptr;
  std::optional<AiAskFallbackAnswer> fallbackAnswer;
  bool fallbackWorking = false;
  // Set when a ready answer covers only part of the question. It changes the working line and lets
  // the ready answer be offered beside the fallback one.
  std::optional<QString> deviation;
  std::optional<QString> workingText;
  struct NeighbourOffer {
    ai_ask::AiAskOpen keptAs;
    QString note;
    ai_ask::AiAskOpen open;
  };
  std::optional<NeighbourOffer> neighbourOffer;
  std::optional<QString> planNote;
};

struct AiAskScreenData {
  QHash<QString, FinalRowDrillDoor> drillDoors;
  ai_ask::AiAskSavedList recent;
  ai_ask::AiAskSavedList favourites;
  // Unset means the books are still to be read, and the intro then shows a loading line instead of
  // the book starters.
  std::optional<ai_ask::AiAskBookFacts> bookFacts;
  ai_ask::AiAskShelves shelvesById;
  // The question ids that belong to the screen's scope; the intro and the saved sheet filter by
  // them unless the all mode is on.
  QStringList screenIds;
  QHash<QString, compose::ComposeRatio> ratiosById;
  std::optional<compose::ComposePeriodMemory> periodMemory;
  // An entry turns null by itself when its view state is destroyed, so each one must be tested
  // before use.
  QList<QPointer<compose::ComposedAnswerViewState>> bound;
  std::optional<FinalAskMenu> menuRead;  // what the current read brought, for its check
};

struct AiAskScreenState::NeighbourStep {
  ai_ask::AiAskOpen decision;
  ai_ask::AiAskOpen keptAs;
  std::optional<QString> note;
  std::optional<Turn::NeighbourOffer> offer;
};

// The name being looked up and its company, with the search row once there is one; such a row is
// what preselectOf takes.
struct AiAskScreenState::NameStep {
  QString kind, name, companyGuid;
  std::optional<FinalHomeSearchRow> row;
};
