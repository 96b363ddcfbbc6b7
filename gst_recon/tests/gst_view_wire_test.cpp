// The reconciliation view and row JSON the phone reads: defaults for scalars, refusals with their fixed
// messages for lists and objects of the wrong shape, unknown names and a missing "published", and a view
// that reads back equal after writing itself.
#include "core/errors.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_bvp_row_wire.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_view_wire_test {

using namespace gst_recon;

// Every list and object present and empty, every statement line an empty object, scalars absent.
Json minimalView() {
  Json lines = Json::object();
  for (const char* k : {"books", "addNib", "addNibOffHeadline", "addExcess", "addNotClaimed", "lessNrg", "lessShort",
                        "total", "portal", "addImports", "portalAll", "difference"})
    lines[k] = Json::object();
  return Json{{"unsyncedMonths", Json::array()}, {"months", Json::array()},   {"statement", lines},
              {"noteRecon", Json::array()},      {"noteReconTotals", Json::object()},
              {"identity", Json::array()},       {"identityTotals", Json::object()},
              {"universeNotes", Json::array()},  {"uncomparedByKind", Json::object()},
              {"uncomparedByDocType", Json::object()}, {"dataQuality", Json::array()}};
}

QString refusal(const Json& view) {
  try {
    GstBooksMatchView::fromJson(view);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QStringLiteral("(read)");
}

TEST(GstViewWire, EachShapeFaultHasItsMessage) {
  struct Case {
    const char* pointer;
    Json value;
    const char* message;
  };
  const Json notAList = Json::object(), notAnObject = Json::array();
  const std::vector<Case> cases{
      {"/unsyncedMonths", notAList, "view: \"unsyncedMonths\" is not a list"},
      {"/months", notAList, "view: \"months\" is not a list"},
      {"/months", Json::array({1}), "view: a month is not an object"},
      {"/statement", notAnObject, "view: the statement is not an object"},
      {"/statement/addExcess", nullptr, "view: a statement line is not an object"},
      {"/statement/difference/heads", "none", "view: heads is not an object"},
      {"/noteRecon", "[]", "view: \"noteRecon\" is not a list"},
      {"/noteRecon", Json::array({Json::object(), Json::array()}), "view: a note row is not an object"},
      {"/noteReconTotals", nullptr, "view: the note totals is not an object"},
      {"/identity", notAList, "view: \"identity\" is not a list"},
      {"/identity", Json::array({"x"}), "view: an identity row is not an object"},
      {"/identityTotals", notAnObject, "view: the identity totals is not an object"},
      {"/universeNotes", 0, "view: \"universeNotes\" is not a list"},
      {"/universeNotes", Json::array({nullptr}), "view: a universe note is not an object"},
      {"/universeNotes", Json::array({Json{{"signal", 1}, {"severity", "note"}}}), "view: unknown signal \"1\""},
      {"/universeNotes", Json::array({Json{{"signal", "portalEmpty"}, {"severity", "Note"}}}),
       "view: unknown severity \"Note\""},
      {"/uncomparedByKind", notAnObject, "view: by kind is not an object"},
      {"/uncomparedByDocType", "{}", "view: by doc type is not an object"},
      {"/dataQuality", notAList, "view: \"dataQuality\" is not a list"},
      {"/dataQuality", Json::array({true}), "view: a data-quality finding is not an object"},
  };
  for (const auto& c : cases) {
    Json view = minimalView();
    view[Json::json_pointer(c.pointer)] = c.value;
    EXPECT_EQ(refusal(view), QString::fromUtf8(c.message)) << c.pointer;
  }
  // An absent list or object is refused like one of the wrong kind.
  Json view = minimalView();
  view.erase("identityTotals");
  EXPECT_EQ(refusal(view), "view: the identity totals is not an object");
  view = minimalView();
  view["statement"].erase("portal");
  EXPECT_EQ(refusal(view), "view: a statement line is not an object");
  // Copied lists of the wrong kind end the read too.
  for (const char* pointer : {"/uncomparedByKind/CN", "/dataQuality/0/rows", "/universeNotes/0/types"}) {
    view = minimalView();
    view["dataQuality"] = Json::array({Json::object()});
    view["universeNotes"] = Json::array({Json{{"signal", "portalEmpty"}, {"severity", "note"}}});
    view[Json::json_pointer(pointer)] = 5;
    EXPECT_NE(refusal(view), "(read)") << pointer;
  }
}

TEST(GstViewWire, ScalarsTakeDefaultsAndTheirOwnRules) {
  const auto empty = GstBooksMatchView::fromJson(minimalView());
  EXPECT_EQ(empty, GstBooksMatchView{});
  EXPECT_FALSE(empty.statement.books.heads.has_value());

  struct Case {
    Json value;
    qint64 want;
  };
  for (const Case& c : std::initializer_list<Case>{{12.9, 12}, {-12.9, -12}, {"12", 12}, {"12.5", 0}, {"3", 3},
                                                   {"-4", -4}, {" 3", 0}, {true, 0}, {nullptr, 0}, {"x", 0}}) {
    Json view = minimalView();
    view["booksCount"] = c.value;
    EXPECT_EQ(GstBooksMatchView::fromJson(view).booksCount, c.want) << c.value.dump();
  }
  Json view = minimalView();
  view["months"] = Json::array({Json{{"booksTax", "12.5"}, {"portalDocs", 4.5}, {"unsynced", "true"}},
                                Json{{"yyyymm", 202404}, {"booksTax", 100}, {"unsynced", true}}});
  view["unsyncedMonths"] = Json::array({202404, "202405"});
  view["booksTaxHeadsWhy"] = 7.0;
  view["uncomparedByDocType"] = Json{{"CN", nullptr}, {"BOE", Json{{"docs", "2"}, {"tax", "10.5"}}}};
  view["statement"]["portal"] = Json{{"heads", Json{{"igst", "1.5"}}}, {"total", "x"}};
  view["statement"]["importsNotRead"] = 1;
  view["statement"]["withheldWhy"] = nullptr;
  const auto v = GstBooksMatchView::fromJson(view);
  ASSERT_EQ(v.months.size(), 2u);
  EXPECT_EQ(v.months[0], (GstMonthSummary{"null", 12.5, 0, 0, 4, false}));
  EXPECT_EQ(v.months[1], (GstMonthSummary{"202404", 100, 0, 0, 0, true}));
  EXPECT_EQ(v.unsyncedMonths, (QStringList{"202404", "202405"}));
  EXPECT_EQ(v.booksTaxHeadsWhy, "7.0");
  EXPECT_EQ(v.uncomparedByDocType.value("CN"), (GstUncomparedCount{0, 0}));
  EXPECT_EQ(v.uncomparedByDocType.value("BOE"), (GstUncomparedCount{2, 10.5}));
  EXPECT_EQ(v.statement.portal, (GstStmtLine{GstHeads{0, 1.5, 0}, 0}));
  EXPECT_FALSE(v.statement.importsNotRead);
  EXPECT_EQ(v.statement.withheldWhy, "");
}

TEST(GstViewWire, WrittenViewReadsBackEqualInKeyOrder) {
  GstBooksMatchView v;
  v.booksCount = 40000;
  v.portalCount = 60000;
  v.skippedNoKey = 3;
  v.unsyncedMonths = {"202407"};
  v.staleNotInBooks = 5;
  v.months = gstMonthSummaries({{"202404", 3}}, {{"202404", 12.0}}, 2024, {}, {{"202405", 0.1}}, {"202407"});
  v.statement.books = {GstHeads{1, 2, 3}, 6};
  v.statement.difference = {std::nullopt, -0.5};
  v.statement.nibUnnamed = 2;
  v.statement.headsStated = true;
  v.statement.withheldWhy = QStringLiteral("a reason \u2014 \u20b9");
  v.noteRecon = {Json::parse(R"({"gstin":"27A","supplier":"Z","booksTax":12,"portalTax":12.0,"alsoUnder":["x"]})"),
                 Json::parse(R"({"zeta":null,"alpha":1})")};
  v.noteReconTotals = Json::parse(R"({"suppliers":2,"agreed":1,"difference":-0.0})");
  v.identity = {Json::parse(R"({"kind":"one PAN, several registrations","members":["a","b"],"tax":1.5})")};
  v.identityTotals = Json::parse(R"({"rows":1,"defects":0})");
  v.universeNotes = {{GstBooksSignal::thinAgainstPortal, GstBooksSeverity::warning, "h", "d", {"Purchase", "Exps"}}};
  v.booksNoPurchaseWhy = "no purchase";
  v.uncomparedByKind = {{"Credit note", {2, 36}}};
  v.uncomparedByDocType = {{"CN", {2, 36}}, {"", {1, 0.5}}};
  v.dataQuality = {{"D9", "medium", "1 GSTIN", "why", {"row one", "row two"}}};

  const Json written = v.toJson();
  std::vector<std::string> keys;
  for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"booksCount", "portalCount", "skippedNoKey", "unsyncedMonths",
                                            "staleNotInBooks", "months", "statement", "noteRecon", "noteReconTotals",
                                            "identity", "identityTotals", "universeNotes", "booksNoPurchaseWhy",
                                            "portalNoDocumentsWhy", "booksTaxHeadsWhy", "uncomparedByKind",
                                            "uncomparedByDocType", "dataQuality"}));
  const auto& st = written["statement"];
  EXPECT_EQ(st.begin().key(), "books");
  EXPECT_EQ(st["books"].dump(), R"({"heads":{"igst":2.0,"cgst":1.0,"sgst":3.0},"total":6.0})");
  EXPECT_EQ(st["difference"].dump(), R"({"heads":null,"total":-0.5})");
  EXPECT_EQ(written["months"][0].dump(),
            R"({"yyyymm":"202404","booksTax":12.0,"portalTax":0.0,"booksDocs":3,"portalDocs":0,"unsynced":false})");
  EXPECT_EQ(written["universeNotes"][0]["signal"], "thinAgainstPortal");
  // Objects taken over unchanged keep their key order and tell 12 from 12.0.
  EXPECT_EQ(written["noteRecon"][0].dump(),
            R"({"gstin":"27A","supplier":"Z","booksTax":12,"portalTax":12.0,"alsoUnder":["x"]})");
  EXPECT_EQ(written["noteRecon"][1].dump(), R"({"zeta":null,"alpha":1})");

  const auto back = GstBooksMatchView::fromJson(Json::parse(written.dump()));
  EXPECT_EQ(back, v);
  EXPECT_EQ(back.toJson().dump(), written.dump());
}

QString rowRefusal(const Json& row) {
  try {
    gstBvpRowFromJson(row);
  } catch (const GstWireFormatException& e) {
    EXPECT_EQ(e.userMessage(), "GstWireFormatException: " + e.message());
    return e.message();
  }
  return QStringLiteral("(read)");
}

const QString kUnknownTail = QStringLiteral(
    ". A newer server has sent a value this build does not know; refusing rather than defaulting, because a "
    "defaulted evidence label is a sentence a CA signs.");
const QString kBuckets = QStringLiteral("missingInPortal, amountDiffers, missingInBooks, matched");

TEST(GstRowWire, UnknownNamesAndAMissingPublishedAreRefused) {
  const Json good = Json::parse(R"({"bucket":"matched","matchKind":"exact","published":"matched"})");
  Json r = good;
  r["bucket"] = 3;
  EXPECT_EQ(rowRefusal(r), "bucket: \"3\" is not one of " + kBuckets + kUnknownTail);
  r["bucket"] = "settled";
  EXPECT_EQ(rowRefusal(r), "bucket: \"settled\" is not one of " + kBuckets + kUnknownTail);
  r = good;
  r.erase("matchKind");
  EXPECT_EQ(rowRefusal(r),
            "matchKind: \"\" is not one of exact, number, shortNumber, rebound, valueSameDay, valueWindow, taxDate, "
            "nearValue, pan, wrongGstinByDoc, wrongGstinByValueDate" +
                kUnknownTail);
  r = good;
  r["published"] = "Matched";
  EXPECT_EQ(rowRefusal(r), "published: \"Matched\" is not one of " + kBuckets + kUnknownTail);
  r.erase("published");
  EXPECT_EQ(rowRefusal(r),
            "published: the key is absent. A withdrawn row carries `published: null`, so an absent key cannot be told "
            "from a withdrawal, and the difference is whether the client is accused of a bill or not.");
  r = good;
  r["bucket"] = nullptr;  // null reads as "" like an absent key
  EXPECT_EQ(rowRefusal(r), "bucket: \"\" is not one of " + kBuckets + kUnknownTail);
  for (const char* key : {"noteEvidence", "replacement"}) {
    r = good;
    r["noteEvidence"] = std::string(key) == "replacement" ? Json{{"replacement", "x"}} : Json::array();
    EXPECT_NE(rowRefusal(r), "(read)") << key;
  }
}

TEST(GstRowWire, RowReadsAsSent) {
  const Json wire = Json::parse(R"({
      "bucket":"missingInBooks","gstin":"27ABCDE1234F1Z5","supplier":"Acme","invoiceNo":12,"date":"20240507",
      "booksValue":"1180.5","portalTaxable":1000,"portalTax":180.0,"portalValue":"x","supplierFiled3B":"Not filed",
      "matchKind":"valueWindow","duplicate":true,"amended":"true","gstClaimed":false,"journalEntry":1,
      "portalInterState":true,"booksGst":null,"reverseCharge":true,"cess":99,"voucherGuid":"g-1",
      "published":"matched","correctionWhy":"settled by a credit note","foundInBooks":"journal 12",
      "taxNotClaimed":"18","supplierVouchersInBooks":"3","sameBillUnpaired":true,
      "noteEvidence":{"index":2.7,"portalInvoiceNo":"INV-9","gstin":"27ABCDE1234F1Z5","noteNo":"CN-1",
                      "replacement":{"b":1,"a":2},"sentence":"a credit note cancels it"}})");
  const GstBvpRow row = gstBvpRowFromJson(wire);
  EXPECT_EQ(row.bucket(), GstBucket::missingInBooks);
  EXPECT_EQ(row.published(), GstBucket::matched);  // shown under matched whatever the engine said
  EXPECT_EQ(row.correctionWhy(), "settled by a credit note");
  EXPECT_EQ(row.invoiceNo, "12");
  EXPECT_EQ(row.booksValue, 1180.5);
  EXPECT_EQ(row.portalValue, 0);
  EXPECT_EQ(row.booksGst, 0);  // null is 0; only an absent key means "not stated"
  EXPECT_EQ(row.matchKind, MatchKind::valueWindow);
  EXPECT_TRUE(row.duplicate);
  EXPECT_FALSE(row.amended);
  EXPECT_FALSE(row.gstClaimed);
  EXPECT_FALSE(row.journalEntry);
  EXPECT_FALSE(row.noGstinInBooks);  // absent flags are false
  EXPECT_TRUE(row.portalInterState);
  EXPECT_EQ(row.taxNotClaimed, 18);
  EXPECT_EQ(row.supplierVouchersInBooks, 0);  // a numeric text is no count on a row
  EXPECT_EQ(row.foundInBooks, "journal 12");
  EXPECT_TRUE(row.sameBillUnpaired);
  ASSERT_TRUE(row.noteEvidence.has_value());
  EXPECT_EQ(row.noteEvidence->index, 2);
  EXPECT_EQ(row.noteEvidence->portalInvoiceNo, "INV-9");
  EXPECT_EQ(row.noteEvidence->sentence, "a credit note cancels it");
  EXPECT_EQ(row.noteEvidence->replacement->dump(), R"({"b":1,"a":2})");

  Json withdrawn = Json::parse(R"({"bucket":"missingInBooks","matchKind":"exact","published":null,
                                   "supplierVouchersInBooks":3.9,"noteEvidence":null})");
  const GstBvpRow w = gstBvpRowFromJson(withdrawn);
  EXPECT_TRUE(w.withdrawn());
  EXPECT_EQ(w.correctionWhy(), "");
  EXPECT_EQ(w.booksGst, -1);  // absent: the books do not state it
  EXPECT_EQ(w.supplierVouchersInBooks, 3);
  EXPECT_FALSE(w.noteEvidence.has_value());
  EXPECT_EQ(gstNoteEvidenceFromJson(Json::object()).replacement, std::nullopt);
}

TEST(GstYyyymm, MonthKeyOfADate) {
  struct Case {
    const char* date;
    std::optional<QString> want;
  };
  for (const Case& c : std::initializer_list<Case>{{"20240415", "202404"},
                                                   {"20240415T10:00", "202404"},
                                                   {" 15-04-2024 ", "202404"},
                                                   {"2024-04-15T10:00", "202404"},
                                                   {"2024-13", "202413"},  // the month is not tested
                                                   {"15/04/2024", std::nullopt},
                                                   {"15-04-2024x", std::nullopt},
                                                   {"2024/04/15", std::nullopt},
                                                   {"2024-4-15", std::nullopt},
                                                   {"", std::nullopt}})
    EXPECT_EQ(gstYyyymm(QString::fromUtf8(c.date)), c.want) << c.date;
}

}  // namespace gst_view_wire_test
