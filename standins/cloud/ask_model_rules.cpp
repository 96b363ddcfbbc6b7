/*
 * Answers a message with a decision by matching fixed regular expressions in a fixed order, where
 * the first match wins. ruleAskDecision has the message split into its day, menu and question,
 * cuts the words of a period out of the question, and looks for the intent in what is left, so
 * that a party's name does not swallow the period. The intent lists candidate ids in order of
 * preference, and the first one found on the message's menu is chosen; without one the message is
 * declined. Compiled patterns are kept between calls but do not affect the result.
 */
#include "standins/cloud/ask_model_rules.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace cloud_standin {

namespace {

using Re = QRegularExpression;

// Patterns are few and fixed; each is compiled once and kept.
Re askRuleRe(const QString& pattern) {
  // Keyed by the pattern's text and held per thread, so no lock is needed. Entries are not
  // dropped, so patterns should come from the fixed tables and not from the text of a question.
  static thread_local QHash<QString, Re> compiled;
  auto it = compiled.constFind(pattern);
  if (it == compiled.constEnd())
    it = compiled.insert(pattern, Re(pattern, Re::CaseInsensitiveOption | Re::UseUnicodePropertiesOption));
  return *it;
}
Re askRuleRe(const char* pattern) { return askRuleRe(QString::fromUtf8(pattern)); }

bool askRuleHas(const QString& text, const char* pattern) { return askRuleRe(pattern).match(text).hasMatch(); }

// The period a question names, and the question with those words taken out.
struct AskRulePeriod {
  std::optional<Json> period;
  QString rest;
};

AskRulePeriod askRulePeriodOf(const QString& question, const QString& today) {
  struct Named {
    const char* pattern;
    const char* kind;
  };
  // The order of the rows decides, not the order in the text: "this month against last month"
  // gives last_month, since its row is tried first.
  static const Named named[] = {
      {R"(\b(?:last|previous|past) month\b)", "last_month"},
      {R"(\b(?:this|current) month\b|\bmonth to date\b|\bmtd\b)", "this_month"},
      {R"(\b(?:last|previous|past) (?:financial |fiscal )?year\b|\blast fy\b)", "last_fy"},
      {R"(\b(?:this|current) (?:financial |fiscal )?year\b|\bthis fy\b|\byear to date\b|\bytd\b)", "this_fy"},
      {R"(\b(?:last|previous) quarter\b)", "last_quarter"},
      {R"(\b(?:this|current) quarter\b)", "this_quarter"},
      {R"(\b(?:last|previous) week\b)", "last_week"},
      {R"(\b(?:this|current) week\b)", "this_week"},
      {R"(\byesterday\b)", "yesterday"},
      {R"(\btoday\b)", "today"},
  };
  AskRulePeriod out{std::nullopt, question};
  const auto cut = [&](const QRegularExpressionMatch& m) {
    out.rest = (question.left(m.capturedStart()) + QLatin1Char(' ') + question.mid(m.capturedEnd())).simplified();
  };
  if (const auto m = askRuleRe(R"(\b(?:in |for |during )?(?:the )?(?:last|past) (\d{1,3}) days\b)").match(question); m.hasMatch()) {
    const int n = m.captured(1).toInt();
    // A count of 0 is no period, so "last 0 days" goes on to the patterns below with its words
    // still in place.
    if (n >= 1) {
      out.period = Json{{"kind", "last_n_days"}, {"n", n}};
      cut(m);
      return out;
    }
  }
  for (const Named& p : named)
    if (const auto m = askRuleRe(p.pattern).match(question); m.hasMatch()) {
      // "in", "for", "during" or "of" before the period go with it.
      const Re withWord = askRuleRe(QStringLiteral(R"((?:\b(?:in|for|during|of|as on|as of|till)\s+)?(?:the\s+)?(?:)") +
                                    QString::fromUtf8(p.pattern) + QLatin1Char(')'));
      // The wider match matters for names, which may be read to the end of the question: "balance
      // of rent as on today" leaves "balance of rent", not "balance of rent as on".
      const auto wide = withWord.match(question);
      cut(wide.hasMatch() ? wide : m);
      out.period = Json{{"kind", p.kind}};
      return out;
    }
  static const char* const months[] = {"january", "february", "march",     "april",   "may",      "june",
                                       "july",    "august",   "september", "october", "november", "december"};
  const auto m = askRuleRe(R"(\b(?:in|for|during)\s+(jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec)[a-z]*(?:\s+(\d{4}))?\b)")
                     .match(question);
  if (m.hasMatch()) {
    int month = 0;
    for (int i = 0; i < 12; ++i)
      if (QString::fromLatin1(months[i]).startsWith(m.captured(1).left(3).toLower())) month = i + 1;
    const QDate day = QDate::fromString(today, QStringLiteral("yyyyMMdd"));
    // With today at 20250515, "in june" ends up as 202406 and "in may" as 202505. When today
    // cannot be read and no year is typed, the year is 0 and no period is set.
    int year = m.captured(2).isEmpty() ? (day.isValid() ? day.year() : 0) : m.captured(2).toInt();
    // A month without a year is the latest one not after today.
    if (m.captured(2).isEmpty() && day.isValid() && month > day.month()) --year;
    if (month && year > 0) {
      out.period = Json{{"kind", "month"}, {"month", QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).toStdString()}};
      cut(m);
    }
  }
  return out;
}

// A name as typed, without the words around it that are no part of a name.
QString askRuleCleanName(QString name) {
  name = name.trimmed();
  static const Re tail(QStringLiteral(R"((?:\s+(?:now|right now|currently|as on date|till date|to date|so far|please|pls|in total|in all|altogether|overall))+\s*$)"),
                       Re::CaseInsensitiveOption);
  name.remove(tail);
  static const Re lead(QStringLiteral(R"(^(?:to|from|with|of|for|the party|party|ledger|supplier|customer|m/s\.?)\s+)"), Re::CaseInsensitiveOption);
  // The pattern takes one word or phrase off the front at a time, so it runs three times: "for
  // ledger rent" loses "for", then "ledger", and the third pass changes nothing.
  for (int step = 0; step < 3; ++step) name.remove(lead);
  static const Re ends(QStringLiteral(R"(^[\s"'“”‘’,.:;!?]+|[\s"'“”‘’,.:;!?]+$)"));
  name.remove(ends);
  name.remove(QRegularExpression(QStringLiteral(R"((?:'s|’s)$)")));
  return name.trimmed();
}

// Tells words that stand for nobody in particular from a name. An empty name, "everyone",
// "suppliers" or "the most" counts as no party, and askRuleIntentOf then goes on to its topics.
bool askRuleNoParty(const QString& name) {
  return name.isEmpty() || askRuleHas(name, R"(^(?:the\s+)?(?:most|max|maximum|highest|biggest|largest)\b|^(?:any|every|some)(?:one|body)\b|^(?:all|my|our)?\s*(?:suppliers?|creditors?|customers?|debtors?|parties|people|vendors?|them|anybody|anyone|everyone)$|^(?:me|us)\b)");
}

struct AskRuleIntent {
  QStringList ids;         // the menu questions that answer it, best first
  QString side;            // "payable" or "receivable" for the biggest-balance question
  QString name;            // the party named
  bool ranked = false;     // a ranking: "top 5" is its rows
};

// Tries one party's balance first and then the topics, and returns nothing when no pattern fits.
// Mind the order when adding a topic: a broad word such as "sales" tested earlier would take
// questions meant for a narrower rule, such as the top customers by sales.
std::optional<AskRuleIntent> askRuleIntentOf(const QString& q) {
  AskRuleIntent i;
  // One named party's balance.
  static const char* const namedParty[] = {
      R"(\b(?:how much\s+)?(?:do|did|does|shall|should)?\s*(?:i|we)\s+(?:still\s+)?(?:owe|have to pay|need to pay|must pay)\s+(?:to\s+)?(.+)$)",
      R"(\bhow much\s+(?:do|does|did)\s+(.+?)\s+(?:still\s+)?owes?\s+(?:me|us)\b)",
      R"(\bhow much\s+(?:is\s+)?(?:due|pending|outstanding)\s+(?:from|to|with)\s+(.+)$)",
      R"(\b(?:what\s+is\s+|what's\s+|show\s+)?(?:the\s+)?(?:closing\s+)?balance\s+(?:of|for|with)\s+(.+)$)",
      R"(^(?:what\s+is\s+|what's\s+|show\s+)?(.+?)(?:'s|’s)\s+(?:closing\s+)?balance\b)",
  };
  for (const char* p : namedParty)
    if (const auto m = askRuleRe(p).match(q); m.hasMatch()) {
      const QString name = askRuleCleanName(m.captured(1));
      // Leaves the loop instead of trying the next pattern. "who do we owe the most" captures "the
      // most", which is no party, so the question goes on to the biggest creditor below.
      if (askRuleNoParty(name) || askRuleHas(name, R"(^(?:who|whom|which)\b)")) break;
      i.ids = {QStringLiteral("ledger.closing_as_on"), QStringLiteral("ledger.closing.as_on")};
      i.name = name;
      return i;
    }
  const auto ids = [&](std::initializer_list<const char*> list, bool ranked = false, const char* side = "") {
    for (const char* id : list) i.ids << QString::fromLatin1(id);
    i.ranked = ranked;
    i.side = QString::fromLatin1(side);
    return i;
  };
  if (askRuleHas(q, R"(\bwho\s+owes?\s+(?:me|us)?\s*(?:the\s+)?(?:most|max|maximum|highest)\b|\b(?:biggest|largest|highest|top)\s+(?:debtor|receivable|dues?)\b)"))
    return ids({"party.biggest_balance"}, false, "receivable");
  if (askRuleHas(q, R"(\b(?:who|whom)\s+(?:do|did|does)?\s*(?:i|we)\s+owe\s+(?:the\s+)?(?:most|max|maximum|highest)\b|\b(?:biggest|largest|highest|top)\s+(?:creditor|payable)\b)"))
    return ids({"party.biggest_balance"}, false, "payable");
  if (askRuleHas(q, R"(\bwho\s+owes?\b|\bdues\b|\breceivables?\b|\boutstanding\b|\bdebtors?\b|\blena\b)"))
    return ids({"R1", "R2", "party.biggest_balance"}, false, "receivable");
  if (askRuleHas(q, R"(\b(?:who|whom)\s+(?:do|did|does)?\s*(?:i|we)\s+owe\b|\bwhat\s+(?:do|did)\s+(?:i|we)\s+owe\b|\bpayables?\b|\bcreditors?\b|\bdena\b)"))
    return ids({"payables.position", "party.biggest_balance"}, false, "payable");
  if (askRuleHas(q, R"(\bprofit|\bp\s*&\s*l\b|\bp\s*and\s*l\b|\bnet\s+income\b|\bearn(?:ed|ings)?\b)"))
    return ids({"profit.statement", "profit.net", "profit.levels"});
  // Both words together are tried before each alone, or "cash and bank" would end at the cash
  // rule.
  if (askRuleHas(q, R"(\bcash\s*(?:and|&|\+|or)\s*bank\b|\bbank\s*(?:and|&|\+|or)\s*cash\b)"))
    return ids({"cash_bank.all_balances.v1", "cash_bank.balances.v1"});
  if (askRuleHas(q, R"(\bcash\b)")) return ids({"cash.balances.v1", "cash_bank.all_balances.v1"});
  if (askRuleHas(q, R"(\bbank\b)")) return ids({"bank.accounts_od_balances.v1", "bank.balance_position.v1"});
  if (askRuleHas(q, R"(\b(?:top|best|biggest|largest|main|major)\s+(?:\d+\s+|[a-z]+\s+)?(?:suppliers?|vendors?|creditors?)\b|\b(?:suppliers?|vendors?)\b.*\b(?:most|highest)\b|\bbought\s+(?:the\s+)?most\s+from\b)"))
    return ids({"purchase.top_suppliers", "purchase.suppliers"}, true);
  if (askRuleHas(q, R"(\bpurchases?\b|\bpurchased\b|\bbought\b|\bbuying\b|\bkharid)"))
    return ids({"purchase.overview"});
  // Needs a word for goods and one for selling or ranking, so "items in stock" passes on to the
  // stock rule.
  if (askRuleHas(q, R"(\b(?:items?|products?|goods)\b)") &&
      askRuleHas(q, R"(\b(?:top|best|most|sold|selling|sell|sales|highest|biggest|fast)\b)"))
    return ids({"sales.items.top_by_value", "sales.items.top"}, true);
  if (askRuleHas(q, R"(\b(?:top|best|biggest|largest|main|major)\s+(?:\d+\s+|[a-z]+\s+)?(?:customers?|buyers?|clients?)\b|\b(?:customers?|buyers?|clients?)\b.*\b(?:most|highest)\b|\bwho\s+bought\s+(?:the\s+)?most\b)"))
    return ids({"sales.customers.top"}, true);
  if (askRuleHas(q, R"(\bsales\b|\bsold\b|\bsell\b|\bturnover\b|\brevenue\b|\bbikri\b|\bvechan\b)"))
    return ids({"sales.dashboard.summary", "sales.customers.top"});
  if (askRuleHas(q, R"(\bstock\b|\binventory\b)")) return ids({"stock.closing", "stock.money.items.v1"});
  if (askRuleHas(q, R"(\bexpenses?\b|\bexps\b|\bkharcha\b|\bspen[dt]\b)")) return ids({"expenses.heads.top"}, true);
  return std::nullopt;
}

std::optional<int> askRuleRows(const QString& q) {
  static const char* const words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  const auto m = askRuleRe(R"(\b(?:top|best|biggest|largest|first)\s+(\d{1,3}|one|two|three|four|five|six|seven|eight|nine|ten)\b)").match(q);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  int n = m.captured(1).toInt(&ok);
  // A count in words leaves n at 0 until the list is searched: "top ten" matches at w = 9 and
  // gives 10.
  if (!ok)
    for (int w = 0; w < 10; ++w)
      if (m.captured(1).compare(QLatin1String(words[w]), Qt::CaseInsensitive) == 0) n = w + 1;
  if (n < 1 || n > 500) return std::nullopt;
  return n;
}

}  // namespace

AskMessageRead readAskMessage(const QString& userMessage) {
  AskMessageRead out;
  const QStringList lines = userMessage.split(QLatin1Char('\n'));
  bool inMenu = false;
  for (const QString& line : lines) {
    // These two prefixes are looked for before the menu's state is considered, so a QUESTION line
    // that closes the menu is still read. If a prefix occurs twice, the last line wins.
    if (line.startsWith(QLatin1String("TODAY="))) out.today = line.mid(6).trimmed();
    if (line.startsWith(QLatin1String("QUESTION: "))) out.question = line.mid(10).trimmed();
    if (line == QLatin1String("MENU:")) {
      inMenu = true;
      continue;
    }
    if (!inMenu) continue;
    if (line.startsWith(QLatin1String("  "))) continue;  // a listing's capability lines
    // Any other line ends the menu, a blank one too; a later "MENU:" line opens it again and adds
    // to the same list.
    if (!line.startsWith(QLatin1String("- "))) {
      inMenu = false;
      continue;
    }
    const QStringList parts = line.mid(2).split(QStringLiteral(" | "));
    AskMenuLine l;
    l.id = parts.value(0).trimmed();
    // The name kind is the last of at least five fields. A shorter line, or "-" in that field,
    // leaves it empty; the fields between the id and the last are not used.
    const QString kind = parts.size() >= 5 ? parts.last().trimmed() : QString();
    l.nameKind = kind == QLatin1String("-") ? QString() : kind;
    if (!l.id.isEmpty()) out.menu << l;
  }
  return out;
}

Json ruleAskDecision(const QString& userMessage) {
  const AskMessageRead read = readAskMessage(userMessage);
  const Json decline{{"intent", "out_of_scope"}, {"reason", "none of the questions answers it"}};
  QString question = read.question;
  question.replace(QChar(0x2019), QLatin1Char('\''));
  question = question.trimmed();
  // Removed before matching, since several patterns run to the end of the question. A question of
  // punctuation alone becomes empty and is declined.
  question.remove(askRuleRe(R"([\s?.!]+$)"));
  if (question.isEmpty()) return decline;
  const AskRulePeriod p = askRulePeriodOf(question, read.today);
  const std::optional<AskRuleIntent> intent = askRuleIntentOf(p.rest);
  if (!intent) return decline;
  const AskMenuLine* chosen = nullptr;
  // The intent's order outweighs the menu's: a later id is considered only when no menu line has
  // an earlier one. chosen points into read.menu, so read must outlive it.
  for (const QString& id : intent->ids) {
    for (const AskMenuLine& l : read.menu)
      if (l.id == id) {
        chosen = &l;
        break;
      }
    if (chosen) break;
  }
  if (!chosen) return decline;
  Json d{{"intent", "answer"}, {"id", chosen->id.toStdString()}, {"fit", "exact"}};
  // Balances are as on the period's end; a question without a period keeps the screen's window.
  if (p.period) d["period"] = *p.period;
  if (!intent->name.isEmpty()) {
    const QString kind = chosen->nameKind.isEmpty() ? QStringLiteral("ledger") : chosen->nameKind;
    d["names"] = Json{{kind.toStdString(), intent->name.toStdString()}};
  }
  // An intent can carry a side and still be answered by another id of its list; the side is then
  // left out.
  if (chosen->id == QLatin1String("party.biggest_balance") && !intent->side.isEmpty())
    d["balance_side"] = intent->side.toStdString();
  if (intent->ranked) {
    d["order"] = askRuleHas(question, R"(\b(?:lowest|least|smallest|bottom|worst)\b)") ? "lowest" : "highest";
    if (const auto rows = askRuleRows(question)) d["rows"] = *rows;
  }
  return d;
}

}  // namespace cloud_standin
