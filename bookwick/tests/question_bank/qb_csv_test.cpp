// The question CSV against a golden file, its formula-safe text cells, and writing it off the main thread.
#include "kits/qb/qb_widgets.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qb_csv_test {

// Six keys but five columns, as voucher_guid is an identity key and is left out. "party.city"
// reaches into a nested map.
const QStringList kKeys = {u"ledger"_s, u"voucher_guid"_s, u"amount"_s, u"note"_s, u"party.city"_s, u"tags"_s};

// The rows cover embedded quotes and commas, text that begins like a formula, a negative number
// beside a negative text, a null inside a map, and a last row with nearly every key absent.
Json rows() {
  return Json::parse(R"json([
    {"ledger": "Sharma \"Big\" Traders", "voucher_guid": "v-1", "amount": -1234.5, "note": "Paid, in part",
     "party": {"city": "Pune"}, "tags": ["retail", "west"]},
    {"ledger": "=SUM(A1:A9)", "voucher_guid": "v-2", "amount": 1000, "note": "+91 98200 00000",
     "party": {}, "tags": []},
    {"ledger": "@Cash", "amount": "-5", "note": "\tTabbed\r", "party": {"city": null},
     "tags": [{"name": "a", "tag_id": 7}]},
    {"ledger": "Plain Ledger"}
  ])json");
}

// An unreadable file gives empty bytes, which the test's ASSERT turns into a stop before any
// comparison.
QByteArray golden() {
  QFile f(QStringLiteral(VELMORA_QUESTION_BANK_TEST_DIR "/data/qb_export.csv"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

TEST(QbCsv, MatchesTheGoldenFile) {
  const QByteArray want = golden();
  ASSERT_FALSE(want.isEmpty());
  const QByteArray got = QbFields::csv(kKeys, rows()).toUtf8();
  EXPECT_EQ(got, want) << got.toStdString();
  // What the golden file stands for, so a changed golden file cannot hide it.
  EXPECT_FALSE(got.startsWith("\xEF\xBB\xBF"));
  EXPECT_FALSE(got.endsWith("\r\n"));
  // Line ends stand between lines and not after the last, so a header and four rows give four. The
  // lone "\r" in the third row's note is followed by its closing quote and adds none.
  EXPECT_EQ(got.count("\r\n"), 4);
  EXPECT_FALSE(got.contains("guid"));
  EXPECT_TRUE(got.contains(R"("Sharma ""Big"" Traders")"));
  EXPECT_TRUE(got.contains(R"(,"-1234.5",)"));
  EXPECT_TRUE(got.endsWith(R"("Plain Ledger","—","—","—","—")"));
}

TEST(QbCsv, CsvNeutralisesFormulaCells) {
  // Exports one column and cuts after the first line end, which closes the header. Line breaks
  // inside the cell come later and so survive the cut.
  const auto cell = [](const Json& value) {
    const QString csv = QbFields::csv({u"x"_s}, Json::array({Json{{"x", value}}}));
    return csv.mid(csv.indexOf(u"\r\n"_s) + 2);
  };
  // A text a spreadsheet would run starts with an apostrophe; the quoting stays.
  const std::pair<Json, QString> cases[] = {
      {Json("=SUM(A1:A9)"), u"\"'=SUM(A1:A9)\""_s},
      {Json("=HYPERLINK(\"http://x\")"), u"\"'=HYPERLINK(\"\"http://x\"\")\""_s},
      {Json("+1"), u"\"'+1\""_s},
      {Json("-1"), u"\"'-1\""_s},
      {Json("@x"), u"\"'@x\""_s},
      {Json("\tx"), u"\"'\tx\""_s},
      {Json("\rx"), u"\"'\rx\""_s},
      {Json::array({-1, 2}), u"\"'-1; 2\""_s},
      // Numbers keep their plain form; other texts are untouched.
      {Json(-1234.5), u"\"-1234.5\""_s},
      {Json(-7), u"\"-7\""_s},
      {Json("a=b"), u"\"a=b\""_s},
      // Leading spaces, tabs and line breaks are skipped by spreadsheets: what follows them counts.
      {Json(" =x"), u"\"' =x\""_s},
      {Json("   +1"), u"\"'   +1\""_s},
      {Json(" -2"), u"\"' -2\""_s},
      {Json(" @x"), u"\"' @x\""_s},
      {Json("\t=x"), u"\"'\t=x\""_s},
      {Json("\n=1+1"), u"\"'\n=1+1\""_s},
      {Json("\r\n@x"), u"\"'\r\n@x\""_s},
      {Json(" \n -x"), u"\"' \n -x\""_s},
      {Json(" x=1"), u"\" x=1\""_s},
      {Json("\nx"), u"\"\nx\""_s},
      {Json("   "), u"\"   \""_s},
      {Json(""), u"\"\""_s},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(cell(value), want) << value.dump();
  // The header is text too.
  EXPECT_EQ(QbFields::csv({u"=cmd"_s}, Json::array()), u"\"'=cmd\""_s);
}

TEST(QbCsv, NoRowsGiveTheHeaderAloneAndHiddenKeysNoColumn) {
  EXPECT_EQ(QbFields::csv({u"net_value"_s, u"party_id"_s, u"bills"_s}, Json::array()), u"\"net value\",\"bills\""_s);
  // With its only key hidden, the header and all four rows are empty, yet the rows keep their line
  // ends.
  EXPECT_EQ(QbFields::csv({u"id"_s}, rows()), u"\r\n\r\n\r\n\r\n"_s);
  EXPECT_EQ(QbFields::csv({u"a"_s}, Json("not rows")), u"\"a\""_s);
  // An element that is not a map still takes a row, filled with the dash, so the row count matches
  // the input.
  EXPECT_EQ(QbFields::csv({u"a"_s}, std::vector<Json>{Json{{"a", 1}}, Json("not a map")}), u"\"a\"\r\n\"1\"\r\n\"—\""_s);
}

TEST(QbCsv, WorkerThreadsWriteTheSameText) {
  const Json many = [] {
    Json out = Json::array();
    const Json base = rows();
    for (int i = 0; i < 500; ++i) out.push_back(base[i % base.size()]);
    return out;
  }();
  const QString onMain = QbFields::csv(kKeys, many);
  QList<QFuture<QString>> futures;
  // The tasks share many by reference without a lock, as they only read it. The loop below waits
  // for each result, so many outlives them.
  for (int i = 0; i < 4; ++i) futures << QtConcurrent::run([&many] { return QbFields::csv(kKeys, many); });
  for (auto& f : futures) EXPECT_EQ(f.result(), onMain);
}

}  // namespace qb_csv_test
