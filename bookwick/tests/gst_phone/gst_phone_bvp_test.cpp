// The phone's reading of the server's reconciliation: the reply table (where the figures sit, what is refused
// and with which sentence, what is read loosely), the fetch's refusals and the provisional month.
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_bvp_row_wire.h"
#include "services/api/api_client.h"
#include "services/gst/gst_phone_bvp.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_phone_bvp_test {

using testing_support::run;

// A wire row with the same bucket under `bucket` and `published`. Tests start from it and change
// single fields; a bucket name the reader does not know gets the whole reply refused.
Json row(const char* bucket = "matched") {
  return Json{{"bucket", bucket}, {"published", bucket}, {"gstin", "27AAAAA1111A1Z1"}, {"invoiceNo", "INV-1"},
              {"date", "20240515"}, {"booksValue", 1180}, {"portalTax", 180}, {"matchKind", "exact"}};
}

// Only the GSTIN varies, because an empty or blank one decides whether the reader keeps the case.
Json goodCase(const char* gstin = "27AAAAA1111A1Z1") {
  return Json{{"candidateId", "c1"}, {"kind", "confirmThis"}, {"portalGstin", gstin}, {"portalInvoiceNo", "INV-9"},
              {"portalSupplier", "Zeta"}};
}

// Each reply is read once and checked for its refusal code, its sentence and the number of rows
// kept. An empty code with an empty sentence means the record is usable.
TEST(PhoneBvpReply, ReplyTable) {
  const QString unreadable = GstPhoneBvp::kNotAReconciliation;
  struct C {
    const char* name;
    Json reply;
    const char* code;      // "" for a usable record
    const char* sentence;  // exact, or the start of it when `prefix`
    bool prefix = false;
    size_t rows = 0;
  };
  // The view is written by its own `toJson`, so the reply carries the format the view itself
  // produces. The count of 4 is looked for again at the end, to show that the view was really
  // read.
  gst_recon::GstBooksMatchView view;
  view.booksCount = 4;
  Json withView{{"rows", Json::array({row()})}, {"published", {{"matched", 1}}}, {"view", view.toJson()}};
  // A valid view with one field spoiled: `months` becomes an object where a list is expected, so
  // the refusal can only come from that field.
  Json badMonths = view.toJson();
  badMonths["months"] = Json{{"x", 1}};
  // The same two parts, `rows` and `published`, are accepted under `data` or at the top level. A
  // missing or misshapen part gives the fixed sentence, while a bad row or view gives the sentence
  // that quotes the reading error. One bad row among good ones refuses the whole reply, but a null
  // view does not.
  const std::vector<C> cases = {
      {"under data", Json{{"data", {{"rows", Json::array({row()})}, {"published", Json::object()}}}}, "", "", false, 1},
      {"at the top level", Json{{"rows", Json::array({row(), row("missingInBooks")})}, {"published", Json::object()}}, "",
       "", false, 2},
      {"published missing", Json{{"rows", Json::array({row()})}}, "reply_unreadable",
       "The server answered, but not with a reconciliation. Nothing is shown rather than a guess."},
      {"rows an object", Json{{"rows", Json::object()}, {"published", Json::object()}}, "reply_unreadable",
       "The server answered, but not with a reconciliation. Nothing is shown rather than a guess."},
      {"an unknown bucket", Json{{"rows", Json::array({row(), row("sideways")})}, {"published", Json::object()}},
       "reply_unreadable", "This reconciliation uses something this version of the app cannot read (GstWireFormatException: ",
       true},
      {"a row that is no object", Json{{"rows", Json::array({row(), 5})}, {"published", Json::object()}},
       "reply_unreadable", "This reconciliation uses something this version of the app cannot read (", true},
      {"view months not a list",
       Json{{"rows", Json::array({row()})}, {"published", Json::object()}, {"view", badMonths}}, "reply_unreadable",
       "This reconciliation uses something this version of the app cannot read (view: \"months\"", true},
      {"view null", Json{{"rows", Json::array()}, {"published", Json::object()}, {"view", nullptr}}, "", ""},
      {"with a view", withView, "", "", false, 1},
  };
  for (const auto& c : cases) {
    const GstPhoneBvp r = gstPhoneBvpFromReply(c.reply);
    EXPECT_EQ(r.refusalCode, QString::fromUtf8(c.code)) << c.name;
    // These sentences carry the reader's own error text in the middle, so only the start and the
    // closing words are compared.
    if (c.prefix) {
      EXPECT_TRUE(r.refusal.startsWith(QString::fromUtf8(c.sentence))) << c.name << ": " << r.refusal.toStdString();
      EXPECT_TRUE(r.refusal.endsWith("). Update the app to see it.")) << c.name;
    } else {
      EXPECT_EQ(r.refusal, QString::fromUtf8(c.sentence)) << c.name;
    }
    EXPECT_EQ(r.rows.size(), c.rows) << c.name << ": a refused reply keeps no row";
    // A refusal must leave nothing half read: the counts, the view and the cases are empty as well
    // as the rows.
    if (!r.usable()) {
      EXPECT_TRUE(r.published.empty() && !r.view && r.decisionCases.empty()) << c.name;
    }
  }
  const GstPhoneBvp viewed = gstPhoneBvpFromReply(withView);
  ASSERT_TRUE(viewed.view);
  EXPECT_EQ(viewed.view->booksCount, 4);
}

// Unlike rows, these fields never refuse the reply: a value of the wrong type falls back to 0,
// empty text or no cases.
TEST(PhoneBvpReply, LooseFieldsAndCases) {
  const Json reply{{"rows", Json::array()},
                   {"published", {{"matched", 3.9}, {"amountDiffers", "12"}, {"missingInBooks", -2.5}}},
                   {"decisionCases", Json::array({goodCase(), goodCase(""), 7, goodCase("  ")})},
                   {"taxBasis", "guids"},
                   {"registerBuiltAt", nullptr},
                   {"booksTaxHeadsRefused", "4"}};
  const GstPhoneBvp r = gstPhoneBvpFromReply(reply);
  ASSERT_TRUE(r.usable());
  // Fractions are cut towards zero, not rounded or floored: 3.9 gives 3 and -2.5 gives -2.
  EXPECT_EQ(r.published.at("matched"), 3);
  EXPECT_EQ(r.published.at("amountDiffers"), 0) << "a text, even of digits, reads as 0";
  EXPECT_EQ(r.published.at("missingInBooks"), -2);
  // Of the four entries only the first stays: the others have an empty GSTIN, are not an object,
  // or have a GSTIN of spaces only.
  EXPECT_EQ(r.decisionCases.size(), 1u) << "cases without a portal GSTIN cannot be answered";
  EXPECT_EQ(r.taxBasis, "guids");
  EXPECT_EQ(r.registerBuiltAt, "");
  EXPECT_EQ(r.booksTaxHeadsRefused, 0);
  EXPECT_FALSE(r.needsLedgerAnswers());
  const GstPhoneBvp noCases = gstPhoneBvpFromReply(Json{{"rows", Json::array()}, {"published", Json::object()},
                                                         {"decisionCases", goodCase()}, {"booksTaxHeadsRefused", 2.7}});
  EXPECT_TRUE(noCases.usable());
  EXPECT_TRUE(noCases.decisionCases.empty()) << "cases as an object: none, the reply still usable";
  EXPECT_EQ(noCases.booksTaxHeadsRefused, 2);
}

TEST(PhoneBvpReply, FetchRefusalsRequestAndProvisionalMonth) {
  Json sent;
  // Builds a route that answers from a function instead of a server. It stores the body before
  // answering, so a request is recorded even when the answer throws, and adds the call's name to
  // it so that one comparison covers both. `sent` is held by reference and must outlive the route.
  auto route = [&sent](std::function<Json()> answer) {
    return makeCallRoute([&sent, answer](QString name, Json body) -> QCoro::Task<Json> {
      sent = body;
      sent["name"] = json::toStd(name);
      co_return answer();
    });
  };
  const GstPhoneBvpRequest request{"c-1", "27AAACP1234A1Z5", "2024-25", "2024-04-01", "2025-03-31"};
  struct C {
    const char* name;
    std::function<Json()> answer;
    const char* code;
    const char* sentence;
    bool ledgers = false, notDownloaded = false;
  };
  // An error without a code gets one from its status, so 503 becomes `http_503`; otherwise the
  // error's own code is kept. A message of spaces counts as none and is replaced by the general
  // sentence. The throwing answers spell out their return type because a lambda that only throws
  // would otherwise return void and not fit the table.
  const std::vector<C> cases = {
      {"503 without a code", []() -> Json { throw ApiException(503, "", "Busy, come back."); }, "http_503", "Busy, come back."},
      {"a message of spaces", []() -> Json { throw ApiException(409, "conflict", "   "); }, "conflict",
       "The reconciliation could not be worked out. Nothing is shown rather than a guess. Please try again."},
      {"ledgers not settled", []() -> Json { throw ApiException(409, "gst_ledgers_not_settled", "Answer the ledger questions."); },
       "gst_ledgers_not_settled", "Answer the ledger questions.", true},
      {"not downloaded", []() -> Json { throw ApiException(409, "portal_register_empty", "Download first."); },
       "portal_register_empty", "Download first.", false, true},
      {"usable", [] { return Json{{"rows", Json::array()}, {"published", Json::object()}}; }, "", ""},
  };
  for (const auto& c : cases) {
    const GstPhoneBvp r = run(gstFetchPhoneBvp(request, route(c.answer)));
    EXPECT_EQ(r.refusalCode, QString::fromUtf8(c.code)) << c.name;
    EXPECT_EQ(r.refusal, QString::fromUtf8(c.sentence)) << c.name;
    EXPECT_EQ(r.needsLedgerAnswers(), c.ledgers) << c.name;
    EXPECT_EQ(r.notDownloaded(), c.notDownloaded) << c.name;
  }
  // Each case overwrites `sent`, so this is the request of the last one. The comparison is exact:
  // an extra field fails it just as a missing one does.
  EXPECT_EQ(sent, (Json{{"companyGuid", "c-1"}, {"recipientGstin", "27AAACP1234A1Z5"}, {"fy", "2024-25"},
                        {"fromDate", "2024-04-01"}, {"toDate", "2025-03-31"}, {"name", "getGstReconciliation"}}));
  // A lost call is passed on; the screen makes it the "unreachable" refusal.
  EXPECT_THROW(run(gstFetchPhoneBvp(request, route([]() -> Json {
                 throw TransportError(TransportError::Kind::ConnectionReset, QStringLiteral("reset"));
               }))),
               TransportError);
  EXPECT_EQ(gstPhoneBvpUnreachable("no connection").refusalCode, "unreachable");

  // The row's date 20240515 falls in period 202405, year first here. A month is named only when
  // that period is in the list, and a row without a date has none.
  gst_recon::GstBvpRow r = gst_recon::gstBvpRowFromJson(row());
  EXPECT_EQ(gstPhoneProvisionalMonthOf(r, {"202405"}), std::optional<QString>("May 2024"));
  EXPECT_EQ(gstPhoneProvisionalMonthOf(r, {"202406"}), std::nullopt);
  r.date.clear();
  EXPECT_EQ(gstPhoneProvisionalMonthOf(r, {"202405"}), std::nullopt);
}

// The server's writer and the phone's reader agree on every field, a withdrawn row and a note's evidence too.
TEST(PhoneBvpReply, WireRowsRoundTrip) {
  Json in = row("amountDiffers");
  in["published"] = nullptr;
  in["correctionWhy"] = "Withdrawn: the supplier amended it.";
  in["noteEvidence"] = {{"index", 3}, {"portalInvoiceNo", "CN-7"}, {"gstin", "27AAAAA1111A1Z1"}, {"sentence", "s"},
                        {"replacement", {{"invoiceNo", "INV-8"}}}};
  in["booksGst"] = -1;
  in["supplierVouchersInBooks"] = 4;
  in["taxNotClaimed"] = 12.5;
  const gst_recon::GstBvpRow first = gst_recon::gstBvpRowFromJson(in);
  // Comparing the two written forms shows that writing and reading again loses nothing. A field
  // dropped on the very first read would be absent from both and pass unnoticed, which is why the
  // values below are also checked one by one against the input.
  const Json wire = gst_recon::gstBvpRowToJson(first);
  const gst_recon::GstBvpRow back = gst_recon::gstBvpRowFromJson(wire);
  EXPECT_EQ(gst_recon::gstBvpRowToJson(back), wire);
  EXPECT_TRUE(back.withdrawn());
  EXPECT_EQ(back.correctionWhy(), "Withdrawn: the supplier amended it.");
  ASSERT_TRUE(back.noteEvidence);
  EXPECT_EQ((*back.noteEvidence).index, 3);
  EXPECT_EQ(back.booksGst, -1);
  EXPECT_EQ(back.supplierVouchersInBooks, 4);
}

}  // namespace gst_phone_bvp_test
