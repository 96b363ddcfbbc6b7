// The read-only database: the SQLite-to-PostgreSQL rewrite, the refusals and what a read sends and gives back.
#include "kits/report/onb_remote_db.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace onb_remote_db_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// Each case fills one of its two last fields and leaves the other null. A set sent text means the
// rewrite must return exactly that; a null one means the rewrite must throw, and refused is then
// the word its message has to quote.
struct RewriteCase {
  const char* what;
  const char* sql;
  const char* sent;     // the rewritten text, when it is sent
  const char* refused;  // else the built-in named by the refusal, as written
};

// Many entries are near misses that pin where a rule stops: LIMIT -1 is dropped but LIMIT -10
// stays, and instr( is refused but myinstr( is not. The expected text keeps leftover spacing:
// dropping LIMIT -1 from "t LIMIT -1 OFFSET 20" leaves the space on both sides of it, hence the
// two spaces before OFFSET.
const RewriteCase kCases[] = {
    {"a character code", "SELECT CHAR(10)", "SELECT CHR(10)", nullptr},
    {"spaces inside the call", "select char( 9 ) x", "select CHR(9) x", nullptr},
    {"no word start before CHAR", "CAST(a AS VARCHAR(20))", "CAST(a AS VARCHAR(20))", nullptr},
    {"a cast to CHAR(20)", "CAST(a AS CHAR(20))", "CAST(a AS CHR(20))", nullptr},
    {"two arguments are no character code", "SELECT CHAR(1, 2)", "SELECT CHAR(1, 2)", nullptr},
    {"an unlimited limit", "SELECT a FROM t LIMIT -1 OFFSET 20", "SELECT a FROM t  OFFSET 20", nullptr},
    {"LIMIT -10 is a limit", "SELECT a FROM t LIMIT -10", "SELECT a FROM t LIMIT -10", nullptr},
    {"a real cast", "SELECT CAST(a AS REAL) FROM t", "SELECT CAST(a AS DOUBLE PRECISION) FROM t", nullptr},
    {"an alias starting like REAL", "SELECT a AS real_total", "SELECT a AS real_total", nullptr},
    {"a line comment", "SELECT 1 -- a note\nFROM t", "SELECT 1 \nFROM t", nullptr},
    {"instr inside a comment", "SELECT 1 -- instr(a, 'b')\n", "SELECT 1 \n", nullptr},
    {"hyphens inside a literal", "SELECT * FROM v WHERE note = 'a--b' AND company_guid = ?",
     "SELECT * FROM v WHERE note = 'a--b' AND company_guid = ?", nullptr},
    {"a quoted name holds hyphens", "SELECT \"a--b\" FROM t -- gone", "SELECT \"a--b\" FROM t ", nullptr},
    {"a doubled quote stays in its literal", "SELECT 'it''s -- CHAR(9)' AS x", "SELECT 'it''s -- CHAR(9)' AS x", nullptr},
    {"rewrites leave literals alone", "SELECT 'LIMIT -1 AS REAL CHAR(9)'", "SELECT 'LIMIT -1 AS REAL CHAR(9)'", nullptr},
    {"a literal naming a refused built-in", "SELECT 'instr(' AS x", "SELECT 'instr(' AS x", nullptr},
    {"GLOB with a quoted pattern", "SELECT * FROM t WHERE name GLOB 'A*'", nullptr, "GLOB"},
    {"julianday called", "SELECT julianday('now')", nullptr, "julianday"},
    {"printf with a space before the call", "SELECT printf ('%d', 1)", nullptr, "printf"},
    {"InStr in mixed case", "SELECT InStr(a, 'b') FROM t", nullptr, "InStr"},
    {"a word ending like a built-in", "SELECT myinstr(a) FROM t", "SELECT myinstr(a) FROM t", nullptr},
    {"a built-in word used as a name", "SELECT glob FROM t", "SELECT glob FROM t", nullptr},
    {"a comment between the word and its call", "SELECT glob -- note\n ('a', b)", nullptr, "glob"},
};

TEST(RemoteSqlRewriteCases, EachRewriteAndRefusal) {
  for (const RewriteCase& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.sent) {
      EXPECT_EQ(onbToPostgres(QString::fromUtf8(c.sql)), QString::fromUtf8(c.sent));
      // A case with a sent text ends here, so the code below runs for refusals alone and may read
      // refused without a null check.
      continue;
    }
    try {
      // The result is dropped because the call must throw. An exception of another type is not
      // caught here and fails the whole test, so the kind of error is checked as well as its
      // words.
      onbToPostgres(QString::fromUtf8(c.sql));
      ADD_FAILURE() << "not refused";
    } catch (const UnsupportedOperationError& e) {
      // The message quotes the built-in with the query's own casing, so "InStr(a, 'b')" must be
      // named InStr and not instr.
      EXPECT_EQ(e.userMessage(),
                u"This query uses the SQLite built-in \""_s + QString::fromUtf8(c.refused) +
                    u"\", which Velmora does not have. The bill-reference due-date resolution has not been ported "
                    "to PostgreSQL yet; the ledger view is unaffected."_s);
    }
  }
}

// A route that records its calls and answers with a fixed reply.
struct Recorder {
  // The route keeps a pointer to this recorder, so the recorder must outlive the database it is
  // handed to. That is why the tests declare it first. Reply is read at call time, so a test can
  // change it between two reads on one database.
  std::vector<std::pair<QString, Json>> calls;
  Json reply = Json::object();
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      calls.emplace_back(name, params);
      Json answer = reply;  // a copy: the reply stays for the next call
      co_return answer;
    });
  }
};

TEST(RemoteDbRead, SendsTheRewrittenStatementWithItsValuesAndNormalisesRows) {
  Recorder r;
  // The reply mixes good and odd parts on purpose: a column name that is a number, a row that is a
  // bare 5, booleans, and a field that the result has no place for.
  r.reply = Json::parse(R"({"columns": ["a", 2], "rows": [{"a": true, "b": false, "c": "x"}, 5, {"1": 2.5}], "extra": 1})");
  OnbRemoteDb db(u"C1"_s, r.route(), r.route());
  const OnbQueryResult got = run(db.rawQueryWithSchema(u"SELECT CAST(a AS REAL) FROM t WHERE k = ? AND n > ?"_s,
                                                       Json::array({"x", 3})));
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].first, u"runReadQuery"_s);
  // Comparing the dumped text pins the order of the keys too: companyGuid, sql, args. It also
  // shows that the question marks travel as they are, with the values beside the statement and not
  // written into it.
  EXPECT_EQ(r.calls[0].second.dump(),
            R"({"companyGuid":"C1","sql":"SELECT CAST(a AS DOUBLE PRECISION) FROM t WHERE k = ? AND n > ?","args":["x",3]})");
  EXPECT_EQ(got.columns, (QStringList{u"a"_s, u"2"_s}));
  ASSERT_EQ(got.rows.size(), 2u) << "an element that is not a map is left out";
  // rawQueryWithSchema turns true and false into 1 and 0, the form SQLite callers expect. Other
  // values, such as "x" and 2.5, pass through.
  EXPECT_EQ(got.rows[0].dump(), R"({"a":1,"b":0,"c":"x"})");
  EXPECT_EQ(got.rows[1].dump(), R"({"1":2.5})");

  r.reply = Json::parse(R"({"rows": [{"a": true, "b": false}, 5]})");
  // rawRows skips that conversion, so the same true and false come back as booleans. It still
  // drops the 5.
  const std::vector<Json> asSent = run(db.rawRows(u"SELECT a, b FROM t"_s, Json::array()));
  ASSERT_EQ(asSent.size(), 1u);
  EXPECT_EQ(asSent[0].dump(), R"({"a":true,"b":false})") << "the rows as sent, maps only";

  // Wrong shapes are read as nothing: columns as text and rows as a map give an empty result and
  // no exception.
  r.reply = Json::parse(R"({"columns": "no", "rows": {"a": 1}})");
  const std::vector<Json> rows = run(db.rawQuery(u"SELECT 1"_s));
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(r.calls.back().second["args"], Json::array()) << "no values go as an empty list";
}

TEST(RemoteDbRead, ARefusedStatementFailsTheReadBeforeAnythingIsSent) {
  Recorder r;
  OnbRemoteDb db(u"C1"_s, r.route(), r.route());
  EXPECT_THROW(run(db.rawQuery(u"SELECT julianday(d) FROM t"_s)), UnsupportedOperationError);
  // An empty call list proves that the rewrite runs before the route is asked.
  EXPECT_TRUE(r.calls.empty());
}

TEST(RemoteDbRead, WritesBatchesAndTransactionsRaiseAtTheCallNamingTheOperation) {
  Recorder r;
  OnbRemoteDb db(u"C1"_s, r.route(), r.route());
  // Builds the expected sentence around the operation's name, so "insert" must appear as
  // Symbol("insert"). The texts in the list below are therefore both the trace labels and part of
  // the expectation.
  const auto sentence = [](const char* op) {
    return u"OnbRemoteDb is read-only; Symbol(\""_s + QString::fromLatin1(op) + u"\") is not available over the API."_s;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"insert", [&] { db.insert(u"ledgers"_s, Json{{"name", "x"}}); }},
      {"update", [&] { db.update(u"ledgers"_s, Json{{"name", "x"}}); }},
      {"delete", [&] { db.deleteRows(u"ledgers"_s); }},
      {"batch", [&] { db.batch(); }},
      {"transaction", [&] { db.transaction(); }},
      {"close", [&] { db.close(); }},
      // The task is never made: the refusal comes at the call.
      {"execute", [&] { (void)db.execute(u"UPDATE ledgers SET name = 'x'"_s); }},
  };
  for (const auto& [op, call] : ops) {
    SCOPED_TRACE(op);
    try {
      call();
      ADD_FAILURE() << "not refused";
    } catch (const UnsupportedOperationError& e) {
      EXPECT_EQ(e.userMessage(), sentence(op));
    }
  }
  // What a handle sends on open completes quietly.
  for (const QString& quiet : {u""_s, u"  \n"_s, u"PRAGMA journal_mode = WAL"_s, u"pragma foreign_keys=ON"_s})
    EXPECT_NO_THROW(run(db.execute(quiet))) << quiet.toStdString();
  // Checked after both groups, so neither the refused operations nor the quiet statements may have
  // reached the route.
  EXPECT_TRUE(r.calls.empty());
}

TEST(RemoteDbRead, FinalAnswerPassesTheCallAndItsReplyUnchanged) {
  Recorder r;
  Recorder slow;
  r.reply = Json{{"stock_item_count", 4}};
  // The two routes have separate recorders, so the test can tell which one a call took. Both ways
  // of asking must land on the first, and the last check shows the second stayed unused.
  OnbRemoteDb db(u"C1"_s, r.route(), slow.route());
  const Json args{{"companyGuid", "C1"}, {"x", Json::array({1, 2})}};
  EXPECT_EQ(run(db.finalAnswer(u"getFinalStockItemPresence"_s, args)), r.reply);
  EXPECT_EQ(run(db.finalAnswerRoute()->call(u"getPostingBooksEnd"_s, args)), r.reply);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[1].first, u"getPostingBooksEnd"_s);
  // The arguments arrive as given, with no company or other field added by the database.
  EXPECT_EQ(r.calls[1].second, args);
  EXPECT_TRUE(slow.calls.empty());
}

}  // namespace onb_remote_db_test
