/*
 * Reads typed questions and prepares the menu's questions for matching against them. AiAskRead::of
 * takes the period, row count, order and words out of the text, while aiAskConcepts reduces text
 * to stems with synonyms folded together. AiAskDoc::build runs the texts of a listing through the
 * same reduction, so both sides meet on equal concepts. AiAskSuggester builds its documents first,
 * then counts concepts across them; idf and candidates rely on those counts and on the sorted
 * vocabulary.
 */
#include "ai_ask/ai_ask_suggest.h"

#include "ai_ask/ai_ask_decoder.h"
#include "ai_ask/ai_ask_names.h"
#include "ai_ask/party_balance_intent.h"
#include "ai_ask/payment_speed_intent.h"
#include "ai_ask/profit_intent.h"
#include "ai_ask/stock_closing_intent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ai_ask {
namespace {

const EcmaRegex& pattern(AiAskPatternId id) { return aiAskPattern(id); }

// Lower case unit by unit, so that places found in the result stand for the same places in the text.
QString lowerUnits(const QString& text) {
  QString out = text;
  for (QChar& c : out) c = c.toLower();
  return out;
}

// Expects a lower-cased unit: "a" passes, "A" does not, and neither do accented letters.
bool isAsciiWordUnit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

// Lower-cased, split at every run outside a-z and 0-9, empty pieces dropped.
QStringList asciiWords(const QString& text) {
  QStringList out;
  QString cur;
  for (QChar c : text) {
    const QChar l = c.toLower();
    if (isAsciiWordUnit(l)) {
      cur += l;
    } else if (!cur.isEmpty()) {
      out.append(cur);
      cur.clear();
    }
  }
  if (!cur.isEmpty()) out.append(cur);
  return out;
}

// An empty tail counts as blank, and so does " ?".
bool blankWithoutQuestionMarks(QStringView tail) {
  for (QChar c : tail)
    if (c != u'?' && !isEcmaSpace(c)) return false;
  return true;
}

struct MonthName {
  const char* name;
  int number;
};
constexpr std::array<MonthName, 24> kMonths{{{"jan", 1},   {"january", 1},   {"feb", 2},     {"february", 2},
                                             {"mar", 3},   {"march", 3},     {"apr", 4},     {"april", 4},
                                             {"may", 5},   {"jun", 6},       {"june", 6},    {"jul", 7},
                                             {"july", 7},  {"aug", 8},       {"august", 8},  {"sep", 9},
                                             {"sept", 9},  {"september", 9}, {"oct", 10},    {"october", 10},
                                             {"nov", 11},  {"november", 11}, {"dec", 12},    {"december", 12}}};

// Compares exactly, so the name must already be lower case. An unknown name gives 0.
int monthNumber(const QString& name) {
  for (const MonthName& m : kMonths)
    if (name == QLatin1String(m.name)) return m.number;
  return 0;
}

QString pad2(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }

Json kindRecord(const char* kind) {
  Json r = Json::object();
  r["kind"] = kind;
  return r;
}

// The period phrases in the order they are tried, each with the builder of its record.
struct PeriodPhrase {
  AiAskPatternId id;
  Json (*build)(const QList<std::optional<QString>>& g);
};

// A group that is absent or took no part in the match becomes an empty string, so the builders
// need no checks of their own; toInt then gives 0.
QString group(const QList<std::optional<QString>>& g, int i) { return i < g.size() && g[i] ? *g[i] : QString(); }

// The table order outranks the position in the text: the search stops at the first entry that
// matches, even if a later entry matches nearer the start.
const std::array<PeriodPhrase, 14> kPeriodPhrases{{
    {AiAskPatternId::PeriodAsOnYmd,
     [](const auto& g) {
       Json r = kindRecord("as_on");
       r["date"] = json::toStd(group(g, 1) + group(g, 2) + group(g, 3));
       return r;
     }},
    {AiAskPatternId::PeriodAsOnDayMonth,
     [](const auto& g) {
       Json r = kindRecord("as_on");
       // The groups are day, month name and year, put together as year, month, day. The groups 5,
       // march and 2025 give "20250305".
       r["date"] = json::toStd(group(g, 3) + pad2(monthNumber(group(g, 2))) + pad2(group(g, 1).toInt()));
       return r;
     }},
    {AiAskPatternId::PeriodLastNDays,
     [](const auto& g) {
       Json r = kindRecord("last_n_days");
       r["n"] = group(g, 2).toInt();
       return r;
     }},
    {AiAskPatternId::PeriodMonth,
     [](const auto& g) {
       int year = group(g, 2).toInt();
       // Two-digit years belong to this century: "march 24" gives 2024 and the month "202403".
       if (year < 100) year += 2000;
       Json r = kindRecord("month");
       r["month"] = json::toStd(QStringLiteral("%1").arg(year, 4, 10, QChar(u'0')) + pad2(monthNumber(group(g, 1))));
       return r;
     }},
    {AiAskPatternId::PeriodLastFy, [](const auto&) { return kindRecord("last_fy"); }},
    {AiAskPatternId::PeriodThisFy, [](const auto&) { return kindRecord("this_fy"); }},
    {AiAskPatternId::PeriodLastQuarter, [](const auto&) { return kindRecord("last_quarter"); }},
    {AiAskPatternId::PeriodThisQuarter, [](const auto&) { return kindRecord("this_quarter"); }},
    {AiAskPatternId::PeriodLastMonth, [](const auto&) { return kindRecord("last_month"); }},
    {AiAskPatternId::PeriodThisMonth, [](const auto&) { return kindRecord("this_month"); }},
    {AiAskPatternId::PeriodLastWeek, [](const auto&) { return kindRecord("last_week"); }},
    {AiAskPatternId::PeriodThisWeek, [](const auto&) { return kindRecord("this_week"); }},
    {AiAskPatternId::PeriodYesterday, [](const auto&) { return kindRecord("yesterday"); }},
    {AiAskPatternId::PeriodToday, [](const auto&) { return kindRecord("today"); }},
}};

// Words that say nothing about the subject, in English and in romanised Hindi and Gujarati. "doe"
// is here because aiAskStem makes it from "does", and aiAskConcepts checks both the word and its
// stem. Order words such as "top" are dropped too, since AiAskRead::of reads the order on its own.
const QSet<QString>& stopWords() {
  static const QSet<QString> words = [] {
    QSet<QString> s;
    for (const char* w :
         {"a",      "an",     "the",   "of",      "for",   "to",     "in",    "on",      "at",     "by",    "is",
          "are",    "was",    "were",  "be",      "been",  "do",     "doe",   "does",    "did",    "i",     "me",
          "my",     "we",     "our",   "us",      "you",   "your",   "what",  "which",   "who",    "whom",  "how",
          "much",   "many",   "show",  "tell",    "give",  "list",   "please", "pl",     "plz",    "can",   "could",
          "would",  "should", "all",   "each",    "every", "and",    "or",    "with",    "from",   "this",  "that",
          "these",  "those",  "it",    "its",     "has",   "have",   "had",   "there",   "their",  "them",  "they",
          "get",    "see",    "want",  "need",    "about", "any",    "some",  "than",    "then",   "so",    "as",
          "if",     "where",  "when",  "why",     "will",  "shall",  "just",  "only",    "also",   "more",  "most",
          "top",    "highest", "best", "max",     "maximum", "biggest", "largest", "bottom", "lowest", "least",
          "worst",  "min",    "minimum", "kitna", "kitne", "kitni",  "kya",   "hai",     "he",     "batao", "dikhao",
          "ka",     "ki",     "ke",    "ko",      "se",    "mein",   "mai",   "na",      "nu",     "ni",    "che",
          "chhe",   "hamara", "mera",  "maro",    "amaro", "ye",     "yeh",   "wo",      "woh",    "kaun",  "kon",
          "konsa",  "kaunsa", "wise"})
      s.insert(QString::fromLatin1(w));
    return s;
  }();
  return words;
}

// The hash answers exact lookups, while the list gives scans by prefix or spelling a fixed order
// that the hash can't promise.
struct SynonymTable {
  QList<std::pair<QString, QString>> keys;  // table order
  QHash<QString, QString> byStem;
};

const SynonymTable& synonyms() {
  static const SynonymTable table = [] {
    struct Row {
      const char* con;
      std::vector<const char*> variants;
    };
    // The first word of a row must be in the form aiAskStem leaves it, so that "sales", stemmed to
    // "sale", meets the synonyms of that row. Variants are stemmed when stored, so "selling"
    // becomes "sell" and then "sale". Forms such as "dropp" are what stemming makes of "dropped".
    const std::vector<Row> rows{
        {"sale", {"sell", "sold", "turnover", "revenue", "bikri", "vechan", "vikri", "becha", "bech"}},
        {"customer", {"client", "party", "parti", "buyer", "grahak", "customr", "custmer"}},
        {"receivable",
         {"outstanding", "due", "debtor", "udhar", "udhaar", "baki", "baaki", "recoverable", "lena", "receivabl",
          "recievable"}},
        {"item", {"product", "sku", "good", "material", "article"}},
        {"stock", {"inventory", "maal", "stok"}},
        {"godown", {"warehouse", "gowdown", "godam", "store"}},
        {"bill", {"invoice", "voucher", "challan"}},
        {"margin", {"profit", "gp", "markup", "munafa", "nafa"}},
        {"rate", {"price"}},
        {"quantity", {"qty", "unit", "nos"}},
        {"grow", {"growth", "increase", "rise", "jump", "grew"}},
        {"drop", {"decline", "decrease", "fall", "fell", "dip", "reduce", "dropp"}},
        {"credit", {"return"}},
        {"share", {"concentration", "percentage", "portion", "percent"}},
        {"contribution", {"contribute", "contributed"}},
        {"age", {"ageing", "aging", "ag", "old", "older"}},
        {"overdue", {"late", "delay", "slow", "slower"}},
        {"month", {"monthly", "mahina", "mahine"}},
        {"trend", {"pattern"}},
        {"pay", {"payment", "paid", "collection", "collect", "receipt"}},
    };
    SynonymTable t;
    for (const Row& r : rows)
      for (const char* v : r.variants) {
        const QString key = aiAskStem(QString::fromLatin1(v));
        // The first row to use a stem keeps it, so moving a row can change the meaning of a shared
        // variant.
        if (t.byStem.contains(key)) continue;
        t.byStem.insert(key, QString::fromLatin1(r.con));
        t.keys.append({key, QString::fromLatin1(r.con)});
      }
    return t;
  }();
  return table;
}

// Turns the word inside a placeholder into the kind of name it asks for. The two differ for
// "group", which becomes "stock_group", and "bill", which becomes "sales_bill".
const QHash<QString, QString>& placeholderKindsTable() {
  static const QHash<QString, QString> kinds{{QStringLiteral("ledger"), QStringLiteral("ledger")},
                                             {QStringLiteral("item"), QStringLiteral("item")},
                                             {QStringLiteral("customer"), QStringLiteral("customer")},
                                             {QStringLiteral("group"), QStringLiteral("stock_group")},
                                             {QStringLiteral("godown"), QStringLiteral("godown")},
                                             {QStringLiteral("bill"), QStringLiteral("sales_bill")}};
  return kinds;
}

// Lets any run of white space stand between the words. No words give an empty string, which
// templatesFor tests before adding a separator.
QString escapedWords(const QStringList& words) {
  QStringList parts;
  for (const QString& w : words) parts.append(ecmaEscape(w));
  return parts.join(QStringLiteral("\\s+"));
}

int sharedRoot(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  qsizetype i = 0;
  while (i < n && a.at(i) == b.at(i)) ++i;
  return int(i);
}

// A cheap test before aiAskDistance: two words need at least as many edits as their lengths
// differ.
bool withinLength(const QString& a, const QString& b, int bound) { return std::abs(a.size() - b.size()) <= bound; }

}  // namespace

// ---- reading typed text

AiAskRead AiAskRead::of(const QString& text, const SqlLabCtx& ctx, bool trailingPeriodOnly) {
  // The rest starts as the whole text and stays so when no period is found or the one found does
  // not resolve.
  AiAskRead r;
  r.rest = text;
  const QString lower = lowerUnits(text);
  QString working = text;
  for (const PeriodPhrase& phrase : kPeriodPhrases) {
    QList<EcmaMatch> matches = pattern(phrase.id).matchAll(lower);
    // In this mode a period counts if nothing but white space and question marks follows it.
    // Period words inside a name are thus left alone, and the last remaining match is used.
    if (trailingPeriodOnly)
      matches.removeIf([&](const EcmaMatch& m) { return !blankWithoutQuestionMarks(QStringView(text).mid(m.end)); });
    if (matches.isEmpty()) continue;
    const EcmaMatch& m = trailingPeriodOnly ? matches.last() : matches.first();
    Json periodJson = phrase.build(m.groups);
    const AskPeriod period = resolveAskPeriod(periodJson, ctx);
    if (period.ok()) {
      r.resolved = period;
      r.periodObject = std::move(periodJson);
      r.periodPhrase = ecmaTrim(text.mid(m.start, m.end - m.start));
      QString before = text.left(m.start);
      const QString after = text.mid(m.end);
      // Taking the period off the end of "sales for last month" would leave "sales for", so a
      // preposition left hanging is removed as well. Text after the period stops this, because the
      // preposition may belong to it.
      if (blankWithoutQuestionMarks(after))
        if (const auto d = pattern(AiAskPatternId::TypedDanglingPreposition).execAt(before, 0))
          before = before.left(d->start) + u' ' + before.mid(d->end);
      r.rest = ecmaTrim(before + after);
    }
    // Blanks the phrase with as many spaces, even if it did not resolve, so that its words and
    // digits are not read again below. In "top 5 items last 30 days" the 30 must not pass for a
    // row count.
    working.replace(m.start, m.end - m.start, QString(m.end - m.start, u' '));
    break;
  }

  const QString workingLower = lowerUnits(working);
  if (const auto rows = pattern(AiAskPatternId::TypedRows).exec(workingLower)) {
    // Zero is not accepted as a row count and leaves it unset, as does a number too large for
    // toInt.
    const int n = (*rows)[2]->toInt();
    if (n >= 1) r.rows = n;
  }
  // Lowest is tested first and wins if the text matches both patterns.
  if (pattern(AiAskPatternId::TypedLowest).test(workingLower))
    r.order = QStringLiteral("lowest");
  else if (pattern(AiAskPatternId::TypedHighest).test(workingLower))
    r.order = QStringLiteral("highest");

  for (const EcmaMatch& m : pattern(AiAskPatternId::TypedWord).matchAll(working)) {
    const QString raw = *m.groups[0];
    QString norm;
    // The raw spelling is kept beside a form for comparing, which holds lower-case ASCII letters
    // and digits alone: "Co." becomes "co". A word with nothing left, such as one in another
    // script, is dropped.
    for (QChar c : raw) {
      const QChar l = c.toLower();
      if (isAsciiWordUnit(l)) norm += l;
    }
    if (!norm.isEmpty()) r.words.append({raw, norm});
  }
  r.endsWithSpace = !text.isEmpty() && isEcmaSpace(text.back());
  return r;
}

std::optional<QString> aiAskExplicitEntityKind(const QString& text) {
  const QStringList list = asciiWords(text);
  const QSet<QString> words(list.begin(), list.end());
  auto any = [&](std::initializer_list<const char*> ws) {
    for (const char* w : ws)
      if (words.contains(QLatin1String(w))) return true;
    return false;
  };
  QStringList kinds;
  if (any({"item", "items"})) kinds << QStringLiteral("item");
  if (any({"customer", "customers", "client", "clients", "buyer", "buyers"})) kinds << QStringLiteral("customer");
  if (any({"ledger", "ledgers", "account", "accounts"})) kinds << QStringLiteral("ledger");
  if (any({"godown", "godowns", "warehouse", "warehouses"})) kinds << QStringLiteral("godown");
  // A kind is given when the text names exactly one. "items by customer" names two and gives none,
  // while "customer" and "client" together still count as one.
  if (kinds.size() == 1) return kinds.first();
  return std::nullopt;
}

bool aiAskAsksLedgerMeasure(const FinalQuestionListing& listing, const AiAskRead& read) {
  // The test concerns two ledger destinations; a listing with another destination, or none, passes
  // at once.
  const auto destination = listing.destination();
  if (destination != QStringLiteral("ledger_period_answer") && destination != QStringLiteral("ledger_closing_as_on"))
    return true;
  static const QSet<QString> measureWords{QStringLiteral("balance"), QStringLiteral("opening"),
                                          QStringLiteral("closing"), QStringLiteral("debit"),
                                          QStringLiteral("debits"),  QStringLiteral("credit"),
                                          QStringLiteral("credits"), QStringLiteral("net")};
  QStringList part;
  bool sawMeasure = false;
  for (const AiAskWord& w : read.words) {
    // Once a measure word is seen, "of", "in" or "for" starts the name, whose words must not be
    // taken for measures. "cash in hand" has no measure word before its "in", so it is read whole
    // and can reach the last test below.
    if (sawMeasure && (w.norm == u"of" || w.norm == u"in" || w.norm == u"for")) break;
    if (measureWords.contains(w.norm)) sawMeasure = true;
    part.append(w.norm);
  }
  const bool typing = !read.endsWithSpace;
  // The last word of the part, still being typed, asks a target it begins.
  auto wordAsks = [&](qsizetype i, const QString& target) {
    const QString& w = part.at(i);
    // An unfinished last word of three letters or more may match by its beginning: "deb" asks for
    // "debit", "de" does not. A space at the end of the text marks the word as finished.
    return w == target || (i == part.size() - 1 && typing && w.size() >= 3 && target.startsWith(w));
  };
  auto asks = [&](std::initializer_list<const char*> targets) {
    for (qsizetype i = 0; i < part.size(); ++i)
      for (const char* t : targets)
        if (wordAsks(i, QString::fromLatin1(t))) return true;
    return false;
  };
  // "net" counts when it stands alone or right before one of the listed words. "net debit" is
  // therefore a net question, and the debit focus turns it down.
  bool net = part.size() == 1 && part.first() == u"net";
  for (qsizetype i = 0; !net && i + 1 < part.size(); ++i) {
    if (part.at(i) != u"net") continue;
    for (const char* t : {"transactions", "transaction", "movement", "debit", "credit"})
      if (wordAsks(i + 1, QString::fromLatin1(t))) net = true;
  }
  const QString focus = listing.focus().value_or(QString());
  if (focus == u"opening") return asks({"opening"});
  if (focus == u"debit") return !net && asks({"debit", "debits"});
  if (focus == u"credit") return !net && asks({"credit", "credits"});
  if (focus == u"net") return net;
  // Reached for listings with none of the four focuses above. They answer closing balances, so
  // questions about opening or net figures are turned away before the word "balance" can match.
  if (asks({"opening"}) || net) return false;
  if (asks({"balance", "closing"})) return true;
  return asks({"cash"}) && asks({"hand"});
}

// ---- text functions

QString aiAskStem(const QString& w) {
  // Tries the endings in order and removes at most one. "parties" gives "party", "billing" gives
  // "bill" and "delayed" gives "delay". The length limits protect short words, and "gross" and
  // "bonus" keep their last letter. Input must be lower case.
  const qsizetype n = w.size();
  if (n > 4 && w.endsWith(u"ies")) return w.left(n - 3) + u'y';
  if (n > 5 && w.endsWith(u"ing")) return w.left(n - 3);
  if (n > 4 && w.endsWith(u"ed") && !w.endsWith(u"eed")) return w.left(n - 2);
  if (n <= 3) return w;
  if (w.endsWith(u's') && !w.endsWith(u"ss") && !w.endsWith(u"us")) return w.left(n - 1);
  return w;
}

// A stem without an entry in the synonym table stands for itself.
QString aiAskConcept(const QString& stem) { return synonyms().byStem.value(stem, stem); }

bool aiAskIsStopWord(const QString& word) { return stopWords().contains(word); }

const QList<std::pair<QString, QString>>& aiAskSynonymKeys() { return synonyms().keys; }

QStringList aiAskConcepts(const QString& text) {
  QString lower = lowerUnits(text);
  const QList<EcmaMatch> holders = pattern(AiAskPatternId::NamePlaceholder).matchAll(lower);
  // Replaces placeholders from the last to the first, because each replacement shifts the text
  // behind it and would spoil later positions.
  for (auto it = holders.rbegin(); it != holders.rend(); ++it) lower.replace(it->start, it->end - it->start, QStringLiteral(" "));
  QStringList out;
  for (const QString& piece : asciiWords(lower)) {
    if (aiAskIsStopWord(piece)) continue;
    const QString stem = aiAskStem(piece);
    if (aiAskIsStopWord(stem)) continue;
    // Bare numbers carry no subject. "Top 10 selling products" loses "top" as a stop word and "10"
    // here, and gives "sale" and "item". Repeats are kept, so callers that need distinct concepts
    // use a set or raise().
    if (std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.isDigit(); })) continue;
    out.append(aiAskConcept(stem));
  }
  return out;
}

int aiAskDistance(const QString& a, const QString& b, int bound) {
  const qsizetype m = b.size();
  // Keeps two rows of the edit-distance table, where an insertion, a deletion and a substitution
  // each cost one. Any distance above the bound comes back as bound + 1.
  std::vector<int> prev(size_t(m) + 1), cur(size_t(m) + 1);
  for (qsizetype j = 0; j <= m; ++j) prev[size_t(j)] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    cur[0] = int(i);
    int least = cur[0];
    for (qsizetype j = 1; j <= m; ++j) {
      const int sub = prev[size_t(j - 1)] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
      cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1, sub});
      least = std::min(least, cur[size_t(j)]);
    }
    // The smallest value of a row never falls in later rows, so once it passes the bound the
    // result can't come back under it.
    if (least > bound) return bound + 1;
    std::swap(prev, cur);
  }
  // Rows can stay within the bound while the last cell is above it (a short word against a long one).
  return std::min(prev[size_t(m)], bound + 1);
}

// ---- documents

void AiAskWeights::raise(const QString& con, double weight) {
  // Holds one weight for each concept, the largest offered, and lists concepts in the order first
  // seen. The order of calls therefore does not affect the weights.
  auto it = at_.find(con);
  if (it == at_.end()) {
    keys_.append(con);
    at_.insert(con, weight);
  } else if (weight > *it) {
    *it = weight;
  }
}

// There is one template for each alias at the same index, and explicitName depends on this
// pairing.
struct AiAskDoc::Template {
  bool placeholder = false;
  std::shared_ptr<EcmaRegex> regex;  // placeholder alias: the whole question around the name
  bool tailEmpty = false;
  QString leadLower;   // placeholder alias: the lead-in typed alone
  QString aliasLower;  // plain alias
  std::vector<std::shared_ptr<EcmaRegex>> cueRegexes;  // plain alias: the alias, a cue word and a name
};

AiAskDoc AiAskDoc::build(const FinalQuestionListing& listing, const FinalAskDescription* description,
                         const QString& needKind) {
  AiAskDoc d(listing);
  auto add = [&](const QString& text, double weight) {
    for (const QString& c : aiAskConcepts(text)) d.weights_.raise(c, weight);
  };
  // The weights rank the sources: wording 1.0, aliases and examples 0.9, meaning 0.7, family 0.4.
  // A concept in both the family and the wording ends with 1.0. The meaning is left out when the
  // listing has unsupported phrases.
  for (const QString& alias : listing.aliases()) add(alias, 0.9);
  add(listing.family(), 0.4);
  if (description) {
    if (listing.unsupportedPhrases().isEmpty()) add(description->meaning, 0.7);
    for (const QString& example : description->examples) add(example, 0.9);
  }
  add(listing.wording(), 1.0);

  if (description)
    for (const QString& example : description->examples)
      for (const EcmaMatch& m : pattern(AiAskPatternId::NameCue).matchAll(lowerUnits(example))) {
        // The second group is the word inside the placeholder and the first is the cue before it.
        // An example with "for <customer>" is stored as "for|customer", once; unknown placeholder
        // words are ignored.
        const auto kind = placeholderKindsTable().constFind(*m.groups[2]);
        if (kind == placeholderKindsTable().constEnd()) continue;
        const QString cue = *m.groups[1] + u'|' + *kind;
        if (!d.nameCues_.contains(cue)) d.nameCues_.append(cue);
      }

  const QStringList wording = aiAskConcepts(listing.wording());
  d.wordingConcepts_ = QSet<QString>(wording.begin(), wording.end());
  auto addPhrase = [&](const QString& text) {
    // Each phrase keeps its own set of concepts, apart from the combined weights. A phrase made up
    // of stop words or numbers gives none and is not stored.
    const QStringList cs = aiAskConcepts(text);
    if (!cs.isEmpty()) d.phrases_.append(QSet<QString>(cs.begin(), cs.end()));
  };
  addPhrase(listing.wording());
  for (const QString& alias : listing.aliases()) addPhrase(alias);
  if (description)
    for (const QString& example : description->examples) addPhrase(example);

  for (const QString& alias : listing.aliases())
    if (pattern(AiAskPatternId::NamePlaceholder).test(alias)) d.hasNameTemplates_ = true;
  for (const QString& p : listing.unsupportedPhrases()) {
    // Reduced in the same way as the typed text in rejectsPhrase, so case and punctuation do not
    // matter in the comparison.
    const QString reduced = asciiWords(p).join(u' ');
    if (!reduced.isEmpty()) d.unsupportedReduced_.append(reduced);
  }
  if (const Json* tags = listing.tags())
    if (const Json* basis = json::object(*tags, "request_date_basis"))
      d.periodBasis_ = json::string(*basis, "id") == QStringLiteral("date_basis.period");
  d.needKind_ = needKind;
  // Must follow the collection of name cues, because templatesFor builds its expressions from
  // them.
  if (!needKind.isEmpty()) d.templates_ = d.templatesFor(needKind);
  return d;
}

std::shared_ptr<const QList<AiAskDoc::Template>> AiAskDoc::templatesFor(const QString& kind) const {
  auto out = std::make_shared<QList<Template>>();
  // Gives an empty list under the same conditions in which explicitName returns early, so that
  // method never indexes a list without entries.
  if (!listing_.tags() || listing_.aliases().isEmpty()) return out;
  const QString holder = u'<' + kind + u'>';
  for (const QString& alias : listing_.aliases()) {
    Template t;
    if (alias.contains(holder)) {
      const QStringList parts = alias.split(holder);
      // Exactly one placeholder gives two parts. An alias that holds it twice gives three and
      // can't be matched as a lead, a name and a tail.
      if (parts.size() != 2) {
        out->append(t);  // skipped when read: keeps the aliases' order
        continue;
      }
      t.placeholder = true;
      const QString leadTrimmed = ecmaTrim(parts[0]);
      const QString lead = escapedWords(ecmaWords(leadTrimmed));
      const QString tail = escapedWords(ecmaWords(ecmaTrim(parts[1])));
      t.tailEmpty = tail.isEmpty();
      t.leadLower = leadTrimmed.toLower();
      // The alias "ledger of <ledger>" becomes ^ledger\s+of\s+(.+?)$. The separators are added
      // when there is a lead or a tail, so an alias may also begin or end with the name.
      const QString source = u'^' + lead + (lead.isEmpty() ? QString() : QStringLiteral("\\s+")) + QStringLiteral("(.+?)") +
                             (tail.isEmpty() ? QString() : QStringLiteral("\\s+")) + tail + u'$';
      t.regex = std::make_shared<EcmaRegex>(source, EcmaFlags{true, true});
    } else {
      t.aliasLower = alias.toLower();
      const QStringList words = ecmaWords(alias);
      if (!words.isEmpty())
        for (const QString& cue : nameCues_) {
          // Cues are stored as word and kind. With the cue "for|customer", the alias "total sales"
          // also accepts "total sales for" and a name, but not when another kind is asked for.
          const QStringList p = cue.split(u'|');
          if (p.size() != 2 || p[1] != kind) continue;
          t.cueRegexes.push_back(std::make_shared<EcmaRegex>(QStringLiteral("^\\s*") + escapedWords(words) +
                                                                 QStringLiteral("\\s+") + ecmaEscape(p[0]) +
                                                                 QStringLiteral("\\s+(.+?)\\s*$"),
                                                             EcmaFlags{true, true}));
        }
    }
    out->append(std::move(t));
  }
  return out;
}

bool AiAskDoc::rejectsPhrase(const QString& text) const {
  if (unsupportedReduced_.isEmpty()) return false;
  // Spaces around both sides make this a match on whole words, so the phrase "rate" is not found
  // inside "corporate".
  const QString t = u' ' + asciiWords(text).join(u' ') + u' ';
  for (const QString& p : unsupportedReduced_)
    if (t.contains(u' ' + p + u' ')) return true;
  return false;
}

bool AiAskDoc::rejectsAsOn(const QString& text) const {
  return periodBasis_ && pattern(AiAskPatternId::TypedAsOn).test(text);
}

std::optional<QString> AiAskDoc::explicitName(const QString& text, const QString& kind) const {
  // There are three results: none when no alias fits, an empty string when the question is typed
  // without its name, and otherwise the name. The first fitting alias decides.
  if (!listing_.tags() || listing_.aliases().isEmpty()) return std::nullopt;
  // The kind the listing needs was prepared by build(). Another kind has its templates built,
  // expressions included, on each call.
  const auto templates = kind == needKind_ && templates_ ? templates_ : templatesFor(kind);

  QString q = ecmaTrim(text);
  // Trailing question marks are removed first because the placeholder expressions run to the end
  // of the text and would take them into the name.
  if (const auto marks = pattern(AiAskPatternId::PaymentTrailingQuestionMarks).execAt(q, 0)) q = ecmaTrim(q.left(marks->start));
  if (const auto what = pattern(AiAskPatternId::WhatsLead).execAt(q, 0))
    q = QStringLiteral("what is") + q.mid(what->end);
  const QString qLower = q.toLower();

  const QString holder = u'<' + kind + u'>';
  for (qsizetype i = 0; i < listing_.aliases().size(); ++i) {
    const QString& alias = listing_.aliases().at(i);
    const Template& t = templates->at(i);
    if (alias.contains(holder)) {
      if (!t.placeholder) continue;
      if (const auto m = t.regex->exec(q)) {
        const QString name = ecmaTrim(*(*m)[1]);
        // A name that matches this pattern ends the search with none and does not move on to the
        // next alias, as a looser alias could still capture it. The check of unsupported endings
        // below does the same.
        if (pattern(AiAskPatternId::AllPartiesName).test(name)) return std::nullopt;
        const QString nameLower = name.toLower();
        for (const QString& p : listing_.unsupportedPhrases())
          if (nameLower.endsWith(u' ' + p.toLower())) return std::nullopt;
        return name;
      }
      if (!t.tailEmpty) continue;
      // The lead typed alone, such as "ledger of", picks the question with the name still to come.
      // This can't apply when the alias has words after the name.
      if (qLower == t.leadLower) return QString();
      continue;
    }
    // In a listing that also has aliases with placeholders, a plain alias gives way when the text
    // holds an unsupported phrase.
    if (hasNameTemplates_ && rejectsPhrase(q)) continue;
    if (qLower == t.aliasLower) return QString();
    for (const auto& re : t.cueRegexes)
      if (const auto m = re->exec(q)) return ecmaTrim(*(*m)[1]);
  }
  return std::nullopt;
}

// ---- the suggester's index

AiAskSuggester::AiAskSuggester(SqlLabCtx ctx, const QHash<QString, FinalAskDescription>& descriptions,
                               const AiAskMenu& listings, QHash<QString, QString> needs, QString fromYmd,
                               QString toYmd)
    : ctx_(std::move(ctx)), fromYmd_(std::move(fromYmd)), toYmd_(std::move(toYmd)), needs_(std::move(needs)) {
  // The fixed patterns compile once per process; here rather than inside the first keystroke.
  for (int i = 0; i < int(AiAskPatternId::Count_); ++i) aiAskPattern(AiAskPatternId(i));
  docs_.reserve(listings.size());
  listings_ = listings;
  for (const FinalQuestionListing& l : listings) {
    const auto d = descriptions.constFind(l.id());
    // Uses the needs_ member, since the parameter has already been moved from. A listing without a
    // description is still indexed, from its own texts.
    docs_.append(AiAskDoc::build(l, d == descriptions.constEnd() ? nullptr : &*d, needs_.value(l.id())));
  }
  // A document lists each concept once, so this counts documents and not occurrences.
  for (const AiAskDoc& d : docs_)
    for (const QString& c : d.weights().keys()) ++df_[c];
  vocab_ = df_.keys();
  // Hash order is not fixed, so sorting makes candidates() visit the concepts in the same order
  // each time.
  std::sort(vocab_.begin(), vocab_.end());
}

double AiAskSuggester::idf(const QString& con) const {
  const double n = double(docs_.size());
  if (docs_.isEmpty()) return std::log(2.0);
  // An unknown concept is treated as if each document had it, which gives the lowest weight, ln 2
  // or about 0.69. Among 100 documents, a concept found in 4 gets ln 26, about 3.26. The divisor
  // is never zero, because counted concepts have at least one document.
  const double d = double(df_.value(con, int(docs_.size())));
  return std::log(n / d + 1.0);
}

AiAskTerm AiAskSuggester::candidates(const QString& stem, bool isLast) const {
  AiAskTerm out;
  const QString c = aiAskConcept(stem);
  // A concept that no document uses is not offered, as it could not match anything. The later
  // steps apply the same rule to synonyms.
  if (df_.contains(c)) out.raise(c, 1.0);
  const auto& keys = aiAskSynonymKeys();
  const qsizetype len = stem.size();
  if (isLast && len >= 3) {
    // The last word may be unfinished, so it also matches by its beginning, and more strongly the
    // more of the word is typed. "cus" against "customer" gives 0.55 + 1.05 / 8, about 0.68, which
    // stays below the 1.0 of an exact concept.
    const double s = 0.35 * double(len);
    for (const QString& v : vocab_)
      if (v != c && v.startsWith(stem)) out.raise(v, 0.55 + s / double(v.size()));
    for (const auto& [key, con] : keys)
      if (key.startsWith(stem) && df_.contains(con)) out.raise(con, 0.55 + s / double(key.size()));
  }
  // A fallback for finished words with no candidate yet. "collector" and "collection" share seven
  // letters; at least five are needed, and at least the shorter length less three, here six, so
  // they match.
  if (out.size() == 0 && !isLast && len >= 5) {
    auto rooted = [&](const QString& w) {
      if (w.size() < 5) return false;
      const int shared = sharedRoot(stem, w);
      return shared >= 5 && shared >= std::min(len, w.size()) - 3;
    };
    for (const QString& v : vocab_)
      if (rooted(v)) out.raise(v, 0.8);
    for (const auto& [key, con] : keys)
      if (rooted(key) && df_.contains(con)) out.raise(con, 0.8);
  }
  if (out.size() == 0 && len >= 4) {
    // The last resort, for misspellings: one edit below seven letters, two from seven on, with the
    // first letter unchanged. Two swapped neighbours cost two edits, so "purhcase" can reach
    // "purchase" but "magrin" can't reach "margin".
    const int bound = len < 7 ? 1 : 2;
    const QChar first = stem.at(0);
    for (const QString& v : vocab_)
      if (v.at(0) == first && withinLength(v, stem, bound) && aiAskDistance(stem, v, bound) <= bound)
        out.raise(v, 0.75);
    for (const auto& [key, con] : keys)
      if (key.size() >= 4 && key.at(0) == first && withinLength(key, stem, bound) && df_.contains(con) &&
          aiAskDistance(stem, key, bound) <= bound)
        out.raise(con, 0.75);
  }
  return out;
}


// ---- typed words to question kinds

const QHash<QString, QString>& aiAskPlaceholderKinds() { return placeholderKindsTable(); }

}  // namespace ai_ask
