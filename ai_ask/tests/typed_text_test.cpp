// The suggester's index and its reading of typed text: the readings table in tests/data (periods in
// English and in Hindi and Gujarati in Latin letters, rows, order, words), the text functions, the menu
// documents, the candidates of a typed word and the cut-off edit distance.
#include "ai_ask/ai_ask_suggest.h"
#include "fixture_menu.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QRandomGenerator>
#include <cmath>

namespace typed_text_test {

using namespace ai_ask;
using namespace ai_ask_fixture;

// A missing key gives a null string, which Qt compares equal to an empty one, so a table row may
// leave out a field it expects to be empty.
QString str(const Json& row, const char* key) {
  return row.contains(key) ? json::toQString(row.at(key).get<std::string>()) : QString();
}

TEST(TypedTextReadings, Table) {
  const Json data = readJson(QStringLiteral("typed_text.json"));
  // The table brings its own "today", so relative periods give the same dates on whatever day the
  // test runs.
  const SqlLabCtx ctx = SqlLabCtx::forRef(QStringLiteral("g"), QStringLiteral("Co"), str(data, "today"));
  int periods = 0;
  for (const Json& row : data.at("readings")) {
    const QString q = str(row, "q");
    const bool trailing = row.value("trailingPeriodOnly", false);
    SCOPED_TRACE(q.toStdString() + (trailing ? " (trailing only)" : ""));
    const AiAskRead r = AiAskRead::of(q, ctx, trailing);
    // A row with "kind" expects a period, and one without it expects all three period fields to be
    // unset together. The ASSERT lines come first because the checks after them dereference these
    // optionals.
    if (row.contains("kind")) {
      ++periods;
      ASSERT_TRUE(r.resolved);
      ASSERT_TRUE(r.periodObject);
      EXPECT_EQ(r.periodObject->at("kind").get<std::string>(), row.at("kind").get<std::string>());
      EXPECT_EQ(r.resolved->fromYmd, str(row, "from"));
      EXPECT_EQ(r.resolved->toYmd, str(row, "to"));
      EXPECT_EQ(r.periodPhrase, std::optional(str(row, "phrase")));
    } else {
      EXPECT_FALSE(r.resolved);
      EXPECT_FALSE(r.periodObject);
      EXPECT_FALSE(r.periodPhrase);
    }
    EXPECT_EQ(r.rest, str(row, "rest"));
    QStringList raws, norms;
    for (const AiAskWord& w : r.words) {
      raws << w.raw;
      norms << w.norm;
    }
    EXPECT_EQ(raws, texts(row.at("words")));
    // Without "norms" a row expects its words in lower case. They are joined with U+001F, lowered
    // in one go and split again; skipping empty parts turns an empty word list back into an empty
    // list and not into one empty string.
    if (row.contains("norms")) EXPECT_EQ(norms, texts(row.at("norms")));
    else EXPECT_EQ(norms, texts(row.at("words")).join(u'\x1f').toLower().split(u'\x1f', Qt::SkipEmptyParts));
    // A row that doesn't mention rows or order expects them unset, not zero or empty.
    EXPECT_EQ(r.rows, row.contains("rows") ? std::optional(row.at("rows").get<int>()) : std::nullopt);
    EXPECT_EQ(r.order, row.contains("order") ? std::optional(str(row, "order")) : std::nullopt);
    EXPECT_EQ(r.endsWithSpace, row.value("endsWithSpace", false));
  }
  // Keeps the test from passing on a table that has lost its period rows, since the loop alone
  // would accept an empty one.
  EXPECT_GE(periods, 30);
}

TEST(TypedTextReadings, PeriodRecordsCarryTheirValues) {
  // Today is 15 February 2025.
  const SqlLabCtx ctx = SqlLabCtx::forRef(QStringLiteral("g"), QStringLiteral("Co"), QStringLiteral("20250215"));
  struct Case {
    const char* q;
    const char* periodJson;
  } cases[] = {
      {"as on 2024-03-31", R"({"kind":"as_on","date":"20240331"})"},
      {"as of 7 dec 2024", R"({"kind":"as_on","date":"20241207"})"},
      {"last 12 days", R"({"kind":"last_n_days","n":12})"},
      {"april '24", R"({"kind":"month","month":"202404"})"},
      {"jan2025", R"({"kind":"month","month":"202501"})"},
      {"kal", R"({"kind":"yesterday"})"},
  };
  for (const Case& c : cases) {
    const AiAskRead r = AiAskRead::of(QString::fromUtf8(c.q), ctx);
    ASSERT_TRUE(r.periodObject) << c.q;
    // Compares the whole object, where the table test looks at "kind" alone, so a wrong value or
    // an extra field fails here: "7 dec 2024" must become exactly "20241207".
    EXPECT_EQ(*r.periodObject, Json::parse(c.periodJson)) << c.q;
  }
}

TEST(TypedTextReadings, ExplicitEntityKind) {
  // Case and plural don't matter, and other words lead to the same kind, as "buyers" to customer.
  // Two kinds in one text, as in "customer ledger", give none, and neither does a kind inside a
  // longer word, as in "itemwise".
  const std::pair<const char*, std::optional<const char*>> cases[] = {
      {"customer ledger", std::nullopt},  {"Warehouses list", "godown"}, {"sales by ITEMS", "item"},
      {"top buyers", "customer"},         {"accounts balance", "ledger"}, {"itemwise sales", std::nullopt},
      {"item-customer", std::nullopt},    {"", std::nullopt},
  };
  for (const auto& [text, kind] : cases)
    EXPECT_EQ(aiAskExplicitEntityKind(QString::fromUtf8(text)),
              kind ? std::optional(QString::fromUtf8(*kind)) : std::nullopt)
        << text;
}

// Just the destination and the focus vary between the cases; the other fields are filler.
FinalQuestionListing ledgerListing(const char* destination, std::optional<QString> focus) {
  FinalQuestionListing::Details d;
  d.destination = QString::fromLatin1(destination);
  d.focus = std::move(focus);
  return FinalQuestionListing(QStringLiteral("L1"), QStringLiteral("Ledger"), QStringLiteral("Ledgers"), QString(), d);
}

TEST(TypedTextReadings, AsksLedgerMeasure) {
  const SqlLabCtx ctx = SqlLabCtx::forRef(QStringLiteral("g"), QStringLiteral("Co"), QStringLiteral("20250215"));
  // A last word still being typed counts as the start of a measure: "clo" asks for the closing
  // balance, while "clo " with a space is a finished word and doesn't. "net debit" is not a
  // question for debit. A destination outside the two ledger ones accepts any text.
  struct Case {
    const char* destination;
    std::optional<const char*> focus;
    const char* text;
    bool asks;
  } cases[] = {
      {"ledger_closing_as_on", std::nullopt, "closing balance of Vardo Lumen", true},
      {"ledger_closing_as_on", std::nullopt, "opening balance", false},
      {"ledger_closing_as_on", std::nullopt, "cash in hand", true},
      {"ledger_closing_as_on", std::nullopt, "net transactions of Vardo Lumen", false},
      {"ledger_closing_as_on", std::nullopt, "sales of Vardo Lumen", false},
      {"ledger_closing_as_on", std::nullopt, "clo", true},
      {"ledger_closing_as_on", std::nullopt, "clo ", false},
      {"ledger_closing_as_on", std::nullopt, "balance of net traders", true},  // "net" after the stop is a name
      {"ledger_period_answer", "net", "net trans", true},
      {"ledger_period_answer", "net", "net trans ", false},
      {"ledger_period_answer", "net", "net", true},
      {"ledger_period_answer", "net", "net balance", false},
      {"ledger_period_answer", "debit", "debits of Ravi", true},
      {"ledger_period_answer", "debit", "net debit of Ravi", false},
      {"ledger_period_answer", "credit", "cred", true},
      {"ledger_period_answer", "credit", "credit", true},
      {"ledger_period_answer", "opening", "opening balance of Ravi", true},
      {"ledger_period_answer", "opening", "closing balance", false},
      {"sales_register", "net", "anything at all", true},
  };
  for (const Case& c : cases) {
    const auto listing =
        ledgerListing(c.destination, c.focus ? std::optional(QString::fromLatin1(*c.focus)) : std::nullopt);
    EXPECT_EQ(aiAskAsksLedgerMeasure(listing, AiAskRead::of(QString::fromUtf8(c.text), ctx)), c.asks)
        << c.destination << " / " << c.focus.value_or("closing") << ": \"" << c.text << "\"";
  }
}

TEST(MenuVocabulary, StemsAndConcepts) {
  // Endings come off just where a stem remains: "ties" gives "tie", but "glass", "status", "gas",
  // "used" and "bring" stay whole. A stem need not be a word, as "contribut" shows.
  const std::pair<const char*, const char*> stems[] = {
      {"companies", "company"}, {"selling", "sell"}, {"paid", "paid"},     {"bills", "bill"},
      {"glass", "glass"},       {"status", "status"}, {"agreed", "agreed"}, {"used", "used"},
      {"ties", "tie"},         {"bring", "bring"},  {"ageing", "age"},    {"outstanding", "outstand"},
      {"gas", "gas"},           {"items", "item"},   {"dues", "due"},      {"contributed", "contribut"},
  };
  for (const auto& [word, stem] : stems) EXPECT_EQ(aiAskStem(QString::fromLatin1(word)), QString::fromLatin1(stem)) << word;
  // The stem comes first and the concept is looked up from it: "selling" to "sell" to "sale".
  EXPECT_EQ(aiAskConcept(aiAskStem(QStringLiteral("selling"))), QStringLiteral("sale"));
  EXPECT_EQ(aiAskConcept(QStringLiteral("paid")), QStringLiteral("pay"));
  EXPECT_EQ(aiAskConcept(QStringLiteral("age")), QStringLiteral("age"));
  EXPECT_EQ(aiAskConcept(QStringLiteral("customer")), QStringLiteral("customer"));

  // Repeated concepts are kept, so "Outstanding dues" gives "receivable" twice. Plain numbers and
  // placeholders in angle brackets give nothing, while "r1", a letter with a digit, stays.
  const std::pair<const char*, QStringList> concepts[] = {
      {"Outstanding dues", {"receivable", "receivable"}},
      {"Top 10 customers by sales", {"customer", "sale"}},
      {"Sales of customer <customer> this month", {"sale", "customer", "month"}},
      {"What does Ravi owe?", {"ravi", "owe"}},
      {"kitna maal hai godam mein", {"stock", "godown"}},
      {"GST-R1 2024", {"gst", "r1"}},
      {"", {}},
  };
  for (const auto& [text, want] : concepts) EXPECT_EQ(aiAskConcepts(QString::fromUtf8(text)), want) << text;

  // Every variant's stem is a key of its own con, and no con is a key of itself but "age".
  const auto& keys = aiAskSynonymKeys();
  // Has to be changed together with the synonym table, so that a key can't be added or lost
  // unnoticed.
  EXPECT_EQ(keys.size(), 88);
  QSet<QString> seen;
  for (const auto& [key, con] : keys) {
    EXPECT_FALSE(seen.contains(key)) << key.toStdString();
    seen.insert(key);
    if (key == con) {
      EXPECT_EQ(key, QStringLiteral("age"));
    }
  }
  EXPECT_TRUE(aiAskIsStopWord(QStringLiteral("kaunsa")));
  // Stop words are stored as stems: "does" becomes "doe", which is how it drops out of "What does
  // Ravi owe?" above.
  EXPECT_TRUE(aiAskIsStopWord(QStringLiteral("doe")));
  EXPECT_FALSE(aiAskIsStopWord(QStringLiteral("sales")));
}

FinalQuestionListing listingOf(const char* id, const char* wording, const char* family, QStringList aliases = {},
                               QStringList unsupported = {}, const char* tagsJson = nullptr,
                               std::optional<QString> destination = std::nullopt) {
  FinalQuestionListing::Details d;
  d.aliases = std::move(aliases);
  d.unsupportedPhrases = std::move(unsupported);
  // A null pointer leaves the tags unset, which is not the same as passing "{}": the test of
  // explicit names depends on the difference.
  if (tagsJson) d.tags = std::make_shared<const Json>(Json::parse(tagsJson));
  d.destination = std::move(destination);
  return FinalQuestionListing(QString::fromLatin1(id), QString::fromUtf8(wording), QString::fromUtf8(family), QString(),
                              d);
}

TEST(MenuVocabulary, DocumentWeightsCuesAndPhrases) {
  const auto listing = listingOf("S1", "Sales by customer", "Sales", {QStringLiteral("Sales to <customer>"), QStringLiteral("party wise turnover")},
                                 {QStringLiteral("by month")});
  const FinalAskDescription description{
      {QStringLiteral("Sales of customer <customer>"), QStringLiteral("stock in <group>"),
       QStringLiteral("bills of <party>"), QStringLiteral("Growth of item <item> and ledger <ledger>")},
      QStringLiteral("Revenue split by buyer and margin")};
  const AiAskDoc doc = AiAskDoc::build(listing, &description, QStringLiteral("customer"));
  // Wording 1.0 over family 0.4; aliases and examples 0.9; the meaning gives nothing (unsupported phrases).
  EXPECT_DOUBLE_EQ(doc.weights().value(QStringLiteral("sale")), 1.0);
  // The word is also in the aliases and examples at 0.9; the highest weight wins and they aren't
  // added up.
  EXPECT_DOUBLE_EQ(doc.weights().value(QStringLiteral("customer")), 1.0);
  // "Growth" stands in the last example alone and is stored under its stem.
  EXPECT_DOUBLE_EQ(doc.weights().value(QStringLiteral("grow")), 0.9);
  EXPECT_DOUBLE_EQ(doc.weights().value(QStringLiteral("stock")), 0.9);
  EXPECT_FALSE(doc.weights().contains(QStringLiteral("margin")));
  EXPECT_FALSE(doc.weights().contains(QStringLiteral("split")));
  // A cue is the word before a placeholder, a bar and the kind, with <group> read as stock_group.
  // Prepositions such as "of" and "to" before <customer> or <party> give no cue, but "in" before
  // <group> does.
  EXPECT_EQ(doc.nameCues(),
            (QStringList{"customer|customer", "in|stock_group", "item|item", "ledger|ledger"}));
  EXPECT_EQ(doc.wordingConcepts(), (QSet<QString>{"sale", "customer"}));
  // One for the wording, two for the aliases and four for the examples, in that order; family and
  // meaning add none.
  ASSERT_EQ(doc.phrases().size(), 7);
  EXPECT_EQ(doc.phrases().at(1), (QSet<QString>{"sale"}));  // "Sales to <customer>": the placeholder is no word
  EXPECT_TRUE(doc.hasNameTemplates());

  // Without unsupported phrases the meaning counts, at 0.7; family alone gives 0.4.
  const auto plain = listingOf("S2", "Sales", "Selling trends");
  // Uses the same description as above, so the change in "margin" comes from the listing having no
  // unsupported phrases.
  const AiAskDoc withMeaning = AiAskDoc::build(plain, &description);
  EXPECT_DOUBLE_EQ(withMeaning.weights().value(QStringLiteral("margin")), 0.7);
  EXPECT_DOUBLE_EQ(withMeaning.weights().value(QStringLiteral("trend")), 0.4);
  // The family's "Selling" also leads to "sale", at 0.4, but the wording's 1.0 wins.
  EXPECT_DOUBLE_EQ(withMeaning.weights().value(QStringLiteral("sale")), 1.0);
  EXPECT_FALSE(withMeaning.hasNameTemplates());
}

TEST(MenuVocabulary, RejectsPhraseAndAsOn) {
  // The blank phrase must be ignored: if it matched, plain "sales" below would be rejected too.
  const auto listing = listingOf("S1", "Sales", "Sales", {}, {QStringLiteral("By Month"), QStringLiteral("  ")},
                                 R"({"request_date_basis": {"id": "date_basis.period"}})");
  const AiAskDoc doc = AiAskDoc::build(listing, nullptr);
  EXPECT_TRUE(doc.rejectsPhrase(QStringLiteral("sales by month please")));
  // Punctuation counts as a space, and the next check shows that whole words must match: "monthly"
  // doesn't contain the phrase.
  EXPECT_TRUE(doc.rejectsPhrase(QStringLiteral("sales, by-month")));
  EXPECT_FALSE(doc.rejectsPhrase(QStringLiteral("sales by monthly")));
  EXPECT_FALSE(doc.rejectsPhrase(QStringLiteral("sales")));
  for (const char* t : {"sales as on 31 mar", "As of today", "as-on 2024-03-31"}) EXPECT_TRUE(doc.rejectsAsOn(QString::fromLatin1(t))) << t;
  // Both words must be whole: "as one" and "gas on" hold the letters of "as on" but not the words.
  for (const char* t : {"sales as one", "sales on 31 mar", "gas on"}) EXPECT_FALSE(doc.rejectsAsOn(QString::fromLatin1(t))) << t;
  // A listing whose own date basis is as_on takes such a question, and one without tags has no
  // basis to reject it by.
  const auto asOnBasis = listingOf("B1", "Balance", "Ledgers", {}, {}, R"({"request_date_basis": {"id": "date_basis.as_on"}})");
  EXPECT_FALSE(AiAskDoc::build(asOnBasis, nullptr).rejectsAsOn(QStringLiteral("balance as on 31 mar")));
  EXPECT_FALSE(AiAskDoc::build(listingOf("B2", "Balance", "Ledgers"), nullptr).rejectsAsOn(QStringLiteral("as on")));
}

TEST(MenuVocabulary, ExplicitNames) {
  const FinalAskDescription description{{QStringLiteral("Receivables of customer <customer>")}, QString()};
  const auto listing = listingOf("R1", "Receivables", "Receivables",
                                 {QStringLiteral("Sales to <customer>"), QStringLiteral("Dues <customer> <customer>"),
                                  QStringLiteral("Outstanding of"), QStringLiteral("Receivables")},
                                 {QStringLiteral("by month")}, "{}");
  const AiAskDoc doc = AiAskDoc::build(listing, &description, QStringLiteral("customer"));
  const QString customer = QStringLiteral("customer");
  // An unset name means that no template fits; an empty one means that a template fits but no name
  // has been typed after it, as in "sales to". Templates match across case and runs of spaces, but
  // the name is returned as typed, with its line feed, and without the question marks at the end.
  struct Case {
    const char* text;
    std::optional<const char*> name;
  } cases[] = {
      {"sales to Vardo Lumen?", "Vardo Lumen"},
      {"  SALES   TO  vardo\nlumen ?? ", "vardo\nlumen"},
      {"sales to all customers", std::nullopt},
      {"sales to Ravi by month", std::nullopt},
      {"sales to", ""},
      {"What's sales to Vardo Lumen", std::nullopt},
      {"receivables", ""},
      {"Receivables customer Ravi Traders", "Ravi Traders"},
      {"receivables customer Ravi by month", std::nullopt},  // rejected phrase skips the plain aliases
      {"outstanding of customer Ravi", "Ravi"},
      {"dues Ravi Ravi", std::nullopt},  // the placeholder twice: that alias is skipped
      {"profit of Ravi", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(doc.explicitName(QString::fromUtf8(c.text), customer),
              c.name ? std::optional(QString::fromUtf8(*c.name)) : std::nullopt)
        << c.text;
  // Asked for a kind the listing was not built for, the templates are made on the spot.
  EXPECT_EQ(doc.explicitName(QStringLiteral("sales to Ravi"), QStringLiteral("item")), std::nullopt);
  // This document is built without a kind, so the name is found from the kind given in the call.
  const auto itemListing = listingOf("I1", "Item sales", "Items", {QStringLiteral("sales of <item>")}, {}, "{}");
  EXPECT_EQ(AiAskDoc::build(itemListing, nullptr).explicitName(QStringLiteral("sales of Red Paint"), QStringLiteral("item")),
            std::optional(QStringLiteral("Red Paint")));
  // Without tags no name is ever given.
  const auto untagged = listingOf("R2", "Receivables", "Receivables", {QStringLiteral("Sales to <customer>")});
  EXPECT_EQ(AiAskDoc::build(untagged, nullptr, customer).explicitName(QStringLiteral("sales to Ravi"), customer), std::nullopt);
}

// Each listing has the family "x", so that term is in every document and its count equals the
// number of listings.
AiAskSuggester suggesterOver(const QStringList& wordings) {
  AiAskMenu menu;
  int i = 0;
  for (const QString& w : wordings)
    menu.append(FinalQuestionListing(QStringLiteral("Q%1").arg(++i), w, QStringLiteral("x"), QString()));
  return AiAskSuggester(SqlLabCtx::forRef({}, {}, QStringLiteral("20250215")), {}, menu, {}, QStringLiteral("20250201"),
                        QStringLiteral("20250215"));
}

TEST(MenuVocabulary, IdfAndVocabulary) {
  // With 100 listings the expected values fit log(1 + 100 / n), n being the listings that hold the
  // term: "sale" in all of them gives log 2 and "customer" in one gives log 101. An unknown term
  // gets log 2, the same as the most common one.
  QStringList wordings{QStringLiteral("Sales by customer")};
  for (int i = 1; i < 100; ++i) wordings << QStringLiteral("Sales %1").arg(QChar(u'a' + i % 26)) + QString::number(i);
  const AiAskSuggester s = suggesterOver(wordings);
  EXPECT_DOUBLE_EQ(s.idf(QStringLiteral("sale")), std::log(2.0));
  EXPECT_DOUBLE_EQ(s.idf(QStringLiteral("customer")), std::log(101.0));
  EXPECT_DOUBLE_EQ(s.idf(QStringLiteral("nowhere")), std::log(2.0));
  EXPECT_EQ(s.df().value(QStringLiteral("x")), 100);  // the family
  EXPECT_TRUE(std::is_sorted(s.vocab().begin(), s.vocab().end()));
  EXPECT_EQ(s.vocab().size(), s.df().size());
}

TEST(MenuVocabulary, Candidates) {
  const AiAskSuggester s = suggesterOver({QStringLiteral("Receivable by customer"), QStringLiteral("Quantity of stock"),
                                          QStringLiteral("Godown stock"), QStringLiteral("Custom duty")});
  // Copies the term's keys into a list of pairs in their own order, so the comparisons below check
  // order as well as scores.
  auto term = [&](const char* stem, bool isLast) {
    QList<std::pair<QString, double>> out;
    const AiAskTerm t = s.candidates(QString::fromLatin1(stem), isLast);
    for (const QString& k : t.keys()) out.append({k, t.value(k)});
    return out;
  };
  using Term = QList<std::pair<QString, double>>;
  // "cust": "custom" by prefix (0.55 + 1.4/6), "customer" through the synonym keys customr and custmer.
  const Term cust = term("cust", true);
  ASSERT_EQ(cust.size(), 2);
  EXPECT_EQ(cust[0].first, QStringLiteral("custom"));
  // About 0.783: the score falls as the matched word gets longer than what was typed.
  EXPECT_DOUBLE_EQ(cust[0].second, 0.55 + 1.4 / 6);
  EXPECT_EQ(cust[1].first, QStringLiteral("customer"));
  // The divisor is 7, the length of the synonym keys, and not the 8 letters of "customer", which
  // gives 0.75.
  EXPECT_DOUBLE_EQ(cust[1].second, 0.55 + 1.4 / 7);
  // A known misspelling scores 1.0 like the right word; "godwn" below is merely near its word and
  // gets 0.75.
  EXPECT_EQ(term("recievable", false), (Term{{"receivable", 1.0}}));
  EXPECT_EQ(term("quantiti", false), (Term{{"quantity", 0.8}}));
  EXPECT_EQ(term("custmor", false), (Term{{"customer", 0.8}}));
  EXPECT_EQ(term("godwn", false), (Term{{"godown", 0.75}}));
  EXPECT_EQ(term("stock", true), (Term{{"stock", 1.0}}));
  EXPECT_EQ(term("cu", true), Term{});       // too short to be a prefix
  EXPECT_EQ(term("quantiti", true), (Term{{"quantity", 0.75}}));  // still typed: no shared root, but near
  EXPECT_EQ(term("zzzz", false), Term{});
  // Synonyms whose con is not on the menu give nothing.
  EXPECT_EQ(term("invoice", false), Term{});
}

// A plain full edit distance, for comparison.
int fullDistance(const QString& a, const QString& b) {
  // d[i][j] is the distance between the first i letters of a and the first j letters of b, hence
  // one row and one column more than there are letters.
  std::vector<std::vector<int>> d(size_t(a.size()) + 1, std::vector<int>(size_t(b.size()) + 1));
  // Against an empty word the distance is the length of the other one. The main loop reads this
  // row and column, so they must be filled first.
  for (qsizetype i = 0; i <= a.size(); ++i) d[size_t(i)][0] = int(i);
  for (qsizetype j = 0; j <= b.size(); ++j) d[0][size_t(j)] = int(j);
  // Takes the cheapest of dropping a letter, adding one, or replacing one, which is free when the
  // letters are equal. Each cell needs the ones above, to the left and diagonally between, so the
  // loops run upwards.
  for (qsizetype i = 1; i <= a.size(); ++i)
    for (qsizetype j = 1; j <= b.size(); ++j)
      d[size_t(i)][size_t(j)] = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                                          d[size_t(i - 1)][size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
  return d[size_t(a.size())][size_t(b.size())];
}

TEST(MenuVocabulary, DistanceAgainstFullEditDistance) {
  EXPECT_EQ(aiAskDistance(QStringLiteral("godown"), QStringLiteral("gowdown"), 1), 1);
  EXPECT_EQ(aiAskDistance(QStringLiteral("godown"), QStringLiteral("gowdown"), 0), 1);
  // The real distance is 5. Above the bound the function returns bound + 1, here 2, so a caller
  // learns that the words are too far apart but not how far.
  EXPECT_EQ(aiAskDistance(QStringLiteral("ab"), QStringLiteral("abcdefg"), 1), 2);
  // The fixed seed gives the same words on each run, so a failure can be repeated.
  QRandomGenerator rng(5711);
  const QString letters = QStringLiteral("abcde");
  auto word = [&] {
    QString w;
    // The length is 0 to 8, so empty words are covered. It is drawn once, in the loop's first
    // part; drawing it in the condition would change the limit on every step.
    for (int i = 0, n = int(rng.bounded(9)); i < n; ++i) w += letters.at(int(rng.bounded(letters.size())));
    return w;
  };
  int within = 0, above = 0;
  for (int round = 0; round < 5000; ++round) {
    const QString a = word();
    // About half of the pairs start out equal, because two random words are seldom within a small
    // bound of each other.
    QString b = rng.bounded(2) ? word() : a;
    // "z" is not among the letters, so the replacement always changes the word: an equal pair
    // becomes a pair at distance 1. The check for an empty word comes first, as there is no letter
    // to replace in it.
    if (!b.isEmpty() && rng.bounded(2)) b[int(rng.bounded(b.size()))] = u'z';
    // 0 to 3, so the bound of zero, where just equal words are within it, is tested too.
    const int bound = int(rng.bounded(4));
    const int full = fullDistance(a, b);
    const int cut = aiAskDistance(a, b, bound);
    if (full <= bound) {
      ++within;
      EXPECT_EQ(cut, full) << a.toStdString() << " / " << b.toStdString() << " bound " << bound;
    } else {
      ++above;
      EXPECT_EQ(cut, bound + 1) << a.toStdString() << " / " << b.toStdString() << " bound " << bound;
    }
  }
  // Both outcomes must have come up often enough, or one half of the comparison would have tested
  // next to nothing.
  EXPECT_GT(within, 500);
  EXPECT_GT(above, 500);
}

}  // namespace typed_text_test
