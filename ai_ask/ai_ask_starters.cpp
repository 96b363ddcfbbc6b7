/*
 * Builds starter questions from facts about the company's books and from a list of common
 * defaults. loadAiAskBookFacts gathers names and the net receivable, and aiAskBookStarters fills
 * templates with them where the menu offers the question. aiAskCommonStarters adds defaults,
 * leaving out the ids passed as already used.
 */
#include "ai_ask/ai_ask_starters.h"

#include "ai_ask/ai_ask_defaults.h"
#include "core/log.h"
#include "core/shared_outcome.h"

#include <exception>

namespace ai_ask {
namespace {

// A template is used when the menu has its id and the needs map gives exactly this need for it;
// otherwise the name would fill the wrong kind of slot.
struct StarterTemplate {
  QString id;
  QString need;
  QString (*text)(const QString& name);
};

const QList<StarterTemplate>& partyTemplates() {
  static const QList<StarterTemplate> list = {
      {QStringLiteral("ledger.closing.as_on"), QStringLiteral("ledger"),
       [](const QString& n) { return QStringLiteral("What is the closing balance of %1?").arg(n); }},
      {QStringLiteral("ledger.statement"), QStringLiteral("ledger"),
       [](const QString& n) { return QStringLiteral("Show me the ledger of %1").arg(n); }},
  };
  return list;
}

const StarterTemplate& itemTemplate() {
  static const StarterTemplate t{QStringLiteral("stock.snapshot.stock"), QStringLiteral("item"), [](const QString& n) {
                                   return QStringLiteral("How much %1 is in stock, and what is it worth?").arg(n);
                                 }};
  return t;
}

AiAskSavedQuestion starter(const QString& text, const QString& id, QMap<QString, QString> names = {}) {
  return AiAskSavedQuestion(text, id, std::move(names));
}

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// The parameters are taken by value, so they live in the coroutine and remain valid across each
// wait.
QCoro::Task<AiAskBookFacts> loadAiAskBookFacts(AiAskBookFactReads reads, HomeSearchScope scope) {
  const auto examples = SharedOutcome<QList<AiAskStarterExample>>::start(reads.examples(scope));
  const auto receivable = SharedOutcome<double>::start(
      reads.netReceivable(scope.toDate.toString(QStringLiteral("yyyyMMdd")), scope.companyGuid));
  AiAskBookFacts facts;
  try {
    // Holding the task in a local keeps it alive while the loop runs over its result.
    auto job = examples.get();
    for (const AiAskStarterExample& e : co_await std::move(job)) {
      if (e.kind == QLatin1String("ledger")) facts.ledgerNames.append(e.label);
      else if (e.kind == QLatin1String("item")) facts.itemNames.append(e.label);
    }
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] starter names unavailable: ") + errorText(e));
    // Drops names gathered before a failure, so the lists are either complete or empty. The
    // receivable is still awaited afterwards.
    facts.ledgerNames.clear();
    facts.itemNames.clear();
  }
  try {
    auto job = receivable.get();
    facts.netReceivable = co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] starter receivables unavailable: ") + errorText(e));
  }
  co_return facts;
}

AiAskSavedList aiAskBookStarters(const AiAskBookFacts& facts, const QSet<QString>& menuIds,
                                 const QHash<QString, QString>& needs, const QHash<QString, QString>& wordings) {
  AiAskSavedList out;
  QStringList party = facts.ledgerNames;
  for (const StarterTemplate& t : partyTemplates()) {
    if (party.isEmpty()) break;
    // Checked before a name is taken, so a skipped template uses none up. With two names and both
    // templates offered, the first name goes to the closing balance and the second to the
    // statement.
    if (!menuIds.contains(t.id) || needs.value(t.id) != t.need) continue;
    const QString name = party.takeFirst();
    out.append(starter(t.text(name), t.id, {{QStringLiteral("ledger"), name}}));
  }
  const StarterTemplate& item = itemTemplate();
  if (!facts.itemNames.isEmpty() && menuIds.contains(item.id) && needs.value(item.id) == item.need) {
    const QString name = facts.itemNames.first();
    out.append(starter(item.text(name), item.id, {{QStringLiteral("item"), name}}));
  }
  const QString followUp = QStringLiteral("receivables.collection_priority");
  // The follow-up is offered for a known balance above 0.01; zero, a negative balance or a failed
  // read gives none. It must have no need, since no name is sent with it.
  if (facts.netReceivable && *facts.netReceivable > 0.01 && menuIds.contains(followUp) && !needs.contains(followUp)) {
    out.append(starter(wordings.value(followUp, QStringLiteral("Whom should I follow up with first?")), followUp));
  }
  return out;
}

AiAskSavedList aiAskCommonStarters(const QSet<QString>& menuIds, const QHash<QString, QString>& needs,
                                   const QSet<QString>& usedIds, const QHash<QString, QString>& wordings) {
  AiAskSavedList out;
  QSet<QString> made;
  for (const AiAskDefault& d : aiAskDefaults()) {
    if (out.size() >= 4) break;
    // Defaults that need a name are skipped because none is available here. Several defaults may
    // share an id, so the first one stands. At most four are returned, in the order of the
    // defaults.
    if (!menuIds.contains(d.id) || needs.contains(d.id) || usedIds.contains(d.id) || made.contains(d.id)) continue;
    made.insert(d.id);
    out.append(starter(wordings.value(d.id, d.meaning), d.id));
  }
  return out;
}

}  // namespace ai_ask
