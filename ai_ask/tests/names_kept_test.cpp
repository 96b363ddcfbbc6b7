// Names ranked, decided and found in full with a names cache against the same without one and against a
// plain reading of the rules (every row's identity built as text, every name washed on every call), over
// random lists of rows and random names and questions, including lists changed between calls.
#include "ai_ask/ai_ask_names.h"
#include "entity_search/clear_winner.h"
#include "entity_search/rank_entity_search.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>
#include <thread>

namespace names_kept_test {

using namespace ai_ask;

// Words that make names share first words, sit inside each other and wash alike ("M/s", "&", case, marks).
const QStringList kWords = {"Vardo",  "vardo", "Lumen", "Bharat", "Hardware", "Pune",  "Traders", "&",      "M/s",
                            "Sons",   "Kesar", "KT",    "Oak",    "0ak",      "Pvt.",  "Ltd",     "Shree",  "Shri",
                            "Ganesh", "12",    "9W",    "LED",    "ગુજરાત",    "Ärzte", "Müller",  "Agency", "Agencies"};

QString randomName(QRandomGenerator& rng) {
  QStringList parts;
  const int n = 1 + rng.bounded(4);
  for (int i = 0; i < n; ++i) parts << kWords[rng.bounded(int(kWords.size()))];
  const char* joins[] = {" ", " ", "  ", "-", ", ", "."};
  QString out = parts.join(QString::fromLatin1(joins[rng.bounded(int(std::size(joins)))]));
  if (rng.bounded(8) == 0) out = u' ' + out + u' ';
  return out;
}

// Rows of a few companies and kinds; some with blank ids or labels, some of the same identity twice with
// another label, and two whose ids differ but whose fields joined with the unit separator read the same.
QList<FinalHomeSearchRow> randomRows(QRandomGenerator& rng, int count) {
  QList<FinalHomeSearchRow> rows;
  for (int i = 0; i < count; ++i) {
    FinalHomeSearchRow r;
    r.companyGuid = rng.bounded(6) == 0 ? QStringLiteral("C2") : QStringLiteral("C1");
    r.kind = rng.bounded(4) == 0 ? QStringLiteral("item") : QStringLiteral("ledger");
    r.entityGuid = QStringLiteral("g%1").arg(rng.bounded(count));  // repeats make duplicate identities
    r.label = randomName(rng);
    for (int a = rng.bounded(3); a > 0; --a) r.aliases << randomName(rng);
    const int blanks = rng.bounded(20);
    if (blanks == 0) r.entityGuid = QStringLiteral("  ");
    if (blanks == 1) r.label = QStringLiteral(" \t");
    if (blanks == 2) r.label.clear();
    r.isCustomer = rng.bounded(2) == 0;
    rows << r;
  }
  rows << FinalHomeSearchRow{QStringLiteral("C1\x1f") + QStringLiteral("ledger"),
                             QStringLiteral("x"),
                             QStringLiteral("g0"),
                             QStringLiteral("Separator One"),
                             {},
                             std::nullopt,
                             true};
  rows << FinalHomeSearchRow{QStringLiteral("C1"),
                             QStringLiteral("ledger\x1fx"),
                             QStringLiteral("g0"),
                             QStringLiteral("Separator Two"),
                             {},
                             std::nullopt,
                             true};
  return rows;
}

// A name the model might give: a recorded one, changed a little, or made up.
QString randomQuery(QRandomGenerator& rng, const QList<FinalHomeSearchRow>& rows) {
  const FinalHomeSearchRow& r = rows[rng.bounded(int(rows.size()))];
  QString q = r.aliases.isEmpty() || rng.bounded(2) ? r.label : r.aliases[rng.bounded(int(r.aliases.size()))];
  switch (rng.bounded(5)) {
    case 0:
      return q.toLower();
    case 1:
      if (q.size() > 3) q.remove(rng.bounded(int(q.size())), 1);
      return q;
    case 2:
      return randomName(rng);
    case 3:
      return q.section(u' ', 0, 0);
    default:
      return q;
  }
}

// A typed question holding none, one or several recorded names among other words.
QString randomQuestion(QRandomGenerator& rng, const QList<FinalHomeSearchRow>& rows) {
  const char* fillers[] = {"sales of", "vs", "and", "how much does", "owe", "ki bikri", "?", "last month", ","};
  QStringList parts;
  const int n = rng.bounded(6);
  for (int i = 0; i < n; ++i)
    parts << (rng.bounded(2) ? rows[rng.bounded(int(rows.size()))].label
                             : QString::fromLatin1(fillers[rng.bounded(int(std::size(fillers)))]));
  return parts.join(u' ');
}

// The rules read plainly.
QString identity(const FinalHomeSearchRow& r) { return r.companyGuid + u'\x1f' + r.kind + u'\x1f' + r.entityGuid; }

struct Plain {
  QList<FinalHomeSearchRow> rows;  // the rows that count
  std::vector<entity_search::EntitySearchMatch<qsizetype>> ranked;
};

Plain plainRank(const QString& name, const QList<FinalHomeSearchRow>& rows) {
  Plain p;
  std::vector<entity_search::EntitySearchCandidate<qsizetype>> candidates;
  QSet<QString> seen;
  for (const FinalHomeSearchRow& r : rows) {
    if (r.entityGuid.trimmed().isEmpty() || r.label.trimmed().isEmpty() || seen.contains(identity(r))) continue;
    seen.insert(identity(r));
    candidates.push_back({p.rows.size(), r.label, r.aliases});
    p.rows << r;
  }
  p.ranked = entity_search::rankEntitySearch(name, candidates);
  return p;
}

QStringList plainMentions(const QString& question, const QList<FinalHomeSearchRow>& rows) {
  const QString padded = u' ' + aiAskWash(question) + u' ';
  QStringList washed, recorded;
  for (const FinalHomeSearchRow& r : rows) {
    QStringList names{r.label};
    names << r.aliases;
    for (const QString& n : names) {
      const QString w = aiAskWash(n);
      if (w.isEmpty() || washed.contains(w) || !padded.contains(u' ' + w + u' ')) continue;
      washed << w;
      recorded << n;
    }
  }
  QStringList out;
  for (qsizetype i = 0; i < washed.size(); ++i) {
    bool inside = false;
    for (qsizetype j = 0; j < washed.size(); ++j)
      if (j != i && (u' ' + washed[j] + u' ').contains(u' ' + washed[i] + u' ')) inside = true;
    if (!inside) out << recorded[i];
  }
  return out;
}

bool sameRow(const FinalHomeSearchRow& a, const FinalHomeSearchRow& b) {
  return a.companyGuid == b.companyGuid && a.kind == b.kind && a.entityGuid == b.entityGuid && a.label == b.label &&
         a.aliases == b.aliases;
}

// Every answer for this name and question over these rows: with the cache, without it and read plainly.
void expectSame(const QString& name, const QString& question, const QList<FinalHomeSearchRow>& rows,
                AiAskNameCache& cache) {
  SCOPED_TRACE(("name " + name + " | question " + question).toStdString());
  const Plain plain = plainRank(name, rows);
  const QList<AiAskNameScore> kept = aiAskRankNames(name, rows, &cache);
  const QList<AiAskNameScore> fresh = aiAskRankNames(name, rows);
  ASSERT_EQ(kept.size(), qsizetype(plain.ranked.size()));
  ASSERT_EQ(fresh.size(), kept.size());
  for (qsizetype i = 0; i < kept.size(); ++i) {
    EXPECT_TRUE(sameRow(kept[i].row, plain.rows[plain.ranked[std::size_t(i)].value])) << i;
    EXPECT_EQ(kept[i].score, plain.ranked[std::size_t(i)].score) << i;
    EXPECT_TRUE(sameRow(kept[i].row, fresh[i].row)) << i;
    EXPECT_EQ(kept[i].reason, fresh[i].reason) << i;
  }
  for (const bool more : {false, true}) {
    const AiAskNameDecision d = decideAiAskName(name, rows, more, &cache);
    const bool clear = !more && entity_search::hasClearEntitySearchWinner(plain.ranked, name, true);
    EXPECT_EQ(d.best.has_value(), clear);
    EXPECT_EQ(d.needsChoice, !clear);
    if (d.best) EXPECT_TRUE(sameRow(d.best->row, plain.rows[plain.ranked.front().value]));
    EXPECT_EQ(d.scores.size(), kept.size());
  }
  const QStringList mentions = plainMentions(question, rows);
  EXPECT_EQ(aiAskFullNameMentions(question, rows, &cache), mentions);
  EXPECT_EQ(aiAskFullNameMentions(question, rows), mentions);
}

TEST(AiAskNamesKept, SameAnswersAsWithoutTheCacheOnRandomRows) {
  QRandomGenerator rng(109);
  int clear = 0, mentioned = 0;
  for (int list = 0; list < 12; ++list) {
    QList<FinalHomeSearchRow> rows = randomRows(rng, 80 + rng.bounded(200));
    AiAskNameCache cache;
    for (int i = 0; i < 25; ++i) {
      const QString name = randomQuery(rng, rows), question = randomQuestion(rng, rows);
      expectSame(name, question, rows, cache);
      if (decideAiAskName(name, rows, false, &cache).best) ++clear;
      if (!aiAskFullNameMentions(question, rows, &cache).isEmpty()) ++mentioned;
      if (HasFatalFailure()) return;
    }
    // The second separator row is the first one's identity again.
    expectSame(QStringLiteral("Separator Two"), QStringLiteral("separator two"), rows, cache);
    EXPECT_EQ(cache.keptLists(), 1);
    EXPECT_GT(cache.keptBytes(), 0);
    // Changed in place, appended to and cut: each a new list, never answered from the old one's index.
    rows[3].label = rows[7].label + QStringLiteral(" Traders");
    expectSame(rows[3].label, rows[3].label, rows, cache);
    rows << FinalHomeSearchRow{QStringLiteral("C1"),
                               QStringLiteral("ledger"),
                               QStringLiteral("new"),
                               QStringLiteral("Brand New Name"),
                               {},
                               std::nullopt,
                               true};
    expectSame(QStringLiteral("Brand New Name"), QStringLiteral("sales of brand new name"), rows, cache);
    rows.removeLast();
    rows.removeFirst();
    expectSame(rows[0].label, QStringLiteral("sales of ") + rows[0].label, rows, cache);
    EXPECT_EQ(cache.keptLists(), 2);
  }
  // The random cases reach both outcomes.
  EXPECT_GT(clear, 10);
  EXPECT_GT(mentioned, 10);
}

TEST(AiAskNamesKept, ShortListsAndThreadsShareOneCache) {
  QRandomGenerator rng(57);
  const QList<FinalHomeSearchRow> small = randomRows(rng, 20), large = randomRows(rng, 300);
  AiAskNameCache cache;
  expectSame(small[0].label, small[1].label, small, cache);
  EXPECT_EQ(cache.keptLists(), 0);  // a short list is counted and washed each time

  std::vector<QString> names, questions;
  for (int i = 0; i < 40; ++i) {
    names.push_back(randomQuery(rng, large));
    questions.push_back(randomQuestion(rng, large));
  }
  std::vector<QList<AiAskNameScore>> ranked(names.size());
  std::vector<QStringList> mentions(names.size());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t i = std::size_t(t); i < names.size(); i += 4) {
        ranked[i] = aiAskRankNames(names[i], large, &cache);
        mentions[i] = aiAskFullNameMentions(questions[i], large, &cache);
      }
    });
  for (auto& th : threads) th.join();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Plain plain = plainRank(names[i], large);
    ASSERT_EQ(ranked[i].size(), qsizetype(plain.ranked.size())) << i;
    for (qsizetype k = 0; k < ranked[i].size(); ++k)
      EXPECT_EQ(ranked[i][k].row.entityGuid, plain.rows[plain.ranked[std::size_t(k)].value].entityGuid);
    EXPECT_EQ(mentions[i], plainMentions(questions[i], large)) << i;
  }
  EXPECT_EQ(cache.keptLists(), 1);
}

}  // namespace names_kept_test
