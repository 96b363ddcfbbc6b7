// The assistant's understanding without the model, on one thread: the typing suggester over a menu of 300
// listings (10,000 whole questions, and every keystroke of 500 of them), the local part of a question's
// road (payment ids and the local payment answer, the stock ids, the menu sent) with and without the user
// message, and the names of 50,000 masters ranked, decided and found in full in a question.
//
//   bench_ai_ask_understanding          print the figures beside their goals
//   bench_ai_ask_understanding names    only the names, each measured over 300 names (for profiling)
//
// Goals: suggest under 2 ms a call on average and none over 10 ms; the local part under 2 ms a question and
// under 5 ms with the user message; aiAskRankNames, decideAiAskName and aiAskFullNameMentions each under
// 20 ms with a warm cache.
#include "ai_ask/ai_ask_decoder.h"
#include "ai_ask/ai_ask_engine.h"
#include "ai_ask/ai_ask_language.h"
#include "ai_ask/ai_ask_mask.h"
#include "ai_ask/ai_ask_names.h"
#include "ai_ask/ai_ask_suggest.h"
#include "ai_ask/payment_speed_intent.h"
#include "ai_ask/stock_closing_intent.h"
#include "bench/entity_search_names.h"
#include "entity_search/entity_search_text_preparation.h"

#include <nlohmann/json.hpp>

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace ai_ask;
using Clock = std::chrono::steady_clock;

// Reads the steady clock, which never jumps back, and keeps fractions of a millisecond, so a call
// of 40 microseconds counts as 0.04 rather than 0.
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The samples of one measurement, in milliseconds. Each statistic is worked out from the raw list
// when asked for, so lists can be pooled first. An empty list gives 0 for all three, which line()
// would count as within its goal; the printed n shows such a case.
struct Figures {
  std::vector<double> ms;
  void add(double v) { ms.push_back(v); }
  double avg() const {
    double s = 0;
    for (double v : ms) s += v;
    return ms.empty() ? 0 : s / double(ms.size());
  }
  double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double p99() const {
    if (ms.empty()) return 0;
    // Sorts a copy, as the method is const and the samples keep the order they were taken in.
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    // The index is 99% of the count, rounded down and held to the last element. 10,000 samples
    // give index 9900. 60 samples give 59.4, so index 59, which is the largest: with so few the
    // p99 equals the max.
    return s[std::min(s.size() - 1, size_t(double(s.size()) * 0.99))];
  }
};

// Prints one row and its verdict. Both comparisons are strict, and a maxGoal of 0 or less means
// that only the average is judged and no maximum is printed beside the goal. The verdict is text
// only; it doesn't reach the exit code.
void line(const char* what, const Figures& f, double avgGoal, double maxGoal) {
  const bool met = f.avg() < avgGoal && (maxGoal <= 0 || f.max() < maxGoal);
  // The goal text's temporary byte array lives until this whole printf call ends, so its
  // constData() pointer is valid here. Moving that pointer into a variable before the call would
  // leave it dangling.
  std::printf("%-58s n=%6zu  avg %7.3f ms  p99 %7.3f ms  max %7.3f ms   goal avg < %.0f ms%s   %s\n", what, f.ms.size(),
              f.avg(), f.p99(), f.max(), avgGoal,
              maxGoal > 0 ? QStringLiteral(", max < %1 ms").arg(maxGoal).toLatin1().constData() : "",
              met ? "met" : "NOT MET");
}

// 300 listings in the registry's style: a subject, a shape and a family, with aliases in English and in
// Hindi and Gujarati in Latin letters, descriptions with examples and name placeholders, and needs.
struct Menu {
  AiAskMenu listings;
  // Keyed by listing id, like needs, so ids must be unique across the menu.
  QHash<QString, FinalAskDescription> descriptions;
  // Holds an entry only for listings that need a name: 6 of the 25 shapes, so 72 of the 300.
  QHash<QString, QString> needs;
};

// Crosses 12 subjects with 25 shapes. The same tables give the same menu on each run, so figures
// from two runs measure the same work.
Menu makeMenu() {
  // word fills the wording, one alias and the example; hindi fills only a second alias; family is
  // the listing's section and also ends up in the meaning.
  struct Subject {
    const char* word;
    const char* family;
    const char* hindi;
  };
  const Subject subjects[] = {{"sales", "Sales", "bikri"},          {"purchases", "Purchase", "kharidi"},
                              {"receipts", "Cash and bank", "jama"}, {"payments", "Cash and bank", "bhugtan"},
                              {"stock", "Stock", "maal"},            {"expenses", "Expenses", "kharcha"},
                              {"profit", "Profit", "munafa"},        {"dues", "Receivables", "udhar"},
                              {"payables", "Payables", "dena"},      {"returns", "Sales", "wapsi"},
                              {"margin", "Profit", "nafa"},          {"quantity sold", "Sales", "nag"}};
  // %1 is replaced by the subject through QString::arg. The names in angle brackets are left in
  // the text as they stand.
  struct Shape {
    const char* wording;  // %1 the subject
    const char* alias;
    const char* example;
    const char* need;  // "" for none
  };
  const Shape shapes[] = {
      {"%1 by customer", "customer wise %1", "top customers by %1", ""},
      {"%1 by item", "item wise %1", "%1 of each item", ""},
      {"%1 by month", "monthly %1", "%1 month by month", ""},
      {"%1 trend", "%1 pattern", "how did %1 move", ""},
      {"Top %1", "biggest %1", "largest %1 this year", ""},
      {"%1 of <*customer*>", "%1 for <customer>", "%1 of customer <customer>", "customer"},
      {"%1 of <*item*>", "%1 for <item>", "%1 of item <item>", "item"},
      {"%1 in <*godown*>", "%1 at <godown>", "%1 in godown <godown>", "godown"},
      {"%1 by ledger", "ledger wise %1", "%1 of each ledger", ""},
      {"%1 of <*ledger*>", "%1 in <ledger>", "%1 of ledger <ledger>", "ledger"},
      {"%1 compared with last year", "%1 growth", "did %1 grow", ""},
      {"%1 by place", "city wise %1", "%1 by state", ""},
      {"%1 share of top ten", "%1 concentration", "how much of %1 is from the top ten", ""},
      {"%1 on credit", "%1 udhar", "%1 not yet paid", ""},
      {"%1 ageing", "old %1", "how old are %1", ""},
      {"Daily %1", "%1 per day", "%1 today and yesterday", ""},
      {"%1 by bill", "bill wise %1", "%1 of sales bill <bill>", "sales_bill"},
      {"%1 by stock group", "group wise %1", "%1 in stock group <group>", "stock_group"},
      {"Average %1", "%1 average", "average %1 per month", ""},
      {"%1 overdue", "late %1", "%1 overdue by 90 days", ""},
      {"%1 kitna hai", "kitna %1", "%1 kitna hua", ""},
      {"%1 nu total", "total %1", "%1 nu total batao", ""},
      {"%1 outstanding", "%1 baki", "%1 still outstanding", ""},
      {"%1 before tax", "gross %1", "%1 without gst", ""},
      {"%1 with rate", "%1 price", "%1 rate per unit", ""},
  };
  Menu m;
  int n = 0;
  for (const Subject& s : subjects)
    for (const Shape& sh : shapes) {
      // Caps the menu if a table grows. Today 12 x 25 reaches 300 just as the loops end. The break
      // leaves the inner loop only, but each later subject would then break on its first shape.
      if (n == 300) break;
      // n is raised here, so the tests on n below see the id's number plus one: bench.q0 is tested
      // as 1.
      const QString id = QStringLiteral("bench.q%1").arg(n++);
      const QString subject = QString::fromLatin1(s.word);
      FinalQuestionListing::Details d;
      // The same alias pattern is filled twice, so the first listing gets "customer wise sales"
      // and "customer wise bikri".
      d.aliases = {QString::fromLatin1(sh.alias).arg(subject), QString::fromLatin1(sh.alias).arg(QString::fromLatin1(s.hindi))};
      // Every seventh listing, from bench.q6 on, gets phrases it doesn't support.
      if (n % 7 == 0) d.unsupportedPhrases = {QStringLiteral("by week"), QStringLiteral("per hour")};
      // Every fifth listing, from bench.q4 on, carries the date basis tag; the others get a tag
      // object without it.
      d.tags = std::make_shared<const Json>(Json::parse(n % 5 == 0 ? R"({"request_date_basis": {"id": "date_basis.period"}})"
                                                                   : R"({"kind": "bench"})"));
      QString wording = QString::fromLatin1(sh.wording).arg(subject);
      // Subjects are in lower case, so "sales by customer" becomes "Sales by customer"; "Top
      // sales" stays as it is.
      wording[0] = wording[0].toUpper();
      m.listings.append(FinalQuestionListing(id, wording, QString::fromLatin1(s.family), QString(), d));
      m.descriptions.insert(id, FinalAskDescription{{QString::fromLatin1(sh.example).arg(subject)},
                                                    QStringLiteral("What the %1 were, %2.").arg(subject, QString::fromLatin1(s.family).toLower())});
      // Tests the first character: an empty string starts with its terminator, so a shape without
      // a need adds no entry.
      if (*sh.need) m.needs.insert(id, QString::fromLatin1(sh.need));
    }
  return m;
}

// Typed questions from the phrasings the menu answers, with the large books' names, periods in three
// languages, counts and mistyped words.
QStringList makeQuestions(const std::vector<entity_search_bench::NamedMaster>& names, int count) {
  // The last entry is empty, so some questions carry no period at all.
  const char* periods[] = {"last month", "this month", "apr 24", "april '24", "as on 31 mar 2024", "pichhle mahine",
                           "is saal", "gaya varsh", "last 30 days", "yesterday", "aaj", "kal", "this fy",
                           "last quarter", "as on 2024-03-31", "jan 2025", ""};
  const char* forms[] = {"sales of %P %T",
                         "top %N customers by sales %T",
                         "closing stock of %I",
                         "%I ka stock kitna hai",
                         "%T ki bikri",
                         "is %P paying faster",
                         "which customers are paying slower %T",
                         "closing balance of %P %T",
                         "purchases by item %T",
                         "%T nu vechan",
                         "expenses that increased %T",
                         "top %N expenses that increased",
                         "custmer wise sales %T",
                         "recievable from %P",
                         "godwn wise stok",
                         "quantiti sold of %I %T",
                         "net profit %T",
                         "how much does %P owe",
                         "bottom %N items by margin",
                         "monthly sales trend %T",
                         "sales from apr 2024 to jun 2024",
                         "ledger %P statement",
                         "what is month wise sales",
                         "kitna stock hai"};
  // The fixed seed gives the same questions on each run for the same names and count. Adding a
  // form, a period or another draw changes the questions, and figures from before and after no
  // longer compare.
  QRandomGenerator rng(57);
  QStringList out;
  for (int i = 0; i < count; ++i) {
    QString q = QString::fromLatin1(forms[rng.bounded(int(std::size(forms)))]);
    // names must not be empty, as an index is drawn from it here. The argument is evaluated even
    // when the form has no %P, so a draw is spent either way; the same holds for the three
    // replacements below.
    q.replace(QStringLiteral("%P"), names[rng.bounded(int(names.size()))].name);
    q.replace(QStringLiteral("%I"), names[rng.bounded(int(names.size()))].name);
    // bounded(20) gives 0 to 19, so the count runs from 1 to 20.
    q.replace(QStringLiteral("%N"), QString::number(1 + rng.bounded(20)));
    q.replace(QStringLiteral("%T"), QString::fromLatin1(periods[rng.bounded(int(std::size(periods)))]));
    // Trims and collapses the spaces an empty period leaves: "%T ki bikri" becomes "ki bikri",
    // without the leading space.
    out << q.simplified();
  }
  return out;
}

// The suggester's build and suggestions, and the local part of a question's road.
void menuFigures(const SqlLabCtx& ctx, const Menu& m, const QStringList& questions, qsizetype& offered,
                 qsizetype& sent) {
  // Collects only the repeated builds. The first build is timed and printed apart, so its one-time
  // cost doesn't raise this average.
  Figures build;
  {
    const auto t = Clock::now();
    AiAskSuggester first(ctx, m.descriptions, m.listings, m.needs, QStringLiteral("20250201"), QStringLiteral("20250215"));
    std::printf("first suggester of the process (patterns compiled): %.3f ms\n", msSince(t));
  }
  for (int i = 0; i < 20; ++i) {
    const auto t = Clock::now();
    AiAskSuggester s(ctx, m.descriptions, m.listings, m.needs, QStringLiteral("20250201"), QStringLiteral("20250215"));
    // Read while the suggester still exists, so its destruction isn't part of the figure.
    build.add(msSince(t));
  }
  // One instance serves all the suggestions below, so their times hold no build cost.
  const AiAskSuggester suggester(ctx, m.descriptions, m.listings, m.needs, QStringLiteral("20250201"),
                                 QStringLiteral("20250215"));
  std::printf("suggester build over 300 listings: avg %.3f ms, max %.3f ms (vocabulary %lld concepts)\n", build.avg(),
              build.max(), qlonglong(suggester.vocab().size()));

  Figures whole, keys;
  for (const QString& q : questions) {
    const auto t = Clock::now();
    // The sizes are summed into a total that main prints, which gives each result a use.
    offered += suggester.suggest(q).size();
    whole.add(msSince(t));
  }
  for (int i = 0; i < 500; ++i) {
    // Takes every twentieth question, up to index 9980, so the list must hold at least 9,981; main
    // passes 10,000.
    const QString& q = questions[i * 20];
    // Prefixes run from one character to the full text; the empty input isn't measured.
    for (qsizetype k = 1; k <= q.size(); ++k) {
      // Cut before the clock starts, so the copy isn't counted as suggester time.
      const QString typed = q.left(k);
      const auto t = Clock::now();
      offered += suggester.suggest(typed).size();
      keys.add(msSince(t));
    }
  }
  // Pools the samples instead of averaging two averages, so each call weighs the same.
  Figures all = whole;
  all.ms.insert(all.ms.end(), keys.ms.begin(), keys.ms.end());
  line("suggest, whole questions", whole, 2, 10);
  line("suggest, every keystroke of 500 questions", keys, 2, 10);
  line("suggest, both together", all, 2, 10);

  Figures local, withMessage;
  for (const QString& q : questions) {
    const auto t = Clock::now();
    // Three outcomes steer the rest: no value sends the question to the menu road, a list with ids
    // to the local payment answer, and an empty list to neither, so nothing more is done for it.
    const auto ids = paymentSpeedIntentIds(m.listings, q);
    std::optional<AiAskSuggestion> match;
    AiAskMenu menu;
    if (ids && !ids->isEmpty()) {
      // The payment road: a suggester for this question's local answer.
      const AiAskSuggester s(ctx, m.descriptions, m.listings, m.needs, QStringLiteral("20250201"),
                             QStringLiteral("20250215"));
      // The suggester above is built inside the timed span, so a payment question bears the full
      // build cost as well as the match.
      match = s.localPaymentMatch(q);
    } else if (!ids) {
      // No value here means no filter and the whole of aiAskMenuFor's list is kept; a value keeps
      // only the listings it names, and an empty one keeps none.
      const auto stock = stockClosingIntentIds(m.listings, q);
      for (const auto& l : aiAskMenuFor(m.listings, q))
        if (!stock || stock->contains(l.id())) menu.append(l);
    }
    // Read first from the same start time, so withMessage below includes this part and isn't the
    // message's cost alone.
    local.add(msSince(t));
    if (!ids) {
      const QString message = buildAiAskUserMessage(std::nullopt, {}, std::nullopt, {}, std::nullopt, {}, ctx,
                                                    m.descriptions, menu, m.needs, std::nullopt, q, std::nullopt,
                                                    QStringLiteral("20250201"), QStringLiteral("20250215"));
      sent += message.size();
    }
    // Also runs for questions on the payment road, which build no message. Their near-equal times
    // are part of this average.
    withMessage.add(msSince(t));
  }
  // A maximum goal of 0 leaves only the average to be judged.
  line("local part of ask (payment, stock ids, menu sent)", local, 2, 0);
  line("local part of ask with the user message", withMessage, 5, 0);
}

}  // namespace

// The question's language and the masking of an answer text, on texts of up to 500 characters mixing
// English, Hindi and Gujarati in Latin letters, figures, dates, quoted phrases and names.
void languageFigures() {
  const QStringList pieces = {"kitna baki hai", "ketla aavya", "sales of last month", "\u20B91,20,000 Dr",
                              "5 Apr 2024", "Vardo Lumen", "Sundry Debtors", "12% in Q3", "\"Blue Paint\"",
                              "Which Customers paid GST", "FY 2024-25", "Rs. 1,200", "(1,250.50)", "pichle mahine",
                              "Kesta Ropan Traders", "twice", "HDFC BANK", "31/03/2025", "sauthi vadhu vechya"};
  // All three names also occur among the pieces, one of them inside quotes, so both functions meet
  // names they were given as well as capitalised words they were not.
  const QStringList names = {"Vardo Lumen", "Kesta Ropan Traders", "Blue Paint"};
  QRandomGenerator rng(59);
  QStringList texts;
  for (int i = 0; i < 2000; ++i) {
    QString t;
    const qsizetype want = 40 + qsizetype(rng.bounded(461));  // 40 to 500 characters
    while (t.size() < want) t += pieces.at(rng.bounded(int(pieces.size()))) + (rng.bounded(3) ? QStringLiteral(" ") : QStringLiteral(", "));
    // The loop stops after the piece that reaches the wanted length, so a text can run a little
    // past it. The cut holds it to 500 and may fall inside a word.
    texts.append(t.left(500));
  }
  qsizetype sink = 0;
  // An untimed pass over the first 50 texts, so whatever a first call costs extra stays out of the
  // figures.
  for (int i = 0; i < 50; ++i) sink += aiAskMask(texts[i], names).values.size() + aiAskLanguageOf(texts[i], names).size();
  Figures lang, mask, lang500, mask500;
  for (const QString& t : texts) {
    auto at = Clock::now();
    sink += aiAskLanguageOf(t, names).size();
    const double l = msSince(at);
    at = Clock::now();
    sink += aiAskMask(t, names).values.size();
    const double m = msSince(at);
    lang.add(l);
    mask.add(m);
    // The long texts are counted a second time in their own figures; they stay in the full set
    // too.
    if (t.size() >= 450) {
      lang500.add(l);
      mask500.add(m);
    }
  }
  // Judges the slowest call first, unlike line(), which judges the average. With a max of 0.7 ms
  // and a p99 of 0.3 ms it prints the middle verdict; only a p99 of 0.5 ms or more is a plain
  // miss.
  auto goal = [](const char* what, const Figures& f) {
    std::printf("%-58s n=%6zu  avg %7.3f ms  p99 %7.3f ms  max %7.3f ms   goal < 0.5 ms   %s\n", what, f.ms.size(),
                f.avg(), f.p99(), f.max(), f.max() < 0.5 ? "met" : (f.p99() < 0.5 ? "met at p99, NOT MET at max" : "NOT MET"));
  };
  goal("aiAskLanguageOf, texts of 40 to 500 characters", lang);
  goal("aiAskLanguageOf, texts of 450 to 500 characters", lang500);
  goal("aiAskMask, texts of 40 to 500 characters", mask);
  goal("aiAskMask, texts of 450 to 500 characters", mask500);
  std::printf("(masked %lld values)\n", qlonglong(sink));
}

// Runs one of three ways. "language" measures only languageFigures and returns before any names
// are made; "names" skips the menu figures; anything else runs the menu and names parts. The menu
// and questions are built for "names" too, as the full-name search reads the questions.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "language") == 0) {
    languageFigures();
    return 0;
  }
  const bool namesOnly = argc > 1 && std::strcmp(argv[1], "names") == 0;
  const SqlLabCtx ctx =
      SqlLabCtx::forRef(QStringLiteral("c1"), QStringLiteral("Bench Traders"), QStringLiteral("20250215"));
  const Menu m = makeMenu();
  const auto names = entity_search_bench::generateNames(1, 50000);
  // The questions are filled from the same names that become the rows below, so the names they
  // mention can be found there.
  const QStringList questions = makeQuestions(names, 10000);
  std::printf("menu %lld listings, %lld questions, %zu names\n", qlonglong(m.listings.size()),
              qlonglong(questions.size()), names.size());
  qsizetype offered = 0, sent = 0, found = 0;
  if (!namesOnly) menuFigures(ctx, m, questions, offered, sent);

  // This one list goes unchanged, with the one cache, to each names call below.
  QList<FinalHomeSearchRow> rows;
  int n = 0;
  for (const auto& nm : names)
    rows.append(FinalHomeSearchRow{QStringLiteral("c1"), QStringLiteral("ledger"), QStringLiteral("g%1").arg(n++), nm.name,
                                   nm.aliases, std::nullopt, true});
  AiAskNameCache cache;
  QRandomGenerator rng(9);
  // Warms the cache: the names prepared, the rows counted and their names washed.
  {
    // Both first calls are timed and printed apart from the warm figures. The second runs after
    // the ranking on the same cache, so it shows only what was still cold by then.
    auto t = Clock::now();
    aiAskRankNames(names[0].name, rows, &cache);
    const double firstRank = msSince(t);
    t = Clock::now();
    aiAskFullNameMentions(questions.last(), rows, &cache);
    std::printf("cold: first ranking of the rows %.3f ms, first full names of a question %.3f ms\n", firstRank,
                msSince(t));
  }
  Figures rank, decide, mentions;
  // 300 rounds give p99 the third largest sample; 60 rounds make it the largest. The questions
  // list must be at least as long as the rounds.
  for (int i = 0; i < (namesOnly ? 300 : 60); ++i) {
    // Drawn from the names behind the rows, so each query is the exact name of some row; a miss
    // isn't measured.
    const QString name = names[rng.bounded(int(names.size()))].name;
    auto t = Clock::now();
    found += aiAskRankNames(name, rows, &cache).size();
    rank.add(msSince(t));
    t = Clock::now();
    // Gets the name just ranked with the same cache. It had no cold call of its own, so any
    // first-use cost would show in its max.
    found += decideAiAskName(name, rows, false, &cache).scores.size();
    decide.add(msSince(t));
    t = Clock::now();
    found += aiAskFullNameMentions(questions[i], rows, &cache).size();
    mentions.add(msSince(t));
  }
  line("aiAskRankNames over 50,000 names (warm)", rank, 20, 0);
  line("decideAiAskName over 50,000 names (warm)", decide, 20, 0);
  line("aiAskFullNameMentions of a question over 50,000 names", mentions, 20, 0);
  std::printf(
      "names cache: %d list of rows, %.2f MB counted and washed (%.0f bytes a name), %.2f MB of prepared "
      "lists (%.0f bytes a name)\n",
      cache.keptLists(), double(cache.keptBytes()) / 1e6, double(cache.keptBytes()) / double(names.size()),
      double(cache.texts().keptListBytes()) / 1e6, double(cache.texts().keptListBytes()) / double(names.size()));
  // With "names" the first two totals stay 0, as menuFigures doesn't run.
  std::printf("(offered %lld suggestions, sent %lld characters, found %lld)\n", qlonglong(offered), qlonglong(sent),
              qlonglong(found));
  // Missed goals still end in 0, so a script has to read the printed verdicts.
  return 0;
}
