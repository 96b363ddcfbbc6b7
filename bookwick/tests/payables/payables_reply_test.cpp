// The position call's checks, each from a reply mutated away from a sound one, and the band words.
#include "final/payables/payables_api.h"
#include "final/payables/payables_bands.h"
#include "final/payables/payables_readers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace payables_reply_test {

namespace pa = payables_api;
namespace pb = payables_bands;
using namespace Qt::Literals::StringLiterals;

// The request that replies are checked against unless a test passes its own. It sets no ledger,
// band, method, clock or ageing edges, so a scope echo that names one of these was not asked for.
// The view is left unset too, and request() sends it as "summary".
pa::PayablesRequest asked() {
  pa::PayablesRequest r;
  r.asOn = u"20240331"_s;
  r.companyGuid = u"co-1"_s;
  return r;
}

// Holds just the two ids that the identity checks read. row("") therefore gives a row with its
// ledger present but empty, which a checked list refuses.
Json row(const char* ledger) { return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}}; }

// Builds a new reply on each call, so a mutation in one case cannot reach the next. The totals mix
// a number (1200.5) with a number as text ("30"), so passing shows that both forms count as
// amounts. The scope carries no ageing_edges key at all; tests that need one add it.
Json sound() {
  return Json{{"question_id", "payables.position"},
              {"scope", {{"company_guid", "co-1"}, {"as_on", "20240331"}, {"ledger_guid", nullptr}, {"view", "summary"},
                         {"band", nullptr}, {"method", nullptr}, {"clock", nullptr}}},
              {"state", "available"},
              {"owed_rows", Json::array({row("s1")})},
              {"debit_rows", Json::array({row("s2")})},
              {"position", {{"export_rows", Json::array({row("s1")})},
                            {"totals", {{"total_owed", 1200.5}, {"supplier_overpaid_total", "30"},
                                        {"supplier_overpaid_rows", Json::array({row("s2")})}}}}},
              {"ageing", {{"export_rows", Json::array({row("s1")})}, {"band_suppliers", Json::array()}}}};
}

// The sentence a reply fails with; "" when it passes.
QString failure(const Json& reply, const pa::PayablesRequest& r = asked()) {
  // Turns the outcome of check() into one comparable text. A shape error becomes the fixed word
  // "shape", so those cases pin the kind of error and not its wording, while a FormatError is
  // compared by the sentence the user would read. An exception of another type is not caught here.
  try {
    pa::check(reply, r);
    return {};
  } catch (const pa::PayablesShapeError&) {
    return u"shape"_s;
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

TEST(PayablesReplyChecks, MutatedRepliesFailWithTheirSentence) {
  // The unmutated reply has to pass first. Otherwise a case below could fail with its expected
  // sentence for a reason that has nothing to do with its mutation.
  ASSERT_EQ(failure(sound()), QString());
  const QString selection = u"Payables reply does not match the selection."_s;
  // mutate edits a sound reply in place, and sentence is what failure() must then return. An empty
  // sentence means that the mutated reply must still pass.
  struct Case {
    const char* what;
    std::function<void(Json&)> mutate;
    QString sentence;
  };
  // Several cases come in pairs that mark a boundary. With no edges asked, an echo of null passes
  // but an empty list is refused; a missing ledger_guid is refused but the number 0 passes as an
  // id; " 12.50 " with padding is an amount but "", "NaN" and "inf" are not. When adding a rule,
  // add both its refused and its accepted neighbour.
  const Case cases[] = {
      {"other question", [](Json& j) { j["question_id"] = "payables.other"; }, selection},
      {"scope no map", [](Json& j) { j["scope"] = "co-1"; }, selection},
      {"other date", [](Json& j) { j["scope"]["as_on"] = "20240330"; }, selection},
      {"a ledger not asked", [](Json& j) { j["scope"]["ledger_guid"] = "s1"; }, selection},
      {"a clock not asked", [](Json& j) { j["scope"]["clock"] = "bill_date"; }, selection},
      {"edges not asked as []", [](Json& j) { j["scope"]["ageing_edges"] = Json::array(); }, selection},
      {"edges null", [](Json& j) { j["scope"]["ageing_edges"] = nullptr; }, QString()},
      {"no state", [](Json& j) { j.erase("state"); }, u"Missing payables availability."_s},
      {"unknown state", [](Json& j) { j["state"] = "ready"; }, u"Missing payables availability."_s},
      {"row of another company", [](Json& j) { j["ageing"]["export_rows"][0]["company_guid"] = "co-2"; }, u"Payables row identity changed."_s},
      {"row without ledger", [](Json& j) { j["position"]["export_rows"][0].erase("ledger_guid"); }, u"Payables row identity changed."_s},
      {"ledger 0 is a ledger", [](Json& j) { j["position"]["export_rows"][0]["ledger_guid"] = 0; }, QString()},
      {"band rows without a band asked", [](Json& j) { j["ageing"]["band_suppliers"].push_back(row("s1")); }, u"Band supplier scope changed."_s},
      {"partial without ageing", [](Json& j) { j["state"] = "partial"; j.erase("ageing"); }, u"Incomplete payables answer."_s},
      {"totals no map", [](Json& j) { j["position"]["totals"] = Json::array(); }, u"Missing balance totals."_s},
      {"owed padded text", [](Json& j) { j["position"]["totals"]["total_owed"] = " 12.50 "; }, QString()},
      {"owed NaN", [](Json& j) { j["position"]["totals"]["total_owed"] = "NaN"; }, u"Missing balance amount."_s},
      {"owed inf", [](Json& j) { j["position"]["totals"]["total_owed"] = "inf"; }, u"Missing balance amount."_s},
      {"owed empty", [](Json& j) { j["position"]["totals"]["total_owed"] = ""; }, u"Missing balance amount."_s},
      {"overpaid missing", [](Json& j) { j["position"]["totals"].erase("supplier_overpaid_total"); }, u"Missing balance amount."_s},
      {"owed row of another company", [](Json& j) { j["owed_rows"][0]["company_guid"] = "co-2"; }, u"Debit balance identity changed."_s},
      {"overpaid row without ledger", [](Json& j) { j["position"]["totals"]["supplier_overpaid_rows"][0]["ledger_guid"] = ""; },
       u"Debit balance identity changed."_s},
      {"summary ignores entries", [](Json& j) { j["entries"] = {{"export_rows", Json::array({row("")})}}; }, QString()},
      {"row list given as a map", [](Json& j) { j["owed_rows"] = Json::object(); }, u"shape"_s},
  };
  for (const Case& c : cases) {
    // The copy is made inside the loop so that mutations do not pile up. EXPECT lets the remaining
    // cases run after a failure, and the case's what text tells which one failed.
    Json reply = sound();
    c.mutate(reply);
    EXPECT_EQ(failure(reply), c.sentence) << c.what;
  }
}

TEST(PayablesReplyChecks, ZeroStateEdgesSupplierAndBand) {
  // Holds only the question, the state and a matching scope. The next steps change nothing but the
  // state, so the refusal as "partial" comes from the missing sections alone.
  Json zero{{"question_id", "payables.position"}, {"state", "zero"}, {"scope", sound()["scope"]}};
  EXPECT_EQ(failure(zero), QString()) << "zero needs no sections";
  zero["state"] = "partial";
  EXPECT_EQ(failure(zero), u"Incomplete payables answer."_s);

  pa::PayablesRequest withEdges = asked();
  withEdges.ageingEdges = std::vector<std::int64_t>{30, 60, 90, 180};
  // The edges may be echoed either as a list of numbers or as the same numbers joined by commas
  // without spaces.
  for (const Json& sent : {Json::array({30, 60, 90, 180}), Json("30,60,90,180")}) {
    Json r = sound();
    r["scope"]["ageing_edges"] = sent;
    EXPECT_EQ(failure(r, withEdges), QString()) << sent.dump();
  }
  // Once edges are asked for, a null echo is refused, though it passes when none were asked. The
  // text form is compared exactly: "30, 60, 90, 180" fails because of its spaces, even though the
  // numbers agree.
  for (const Json& sent : {Json(nullptr), Json::array(), Json("30, 60, 90, 180")}) {
    Json r = sound();
    r["scope"]["ageing_edges"] = sent;
    EXPECT_EQ(failure(r, withEdges), u"Payables reply does not match the selection."_s) << sent.dump();
  }
  EXPECT_EQ(failure(sound(), withEdges), QString()) << "an absent echo of the edges is not examined";

  // One supplier in one band: every row is his, every band row drills into the band and into himself.
  pa::PayablesRequest one = asked();
  // Naming a ledger and a band tightens the checks: rows must belong to s1, and band rows must
  // carry a drill that repeats both choices.
  one.ledgerGuid = u"s1"_s;
  one.view = u"entries"_s;
  one.band = u"31-60"_s;
  Json r = sound();
  r["scope"]["ledger_guid"] = "s1";
  r["scope"]["view"] = "entries";
  r["scope"]["band"] = "31-60";
  // sound() lists s2 in the debit rows and in the overpaid rows. Both lists are emptied so that
  // only rows of s1 remain in the reply.
  r["debit_rows"] = Json::array();
  r["position"]["totals"]["supplier_overpaid_rows"] = Json::array();
  Json bandRow = row("s1");
  bandRow["drill"] = {{"selected_ageing_band", "31-60"}, {"ledger_guid", "s1"}};
  // In the entries view the band rows are read from the entries section, so that is where this one
  // goes. The section passes without an export_rows list.
  r["entries"] = {{"band_suppliers", Json::array({bandRow})}};
  EXPECT_EQ(failure(r, one), QString());
  Json otherDrill = r;
  // The row's own ledger_guid is still s1 and only the drill points elsewhere, so this shows that
  // the drill target is checked apart from the row's identity.
  otherDrill["entries"]["band_suppliers"][0]["drill"]["ledger_guid"] = "s9";
  EXPECT_EQ(failure(otherDrill, one), u"Band supplier scope changed."_s);
  Json otherBand = r;
  otherBand["entries"]["band_suppliers"][0]["drill"]["selected_ageing_band"] = "0-30";
  EXPECT_EQ(failure(otherBand, one), u"Band supplier scope changed."_s);
  Json otherSupplier = r;
  // The row keeps the right company and a ledger that is not empty. It is refused only because the
  // request named s1; with no ledger asked, s2 passes in sound().
  otherSupplier["ageing"]["export_rows"][0]["ledger_guid"] = "s2";
  EXPECT_EQ(failure(otherSupplier, one), u"Payables row identity changed."_s);
  Json noEntries = r;
  // The section is required because the request's view is "entries". Under the summary view it may
  // be absent, and even a bad row in it is ignored.
  noEntries.erase("entries");
  EXPECT_EQ(failure(noEntries, one), u"Incomplete payables answer."_s);

  // The request leaves out what was not given.
  EXPECT_EQ(pa::request(asked()).dump(), R"({"company_guid":"co-1","as_on":"20240331","view":"summary"})");
  one.method = u"tally_references"_s;
  one.clock = u"due_date"_s;
  // The request is compared as dumped text, so the order of its keys counts as well as their
  // values. company_guid comes before as_on, which is not alphabetical, so Json has to keep the
  // order of insertion.
  EXPECT_EQ(pa::request(one).dump(),
            R"({"company_guid":"co-1","as_on":"20240331","ledger_guid":"s1","view":"entries","band":"31-60","method":"tally_references","clock":"due_date"})");
}

TEST(BandWordCases, WordsBasisCountsNetKeysAndChoices) {
  // The "0-30" label is a decoy: the cases below expect "0–30 days", which shows that a label does
  // not replace the words of a numeric band. The label for "Date not recorded" is used.
  const Json labels{{"Date not recorded", "Undated bills"}, {"0-30", "ignored"}};
  struct Case {
    const char* band;
    bool due;
    const char* words;
    const char* basis;
  };
  // On the due-date clock a lower edge of 0 becomes 1, so "0-15" reads "1–15 days", while "5-15"
  // keeps its 5. "91+" is worded as more than 90, but "120+" keeps its own form. "Not due" and the
  // undated band get no clock phrase. "30a-60" does not parse as a range, so its text is kept,
  // hyphen included, and the clock phrase is still added.
  const Case cases[] = {
      {"0-30", false, "0–30 days", "0–30 days since the bill date"},
      {"0-30", true, "1–30 days", "1–30 days past the due date"},
      {"0-15", false, "0–15 days", "0–15 days since the bill date"},
      {"0-15", true, "1–15 days", "1–15 days past the due date"},
      {"5-15", true, "5–15 days", "5–15 days past the due date"},
      {"31-60", false, "31–60 days", "31–60 days since the bill date"},
      {"91+", false, "More than 90 days", "more than 90 days since the bill date"},
      {"120+", true, "120+ days", "120+ days past the due date"},
      {"Not due", true, "Not yet due", "Not yet due"},
      {"Date not recorded", false, "Undated bills", "Undated bills"},
      {"30a-60", false, "30a-60", "30a-60 since the bill date"},
  };
  for (const Case& c : cases) {
    // The result is passed on to bandBasisWords, so the second check also depends on the first.
    // fromUtf8 is needed because the expected words contain en dashes.
    const QString words = pb::bandWords(QString::fromUtf8(c.band), labels, c.due);
    EXPECT_EQ(words, QString::fromUtf8(c.words)) << c.band;
    EXPECT_EQ(pb::bandBasisWords(words, QString::fromUtf8(c.band), c.due), QString::fromUtf8(c.basis)) << c.band;
  }
  EXPECT_EQ(pb::bandWords(u"Date not recorded"_s, Json::object(), true), u"Bill date not known"_s);
  EXPECT_EQ(pb::bandWords(u"Date not recorded"_s, Json("no map"), true), u"Bill date not known"_s);

  EXPECT_EQ(pb::countWords(1, u"bill"_s, u"bills"_s), u"1 bill"_s);
  // A null count reads as zero. A count given as text also reads as zero, even "3", whereas
  // netWords below does parse amounts given as text.
  EXPECT_EQ(pb::countWords(Json(), u"bill"_s, u"bills"_s), u"0 bills"_s);
  EXPECT_EQ(pb::countWords(0, u"supplier"_s, u"suppliers"_s), u"0 suppliers"_s);
  EXPECT_EQ(pb::countWords("3", u"entry"_s, u"entries"_s), u"0 entries"_s) << "a count that is no number is none";

  EXPECT_EQ(pb::netWords(0, false), u"Net nil"_s);
  EXPECT_EQ(pb::netWords("0.00", true), u"Net nil"_s);
  // An amount that cannot be read must not look like a settled account, so unreadable text and
  // null give "not available" and not "nil".
  EXPECT_EQ(pb::netWords("lots", false), u"Net not available"_s);
  EXPECT_EQ(pb::netWords(Json(), true), u"Net not available"_s);
  EXPECT_TRUE(pb::netWords("250000", false).startsWith(u"You owe "_s));
  EXPECT_TRUE(pb::netWords(250000, true).startsWith(u"You owe him "_s));
  // For a negative net the words carry the direction, so the amount is shown without its minus
  // sign. The flag picks between the wording for all suppliers and the wording for one.
  const QString favour = pb::netWords(-250000, false);
  EXPECT_TRUE(favour.startsWith(u"Suppliers' accounts are "_s) && favour.endsWith(u" in our favour in all"_s) && !favour.contains(u'-')) << favour.toStdString();
  const QString his = pb::netWords("-1500", true);
  EXPECT_TRUE(his.startsWith(u"His account is "_s) && his.endsWith(u" in our favour"_s) && !his.contains(u'-')) << his.toStdString();

  // Maps the screen-side spelling to the key used in the request. Input already in request form is
  // not recognised: "due_date" falls back to bill_date, so converting twice would lose the choice.
  // methodKey behaves the same way, with fifo_adjusted as its fallback.
  EXPECT_EQ(pb::clockKey("dueDate"), u"due_date"_s);
  EXPECT_EQ(pb::clockKey("due_date"), u"bill_date"_s);
  EXPECT_EQ(pb::clockKey(Json()), u"bill_date"_s);
  EXPECT_EQ(pb::methodKey("tallyReferences"), u"tally_references"_s);
  EXPECT_EQ(pb::methodKey(Json()), u"fifo_adjusted"_s);
  EXPECT_EQ(pb::methodKey("tally_references"), u"fifo_adjusted"_s);

  // Of the five bands, "Not due" (2), "31-60" (1) and 91 (4) are kept. "0-30" has count 0 and goes
  // in spite of its amount of 500, and the undated band goes because "x" is not a number. The
  // numeric band 91 finds its count under the text key "91".
  const Json totals{{"bands", Json::array({"Not due", "0-30", "31-60", 91, "Date not recorded"})},
                    {"band_counts", {{"Not due", 2}, {"0-30", 0}, {"31-60", 1}, {"91", 4}, {"Date not recorded", "x"}}},
                    {"band_amounts", {{"0-30", 500}}},
                    {"band_labels", labels},
                    {"band_credit_days_lines", {{"31-60", "1 of 1 bill carries credit days"}}}};
  const std::vector<pb::BandChoice> choices = pb::bandChoices(totals, true);
  ASSERT_EQ(choices.size(), 3u) << "a band of count 0 is dropped even with an amount; a count that is no number is 0";
  EXPECT_EQ(choices[0].band, u"Not due"_s);
  EXPECT_EQ(choices[0].words, u"Not yet due"_s);
  EXPECT_FALSE(choices[0].creditDaysLine);
  EXPECT_EQ(choices[1].band, u"31-60"_s);
  EXPECT_EQ(choices[1].creditDaysLine.value_or(QString()), u"1 of 1 bill carries credit days"_s);
  EXPECT_EQ(choices[2].band, u"91"_s) << "a band that is no text is taken in its text form";
  // bands must be a list. A single band given as text yields no choices, even though its count is
  // 3.
  EXPECT_TRUE(pb::bandChoices(Json{{"bands", "0-30"}, {"band_counts", {{"0-30", 3}}}}, false).empty());
}

TEST(BandWordCases, ReadersAndInfoSheet) {
  const Json reply{{"rows", Json::array({{{"a", 1}}, "text", {{"b", 2}}})}};
  // Elements that are not maps are skipped, so the three entries give two rows.
  std::vector<Json> rows = payables_readers::payablesRows(reply["rows"]);
  ASSERT_EQ(rows.size(), 2u);
  rows[0]["a"] = 9;
  EXPECT_EQ(reply["rows"][0]["a"], 1) << "a copy, not the reply's own row";
  EXPECT_TRUE(payables_readers::payablesRows(Json::object()).empty());
  EXPECT_TRUE(payables_readers::payablesMap(Json::array()).empty());

  // The paragraphs follow the order of the keys in the reply, not the alphabet. An info that is
  // present but empty still wins over meaning, so that field adds nothing, while a null info lets
  // meaning take its place. A bare number is left out.
  const Json info{{"field_info",
                   {{"z_first", "Plain text first."},
                    {"empty_info", {{"info", ""}, {"meaning", "never read"}}},
                    {"meaning_only", {{"meaning", "Meaning stands in."}}},
                    {"null_info", {{"info", nullptr}, {"meaning", "Null info gives way."}}},
                    {"number", 4},
                    {"both", {{"info", "Info wins."}, {"meaning", "not this"}}}}}};
  EXPECT_EQ(payables_readers::infoBody(info), u"Plain text first.\n\nMeaning stands in.\n\nNull info gives way.\n\nInfo wins."_s);
  EXPECT_EQ(payables_readers::infoBody(Json::object()), QString());
}

}  // namespace payables_reply_test

#include "final/payables/screen/payables_info_sheet.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

namespace payables_reply_test {

TEST(BandWordCases, InfoSheetThroughTheDialogHost) {
  ScriptedDialogs host;
  const Json reply{{"field_info", {{"total_owed", {{"info", "What the firm owes."}}}, {"ageing", "Bands by the clock."}}}};
  testing_support::run(showPayablesInfo(&host, reply));
  // A reply without field_info still opens the sheet, so two openings are expected below.
  testing_support::run(showPayablesInfo(&host, Json{{"state", "zero"}}));
  ASSERT_EQ(host.opened.size(), 2);
  EXPECT_EQ(host.opened[0].view.toString(), u"qrc:/Velmora/Final/Payables/PayablesInfoDialog.qml"_s);
  EXPECT_EQ(host.opened[0].properties.value(u"title"_s).toString(), u"About these figures"_s);
  EXPECT_EQ(host.opened[0].properties.value(u"body"_s).toString(), u"What the firm owes.\n\nBands by the clock."_s);
  EXPECT_EQ(host.opened[1].properties.value(u"body"_s).toString(), QString()) << "no field_info: an empty body";
  EXPECT_EQ(host.opened[1].properties.value(u"closeLabel"_s).toString(), u"Close"_s);
  testing_support::run(showPayablesInfo(nullptr, reply));  // no host: done at once
}

}  // namespace payables_reply_test
