// Name resolution over a recording search of the medium sample books' ledgers, items and sales vouchers,
// with a few planted names: which searches run and in which order, what is collected, and what is chosen
// or offered.
#include "ai_ask/ai_ask_names.h"
#include "core/async.h"
#include "core/errors.h"
#include "standins/sample_books/sample_books.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QSet>
#include <stdexcept>

namespace names_test {

using namespace ai_ask;

// The aggregate is filled by position, and its aliases come before family and customer, while this
// helper takes customer first because most rows need at most that flag. A change to the field
// order of FinalHomeSearchRow has to be followed in the return below.
FinalHomeSearchRow row(const char* company, const char* kind, const QString& guid, const QString& label,
                       bool customer = false, std::optional<QString> family = std::nullopt, QStringList aliases = {}) {
  return FinalHomeSearchRow{QString::fromLatin1(company), QString::fromLatin1(kind), guid, label, aliases, family, customer};
}

// The medium books' ledgers (customers under the debtor groups), items and vouchers of company C1, the
// planted names, and rows of another company.
const QList<FinalHomeSearchRow>& pool() {
  static const QList<FinalHomeSearchRow> rows = [] {
    QList<FinalHomeSearchRow> out;
    const auto books = sample_books::generate(7, sample_books::Size::Medium);
    QSet<QString> debtorGroups{QStringLiteral("Sundry Debtors")};
    // A single pass, so a nested group joins the set only when its parent comes earlier in
    // books.groups.
    for (const auto& g : books.groups)
      if (debtorGroups.contains(QString::fromStdString(g.parent))) debtorGroups.insert(QString::fromStdString(g.name));
    for (const auto& l : books.ledgers)
      out << row("C1", "ledger", QString::fromStdString(l.guid), QString::fromStdString(l.name),
                 debtorGroups.contains(QString::fromStdString(l.parent)));
    for (const auto& i : books.stockItems)
      out << row("C1", "item", QString::fromStdString(i.guid), QString::fromStdString(i.name));
    // The voucher type goes into the family field, which is what lets a sales bill be told from a
    // purchase with a similar number.
    for (const auto& v : books.vouchers)
      if (v.voucherType == "Sales" || v.voucherType == "Purchase")
        out << row("C1", "voucher", QString::fromStdString(v.guid), QString::fromStdString(v.voucherNumber), false,
                   QString::fromStdString(v.voucherType));
    for (const char* n : {"Vardo Hardware Pune", "Vardo Traders", "Bharat Paints", "Bharat Papers", "Oak Lumen",
                          "Vardo Lumen"})
      out << row("C1", "ledger", QStringLiteral("g-") + QString::fromLatin1(n), QString::fromLatin1(n), true);
    out << row("C1", "ledger", QStringLiteral("g-kesar"), QStringLiteral("Kesar Traders"), true, std::nullopt,
               {QStringLiteral("KT")});
    out << row("C1", "ledger", QStringLiteral("g-cashbox"), QStringLiteral("Cashbox Main"), false);
    out << row("C2", "ledger", QStringLiteral("g-other"), QStringLiteral("Zenith Movers"), true);
    out << row("C1", "voucher", QStringLiteral("g-pv"), QStringLiteral("PV-77"), false, QStringLiteral("Purchase"));
    out << row("C1", "voucher", QStringLiteral("g-sv"), QStringLiteral("SV-77"), false, QStringLiteral("Sales"));
    return out;
  }();
  return rows;
}

// Words of five or more letters found in at most three labels of the pool.
const QSet<QString>& rareWords() {
  static const QSet<QString> words = [] {
    // Counts labels, not occurrences: each label's words go through a set first, so a word
    // repeated within one label adds one.
    QHash<QString, int> count;
    for (const FinalHomeSearchRow& r : pool()) {
      const QStringList words = aiAskWash(r.label).split(u' ', Qt::SkipEmptyParts);
      for (const QString& w : QSet<QString>(words.begin(), words.end()))
        if (w.size() >= 5) ++count[w];
    }
    QSet<QString> out;
    // The limit keeps words shared by many sample names from matching, which would fill the page
    // of ten with unrelated rows before the planted ones at the end of the pool are reached.
    for (auto it = count.begin(); it != count.end(); ++it)
      if (it.value() <= 3) out.insert(it.key());
    return out;
  }();
  return words;
}

// A home search stand-in: rows of the section whose washed label holds the washed query, stands whole in
// it, or shares a rare word with it; ten a page. It records every query and may fail or claim more rows.
struct RecordingSearch {
  QStringList queries;
  // A failing call is still recorded in queries, so the numbers here match positions in that list.
  QSet<int> failAt;  // call numbers from 0
  bool forceMore = false;

  // The lambda holds a pointer to this object, and its coroutine refers to the closure and takes
  // section and query by reference. The RecordingSearch and the operation must therefore outlive
  // the task; resolve() ensures this by waiting for it.
  AiAskSearch op() {
    return [this](const QString& section, const QString& query) -> QCoro::Task<AiAskSearchReply> {
      // Read before the query is appended, so the first call is number 0.
      const int call = int(queries.size());
      queries << section + u':' + query;
      if (failAt.contains(call)) throw TransportError(TransportError::Kind::Other, QStringLiteral("search failed"));
      const QString q = aiAskWash(query);
      const QStringList words = q.split(u' ', Qt::SkipEmptyParts);
      AiAskSearchReply reply;
      for (const FinalHomeSearchRow& r : pool()) {
        if (r.kind != section) continue;
        const QString l = aiAskWash(r.label);
        // The empty check is needed because every string contains the empty one. The padded spaces
        // make the second test match whole words only: the label "oak lumen" is found in "sales of
        // oak lumen today" but not in "soak lumen".
        bool hit = !q.isEmpty() && (l.contains(q) || (u' ' + q + u' ').contains(u' ' + l + u' '));
        // Brings in near misses: "0ak Lumen" is no part of "Vardo Lumen", yet the shared word
        // "lumen" makes it a hit.
        for (const QString& w : l.split(u' ', Qt::SkipEmptyParts))
          if (rareWords().contains(w) && words.contains(w)) hit = true;
        if (!hit) continue;
        // Tested before the row is added, so hasMore is set only when an eleventh hit turns up;
        // exactly ten hits leave it false.
        if (reply.rows.size() == 10) {
          reply.hasMore = true;
          break;
        }
        reply.rows << r;
      }
      if (forceMore) reply.hasMore = true;
      co_return reply;
    };
  }
};

// Always asks as company C1 and blocks until the task ends. An exception from the task comes out
// here, which the failing first search below relies on. Without a question there are no full names
// to look for in it.
AiAskName resolve(RecordingSearch& s, const char* kind, const QString& name, std::optional<QString> question = std::nullopt) {
  return waitForTask(aiAskResolveName(s.op(), QString::fromLatin1(kind), name, QStringLiteral("C1"), question));
}

QStringList labels(const QList<FinalHomeSearchRow>& rows) {
  QStringList out;
  for (const auto& r : rows) out << r.label;
  return out;
}

// The empty query list shows that the kind is checked before any search is made.
TEST(AiAskNames, UnknownKindSearchesNothing) {
  RecordingSearch s;
  const AiAskName n = resolve(s, "supplier", QStringLiteral("Vardo Traders"));
  EXPECT_TRUE(n.needsChoice);
  EXPECT_FALSE(n.chosen);
  EXPECT_TRUE(n.options.isEmpty());
  EXPECT_TRUE(n.scores.isEmpty());
  EXPECT_TRUE(s.queries.isEmpty());
}

TEST(AiAskNames, ExactNameIsChosen) {
  RecordingSearch s;
  const AiAskName n = resolve(s, "customer", QStringLiteral("Vardo Traders"));
  ASSERT_TRUE(n.chosen);
  EXPECT_EQ(n.chosen->label, QStringLiteral("Vardo Traders"));
  EXPECT_FALSE(n.needsChoice);
  // The whole list is compared, so this also shows that a customer is looked up in the ledger
  // section and that a clear winner ends the searching.
  EXPECT_EQ(s.queries, QStringList{QStringLiteral("ledger:Vardo Traders")});
}

TEST(AiAskNames, FiltersOfCustomersSalesBillsAndCompany) {
  {
    RecordingSearch s;  // an exact label, but no customer
    const AiAskName n = resolve(s, "customer", QStringLiteral("Cashbox Main"));
    EXPECT_FALSE(n.chosen);
    EXPECT_FALSE(labels(n.options).contains(QStringLiteral("Cashbox Main")));
    // The same label resolves as a plain ledger, so it was the customer filter that removed it
    // above, not a search that missed it.
    RecordingSearch asLedger;
    EXPECT_TRUE(resolve(asLedger, "ledger", QStringLiteral("Cashbox Main")).chosen);
  }
  {
    // Both numbers are in the voucher section and differ in family, so PV-77 can be refused only
    // by the family check.
    RecordingSearch s;
    EXPECT_FALSE(resolve(s, "sales_bill", QStringLiteral("PV-77")).chosen);
    RecordingSearch sales;
    const AiAskName n = resolve(sales, "sales_bill", QStringLiteral("SV-77"));
    ASSERT_TRUE(n.chosen);
    EXPECT_EQ(n.chosen->entityGuid, QStringLiteral("g-sv"));
  }
  {
    RecordingSearch s;
    const AiAskName n = resolve(s, "customer", QStringLiteral("Zenith Movers"));
    EXPECT_FALSE(n.chosen);
    EXPECT_FALSE(labels(n.options).contains(QStringLiteral("Zenith Movers")));
  }
}

// The name is exact and the question holds it in full, either of which would normally settle it.
// With more rows unseen, another could fit as well, so the result stays open while the scores
// still put the exact name first.
TEST(AiAskNames, MoreRowsNeverClear) {
  RecordingSearch s;
  s.forceMore = true;
  const AiAskName n = resolve(s, "customer", QStringLiteral("Vardo Traders"), QStringLiteral("sales of Vardo Traders"));
  EXPECT_FALSE(n.chosen);
  EXPECT_TRUE(n.needsChoice);
  ASSERT_FALSE(n.scores.isEmpty());
  EXPECT_EQ(n.scores.first().row.label, QStringLiteral("Vardo Traders"));
  EXPECT_EQ(n.scores.first().reason, QStringLiteral("same recorded name or alias"));
}

// "Vardo" alone fits three planted customers. Only one of them stands in full in the question, and
// it is already among the rows of the first search, so the question itself is not searched.
TEST(AiAskNames, TheOneFullNameOfTheQuestionSettlesALooseName) {
  RecordingSearch s;
  const AiAskName n = resolve(s, "customer", QStringLiteral("Vardo"), QStringLiteral("sales of Vardo Hardware Pune last month"));
  ASSERT_TRUE(n.chosen);
  EXPECT_EQ(n.chosen->label, QStringLiteral("Vardo Hardware Pune"));
  EXPECT_EQ(s.queries.size(), 1);
}

TEST(AiAskNames, TwoFullNamesOfferBothNearExactOnce) {
  // The model's name finds nothing; the question names two recorded ledgers, one of them twice (its label
  // and its alias).
  RecordingSearch s;
  const QString question = QStringLiteral("compare Bharat Paints and Kesar Traders (KT)");
  // "Bhart" is part of no planted label, so the second search sends the whole question. Other rows
  // sharing a word with it may come back too, but only the two names standing in it in full are
  // offered.
  const AiAskName n = resolve(s, "customer", QStringLiteral("Bhart"), question);
  EXPECT_FALSE(n.chosen);
  EXPECT_TRUE(n.needsChoice);
  EXPECT_EQ(labels(n.options), (QStringList{"Bharat Paints", "Kesar Traders"}));
  ASSERT_EQ(n.scores.size(), 2);
  for (const auto& sc : n.scores) EXPECT_GE(sc.score, 0.97);
  EXPECT_EQ(s.queries, (QStringList{"ledger:Bhart", QStringLiteral("ledger:") + question}));
  // One of the two found by the name already and the only full mention: chosen without the second search.
  RecordingSearch one;
  const AiAskName c = resolve(one, "customer", QStringLiteral("Bharat"), QStringLiteral("sales of Bharat Paints"));
  ASSERT_TRUE(c.chosen);
  EXPECT_EQ(c.chosen->label, QStringLiteral("Bharat Paints"));
  EXPECT_EQ(one.queries.size(), 1);
}

TEST(AiAskNames, ZeroTypedForOIsSearchedAgain) {
  RecordingSearch s;
  const AiAskName n = resolve(s, "customer", QStringLiteral("0ak Lumen"));
  // The spelling with the letter is tried last, after the name as typed has failed to give a clear
  // winner.
  EXPECT_EQ(s.queries.last(), QStringLiteral("ledger:oak Lumen"));
  ASSERT_FALSE(n.options.isEmpty());
  EXPECT_EQ(n.options.first().label, QStringLiteral("Oak Lumen"));
  EXPECT_GE(n.scores.first().score, 0.6);
  EXPECT_TRUE(labels(n.options).contains(QStringLiteral("Vardo Lumen")));
  EXPECT_EQ(n.options.size(), n.scores.size());
}

// Nothing in the pool fits these words, so no step ends the search early. The order is the name,
// the question, "and" turned into "&", the last word made singular, "M/s" dropped, and zero read
// as the letter o.
TEST(AiAskNames, AtMostSixSearchesInOrderAndWhichFailuresCount) {
  const QString name = QStringLiteral("M/s 0qz and Xylo Qwerks");
  const QString question = QStringLiteral("is M/s 0qz and Xylo Qwerks paying");
  RecordingSearch s;
  const AiAskName n = resolve(s, "customer", name, question);
  EXPECT_EQ(s.queries, (QStringList{"ledger:M/s 0qz and Xylo Qwerks", "ledger:is M/s 0qz and Xylo Qwerks paying",
                                    "ledger:M/s 0qz & Xylo Qwerks", "ledger:M/s 0qz and Xylo Qwerk",
                                    "ledger:0qz and Xylo Qwerks", "ledger:M/s oqz and Xylo Qwerks"}));
  EXPECT_TRUE(n.needsChoice);
  EXPECT_TRUE(n.options.isEmpty());
  // Every later search failing changes nothing.
  RecordingSearch failing;
  failing.failAt = {1, 2, 3, 4, 5};
  const AiAskName f = resolve(failing, "customer", name, question);
  // Six queries although the last five all fail: one failed follow-up does not stop the next.
  EXPECT_EQ(failing.queries.size(), 6);
  EXPECT_TRUE(f.options.isEmpty());
  // A failing first search fails the resolution.
  RecordingSearch first;
  first.failAt = {0};
  EXPECT_THROW(resolve(first, "customer", QStringLiteral("Vardo Traders")), TransportError);
}

TEST(AiAskNames, VariantsZeroWashAndNotice) {
  // Only the last word changes between singular and plural, so "Pipes" stays as it is. The "&"
  // variant comes first, then the changed ending, then the name without its "M/s" or "Ms".
  EXPECT_EQ(aiAskNameVariants(QStringLiteral("Pipes & Fittings")), (QStringList{"Pipes and Fittings", "Pipes & Fitting"}));
  EXPECT_EQ(aiAskNameVariants(QStringLiteral("M/s Kesta Ropans")), (QStringList{"M/s Kesta Ropan", "Kesta Ropans"}));
  EXPECT_EQ(aiAskNameVariants(QStringLiteral("  Ravi  AND   Sons ")), (QStringList{"Ravi & Sons", "Ravi AND Son"}));
  // The sign is replaced where it stands and no spaces are added.
  EXPECT_EQ(aiAskNameVariants(QStringLiteral("A&B")), (QStringList{"AandB"}));
  EXPECT_EQ(aiAskNameVariants(QStringLiteral("Ms Supplies")), (QStringList{"Ms Supply", "Supplies"}));
  EXPECT_EQ(aiAskNameVariants(QStringLiteral("Navy")), (QStringList{"Navies"}));
  // A word ending in y gains a plural, as "Navy" does, but one like "Tap" gets none.
  EXPECT_EQ(aiAskNameVariants(QStringLiteral("Red Tap")), QStringList());
  EXPECT_EQ(aiAskNameVariants(QStringLiteral("Bill 2024")), QStringList());
  EXPECT_EQ(aiAskNameVariants(QString()), QStringList());
  EXPECT_EQ(aiAskZeroAsO(QStringLiteral("0ak Lumen")), std::optional(QStringLiteral("oak Lumen")));
  // A zero beside letters becomes a lower case o, while one after a digit stays, as in "10x". When
  // nothing changes the result is nullopt, which saves a repeat of the same search.
  EXPECT_EQ(aiAskZeroAsO(QStringLiteral("B0x c0rp 10x")), std::optional(QStringLiteral("Box corp 10x")));
  EXPECT_EQ(aiAskZeroAsO(QStringLiteral("Bill 2024")), std::nullopt);
  EXPECT_EQ(aiAskZeroAsO(QStringLiteral("_0a")), std::nullopt);
  EXPECT_EQ(aiAskWash(QStringLiteral("  Kesar–Traders (Pune)!! ")), QStringLiteral("kesar traders pune"));
  EXPECT_EQ(aiAskNothingCloseNotice(QStringLiteral("customer"), QStringLiteral("  Vardo ")),
            QStringLiteral("No customer called \"Vardo\" in these books. Search or pick one below."));
}

TEST(AiAskNames, FullNameMentionsKeepTheLongest) {
  const QList<FinalHomeSearchRow> rows{
      row("C1", "ledger", "1", QStringLiteral("Bharat Hardware"), true),
      row("C1", "ledger", "2", QStringLiteral("Bharat Hardware Pune"), true),
      row("C1", "ledger", "3", QStringLiteral("KESAR traders"), true, std::nullopt, {QStringLiteral("Kesar Traders"), QStringLiteral("KT")}),
      row("C1", "ledger", "4", QStringLiteral("Nowhere"), true)};
  // "Bharat Hardware" is dropped because it lies inside the longer name. The label "KESAR traders"
  // and its alias wash alike, so the first spelling is kept once; "KT" washes differently and is
  // listed on its own.
  EXPECT_EQ(aiAskFullNameMentions(QStringLiteral("bharat hardware pune vs kesar-traders, KT"), rows),
            (QStringList{"Bharat Hardware Pune", "KESAR traders", "KT"}));
  EXPECT_EQ(aiAskFullNameMentions(QString(), rows), QStringList());
  const auto scored = aiAskScoreName(QStringLiteral("Zzqx"), rows.first());
  EXPECT_EQ(scored.score, 0.0);
  EXPECT_EQ(scored.reason, QStringLiteral("not close"));
  // With no rows at all the decision still asks for a choice.
  EXPECT_TRUE(decideAiAskName(QStringLiteral("Kesar"), {}, false).needsChoice);
}

}  // namespace names_test
