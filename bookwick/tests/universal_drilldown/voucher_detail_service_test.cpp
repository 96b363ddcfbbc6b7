// One voucher's call and the reading of its reply: what is sent, the echo check, a voucher the cloud lacks,
// stray shapes absorbed, the kind found through the voucher-type chain, and the state marks and chips.
#include "core/clock.h"
#include "core/errors.h"
#include "services/api/api_client.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"
#include "services/drilldown_data/voucher_detail_build.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <gtest/gtest.h>

namespace voucher_detail_service_test {

using V = VoucherDetailService;

// Tests here change one side of this pair at a time. A fixture whose voucher map carries other
// GUIDs is refused by the echo check before anything else can be tested, so a new fixture must
// either repeat these two or leave them out.
const UniversalVoucherRequest kRequest{QStringLiteral("co-0001"), QStringLiteral("Acme Traders"),
                                       QStringLiteral("vch-0001")};

// Throws when the file can't be opened, so a misspelt name shows up in the test result as itself
// and not as a parse error on empty text. Malformed JSON throws from the parse as well.
Json fixture(const char* name) {
  QFile file(QStringLiteral(VELMORA_DRILLDOWN_FIXTURES "/") + QString::fromUtf8(name));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("no fixture ") + name);
  return Json::parse(file.readAll().toStdString());
}

// The fixture with a merge patch applied (a null in the patch removes that key).
Json fixture(const char* name, const char* patch) {
  Json reply = fixture(name);
  // A null or empty patch leaves the fixture as read, which is how tables ask for the plain reply.
  // Maps merge key by key, but a list replaces the old one whole:
  // {"voucher":{"voucher_guid":"vch-9999"}} changes one field of the voucher, while
  // {"voucherTypes":[]} empties the chain.
  if (patch && *patch) reply.merge_patch(Json::parse(patch));
  return reply;
}

// Keeps the order of the chips, so a comparison against an expected list checks the order as well
// as the wording.
QStringList chipLabels(const VoucherDetail& d) {
  QStringList out;
  for (const VoucherChip& c : d.chips) out << c.label;
  return out;
}

// ---- The call ----

struct Recorded {
  // Shared by pointer between the test and the route's lambda, so the test can read what was sent
  // after the service has taken the route over. A later call overwrites name and params; only the
  // count adds up.
  QString name;
  Json params;
  int calls = 0;
};

CallRoutePtr scriptedRoute(std::shared_ptr<Recorded> seen, std::function<Json()> answer) {
  // The coroutine reaches seen and answer through the lambda object, so that object must live
  // until the call ends. Name and params are taken by value and live in the coroutine's own frame.
  // The call is noted before answer() runs, so a scripted failure is still counted, and what it
  // throws reaches whoever awaits the task.
  return makeCallRoute([seen, answer](QString name, Json params) -> QCoro::Task<Json> {
    seen->name = name;
    seen->params = params;
    ++seen->calls;
    co_return answer();
  });
}

TEST(VoucherDetailCall, SendsTheVoucherAndReadsTheReply) {
  auto seen = std::make_shared<Recorded>();
  const V service(scriptedRoute(seen, [] { return fixture("detail_gst_sales_chain.json"); }));
  const auto detail = testing_support::run(service.fromDb(kRequest));
  EXPECT_EQ(seen->calls, 1);
  EXPECT_EQ(seen->name, QStringLiteral("getVoucherDetail"));
  // The request holds a company name too, but it isn't sent. Comparing the whole object makes an
  // extra key fail, which looking up the two GUIDs one by one would miss.
  EXPECT_EQ(seen->params, Json::parse(R"({"companyGuid":"co-0001","voucherGuid":"vch-0001"})"));
  EXPECT_EQ(seen->params.begin().key(), "companyGuid");
  ASSERT_TRUE(detail.has_value());
  EXPECT_EQ(detail->voucherGuid, kRequest.voucherGuid);
  EXPECT_EQ(detail->kind, VoucherKind::salesInvoice);
}

TEST(VoucherDetailCall, AVoucherTheCloudLacksIsNoneAndOtherFailuresReachTheCaller) {
  auto seen = std::make_shared<Recorded>();
  // A 404 with this code becomes an empty optional, so a caller can tell "no such voucher" from a
  // failed call without catching anything.
  const V missing(scriptedRoute(seen, []() -> Json {
    throw ApiException(404, QStringLiteral("voucher_not_found"), QStringLiteral("No such voucher"));
  }));
  EXPECT_FALSE(testing_support::run(missing.fromDb(kRequest)).has_value());

  const V broken(scriptedRoute(seen, []() -> Json {
    throw ApiException(500, QStringLiteral("internal"), QStringLiteral("Server error"));
  }));
  try {
    testing_support::run(broken.fromDb(kRequest));
    // Reached only if the failure was swallowed. ADD_FAILURE records and doesn't throw, so the
    // catch below can't hide it, and an exception of another type leaves the test and fails it
    // too.
    ADD_FAILURE() << "another cloud failure must reach the caller";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.code(), QStringLiteral("internal"));
  }

  // Only the cloud client's failure says the voucher is missing: the same code from another service is a failure.
  const V foreign(scriptedRoute(seen, []() -> Json {
    throw ServiceCodeError(404, QStringLiteral("voucher_not_found"), QStringLiteral("elsewhere"));
  }));
  EXPECT_THROW(testing_support::run(foreign.fromDb(kRequest)), ServiceCodeError);

  // Only the voucher GUID differs here; the company still matches. One wrong echo is enough to
  // refuse the reply, and it comes out as a FormatError, not as a missing voucher.
  const V other(scriptedRoute(seen, [] {
    return fixture("detail_gst_sales_chain.json", R"({"voucher":{"voucher_guid":"vch-9999"}})");
  }));
  try {
    testing_support::run(other.fromDb(kRequest));
    ADD_FAILURE() << "a reply for another voucher must fail";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Voucher reply changed its company or voucher."));
  }
}

// The harness wants a state type for its handler. This test scripts its replies with setReply, so
// the state is empty and the handler does nothing.
struct NoState {};

TEST(VoucherDetailCall, TheSharedServiceReadsThroughTheCloudClient) {
  StandinCloudHarness<NoState> cloud([](cloud_standin::CloudStandin&, NoState&, auto) {});
  // Over the wire the voucher reply sits under "data" beside an "ok" flag. The fixture holds only
  // the inner part, so it is wrapped here, and the client has to unwrap it before the service
  // reads it.
  const Json ok{{"ok", true}, {"data", fixture("detail_gst_sales_chain.json")}};
  cloud.standin.setReply(QStringLiteral("getVoucherDetail"), ok);
  const auto detail = testing_support::run(V::instance().fromDb(kRequest));
  ASSERT_TRUE(detail.has_value());
  EXPECT_EQ(detail->reservedTypeName, QStringLiteral("Sales"));
  // Must stop the test when nothing was sent, because last() on an empty list is not allowed.
  ASSERT_FALSE(cloud.standin.requests().isEmpty());
  EXPECT_EQ(cloud.standin.requests().last().path, "/v1/rpc/getVoucherDetail");
  EXPECT_EQ(cloud.standin.requests().last().json(), V::params(kRequest));

  const Json missing = Json::parse(
      R"({"ok":false,"error":{"code":"voucher_not_found","message":"Voucher not found","details":{}}})");
  // setReply replaces the earlier script for the same call, so each reply has to be set just
  // before the call it answers. This one has the code the service turns into "none"; the 403
  // further down has another code and must come through as an exception.
  cloud.standin.setReply(QStringLiteral("getVoucherDetail"), missing, 404);
  EXPECT_FALSE(testing_support::run(V::instance().fromDb(kRequest)).has_value());

  const Json refused = Json::parse(R"({"ok":false,"error":{"code":"forbidden","message":"No access","details":{}}})");
  cloud.standin.setReply(QStringLiteral("getVoucherDetail"), refused, 403);
  EXPECT_THROW(testing_support::run(V::instance().fromDb(kRequest)), ApiException);
}

// ---- The reply ----

TEST(VoucherDetailReply, EchoCheck) {
  // Each refused row changes a single echo and leaves the other one right, so both are shown to be
  // checked on their own. The comparison is exact: no case folding, no trimming. The row with
  // nulls removes both keys through the merge patch, so it tests absent echoes and not null ones.
  const struct {
    const char* patch;
    bool accepted;
  } cases[] = {
      {"", true},
      {R"({"voucher":{"company_guid":null,"voucher_guid":null}})", true},  // missing echoes pass
      {R"({"voucher":{"voucher_guid":"vch-9999"}})", false},
      {R"({"voucher":{"company_guid":"co-0002"}})", false},
      {R"({"voucher":{"voucher_guid":"VCH-0001"}})", false},  // another spelling is another voucher
      {R"({"voucher":{"voucher_guid":" vch-0001"}})", false},
      {R"({"voucher":{"company_guid":1}})", false},  // a number is no GUID
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patch);
    const Json reply = fixture("detail_gst_sales_chain.json", c.patch);
    if (c.accepted) {
      EXPECT_TRUE(V::fromPayload(reply, kRequest).has_value());
    } else {
      try {
        V::fromPayload(reply, kRequest);
        ADD_FAILURE() << "accepted";
      } catch (const FormatError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Voucher reply changed its company or voucher."));
      }
    }
  }
}

TEST(VoucherDetailReply, NoVoucherMapIsNoVoucher) {
  // With no voucher map there is nothing to compare, so the answer is an empty optional and not
  // the FormatError of a wrong echo. The last two rows show that a reply which isn't a map at all
  // is handled the same way and doesn't throw on the key lookup.
  for (const char* reply : {R"({})", R"({"voucher":null})", R"({"voucher":[]})", R"({"voucher":"vch-0001"})",
                            R"([])", R"(null)"})
    EXPECT_FALSE(V::fromPayload(Json::parse(reply), kRequest).has_value()) << reply;
}

TEST(VoucherDetailReply, HeaderFieldsAuditTrailAndActions) {
  const auto d = V::fromPayload(fixture("detail_gst_sales_chain.json"), kRequest);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->dateYmd, QStringLiteral("20250405"));
  EXPECT_EQ(d->voucherNumber, QStringLiteral("41"));
  EXPECT_EQ(d->narration, QStringLiteral("Goods sold"));
  EXPECT_EQ(d->companyName, QStringLiteral("Acme Traders"));
  EXPECT_EQ(d->typeAndCompany, QStringLiteral("GST Sales · Acme Traders"));
  EXPECT_EQ(d->isInvoice, true);
  // The update stamp is preferred. The second half of this test blanks updated_at, and the line
  // falls back to the creation stamp, 05-Apr-2025 18:00.
  EXPECT_EQ(d->auditTrail, QStringLiteral("Uploaded to Velmora 06-Apr-2025 09:45"));
  EXPECT_EQ(d->sourceNote,
            QStringLiteral("Read from the synced Tally books of Acme Traders. Amounts, ledger names and dates are as "
                           "Tally holds them; the debit and credit sides, the totals, the tax breakup and the balance "
                           "check are worked out here from the signed amounts."));
  EXPECT_EQ(d->actions, voucherActions());
  EXPECT_EQ(d->voucherGuid, QStringLiteral("vch-0001"));

  // A blank company name, a bad date, no narration, no invoice flag, only the creation stamp.
  const UniversalVoucherRequest blank{kRequest.companyGuid, QStringLiteral("  "), kRequest.voucherGuid};
  // The date has eight digits but names 30 February, so it is dropped and not shifted into March.
  // Spaces alone count as no narration. The null removes is_invoice, which must stay unknown and
  // not become false.
  const auto e = V::fromPayload(
      fixture("detail_gst_sales_chain.json",
              R"({"voucher":{"date":"20250230","narration":"   ","is_invoice":null,"updated_at":""}})"),
      blank);
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->dateYmd.has_value());
  EXPECT_FALSE(e->narration.has_value());
  // The name comes from the request, not from the reply: only the request's name was blanked here.
  // The source note then leaves out its "of ..." part and doesn't print an empty name.
  EXPECT_FALSE(e->companyName.has_value());
  EXPECT_FALSE(e->isInvoice.has_value());
  EXPECT_EQ(e->auditTrail, QStringLiteral("Uploaded to Velmora 05-Apr-2025 18:00"));
  EXPECT_TRUE(e->sourceNote.startsWith(QStringLiteral("Read from the synced Tally books. Amounts")));

  // The flag is pasted in as raw JSON, so "\"1\"" is the text 1 and "1.0" a floating number. The
  // text 1 counts as yes, the floating 1.0 does not, and any other present value in the table is a
  // plain no. Only an absent flag gives an empty optional.
  const struct {
    const char* flag;
    std::optional<bool> isInvoice;
  } flags[] = {{"0", false}, {"\"1\"", true}, {"1.0", false}, {"\"yes\"", false}};
  for (const auto& f : flags) {
    const std::string patch = std::string(R"({"voucher":{"is_invoice":)") + f.flag + "}}";
    const auto g = V::fromPayload(fixture("detail_gst_sales_chain.json", patch.c_str()), kRequest);
    EXPECT_EQ(g->isInvoice, f.isInvoice) << f.flag;
  }
}

TEST(VoucherDetailReply, StrayShapesAreAbsorbed) {
  // ledgerEntries a map, inventoryEntries a text, ledgerMasters and voucherTypes of the wrong kind, numbers
  // where texts belong.
  const auto d = V::fromPayload(fixture("detail_stray_shapes.json"), kRequest);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->ledgerLines.isEmpty());
  // With no ledger lines the totals are absent, not zero, so a view can't show an empty voucher as
  // balanced at 0.00.
  EXPECT_FALSE(d->debitTotal || d->creditTotal || d->balanced || d->difference);
  EXPECT_TRUE(d->items.isEmpty());
  // A container of the wrong kind counts as an empty list. It doesn't raise the "could not be
  // read" chip, which speaks of single lines.
  EXPECT_TRUE(d->chips.isEmpty()) << chipLabels(*d).join(u'|').toStdString();
  EXPECT_EQ(d->kind, VoucherKind::receipt);
  EXPECT_EQ(d->voucherNumber, QStringLiteral("5.0"));
  EXPECT_EQ(d->dateYmd, QStringLiteral("20250405"));
}

TEST(VoucherDetailReply, LedgerMastersOnlyAsAMap) {
  const struct {
    const char* patch;
    std::optional<QString> customerGroup;
    QString partyName;
  } cases[] = {
      {"", QStringLiteral("Sundry Debtors"), QStringLiteral("Acme Buyer Pvt Ltd")},
      // A list of the same masters is no map: no groups, and the party keeps its ledger name.
      {R"({"ledgerMasters":[{"Customer A":{"mailing_name":"Acme Buyer Pvt Ltd","parent":"Sundry Debtors"}}]})",
       std::nullopt, QStringLiteral("Customer A")},
      {R"({"ledgerMasters":{"Customer A":"Sundry Debtors"}})", std::nullopt, QStringLiteral("Customer A")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patch);
    const auto d = V::fromPayload(fixture("detail_masters_shape.json", c.patch), kRequest);
    ASSERT_TRUE(d);
    // Both ledger lines must survive unusable masters. Masters only add the group and the mailing
    // name: with them Customer A shows as Acme Buyer Pvt Ltd under Sundry Debtors, without them
    // the group is empty and the ledger name stands.
    ASSERT_EQ(d->ledgerLines.size(), 2);
    EXPECT_EQ(d->ledgerLines[0].group, c.customerGroup);
    ASSERT_FALSE(d->parties.isEmpty());
    EXPECT_EQ(d->parties[0].name, c.partyName);
  }
}

TEST(VoucherDetailReply, LedgerMastersByFlatName) {
  const Json voucher = Json::object();
  const Json masters = Json::parse(R"({"Customer A":{"parent":"Sundry Debtors"},"Cash":"not a map",
    "Bank":{"parent":"Bank Accounts"}})");
  // The build is given the address of masters, so masters must outlive it. ledgerMasters has to be
  // set before indexMasters(), since masterFor() answers from what that call gathered.
  VoucherBuild b(voucher, kRequest);
  b.ledgerMasters = &masters;
  b.indexMasters();
  // flatName() drops the outer space and line break, so the untidy name meets the key "Customer
  // A". Case still matters, as "customer a" finds nothing, and a master that isn't a map, like
  // Cash, is left out of the index.
  ASSERT_NE(b.masterFor(V::flatName(QStringLiteral(" Customer A\n"))), nullptr);
  EXPECT_EQ(V::s((*b.masterFor(QStringLiteral("Customer A")))["parent"]), QStringLiteral("Sundry Debtors"));
  EXPECT_EQ(V::s((*b.masterFor(QStringLiteral("Bank")))["parent"]), QStringLiteral("Bank Accounts"));
  EXPECT_EQ(b.masterFor(QStringLiteral("Cash")), nullptr);
  EXPECT_EQ(b.masterFor(QStringLiteral("customer a")), nullptr);

  VoucherBuild none(voucher, kRequest);
  // With no masters set, indexing must still be harmless and each lookup must give a null pointer,
  // so callers have to check the result before using it.
  none.indexMasters();
  EXPECT_EQ(none.masterFor(QStringLiteral("Customer A")), nullptr);
}

// ---- Kind and state ----

TEST(VoucherKindResolution, ThroughTheTypeChain) {
  // The walk starts from the voucher's type GUID, or from its type name if that GUID is blank or
  // unknown, and climbs to a reserved type. In the eleven-level fixture, starting at Level 1 runs
  // past the limit of ten, so the voucher's own name decides and gives a journal. Starting at
  // Level 2 leaves ten levels and reaches Sales.
  const struct {
    const char* fixture;
    const char* patch;
    VoucherKind kind;
    const char* reserved;
    // Set only when the voucher's own type name tells the reader something more. It stays empty if
    // that name is itself a reserved one, as with Receipt, or repeats the kind's label in any
    // case, as with "sales invoice". Memorandum falls to journal by default, so its name is kept.
    std::optional<QString> custom;
  } cases[] = {
      {"detail_gst_sales_chain.json", "", VoucherKind::salesInvoice, "Sales", QStringLiteral("GST Sales")},
      // Without the chain a custom name decides alone, and names no reserved type.
      {"detail_gst_sales_chain.json", R"({"voucherTypes":[]})", VoucherKind::journal, "GST Sales",
       QStringLiteral("GST Sales")},
      // No GUID: the starting entry is found by name.
      {"detail_gst_sales_chain.json", R"({"voucher":{"voucher_type_guid":""}})", VoucherKind::salesInvoice, "Sales",
       QStringLiteral("GST Sales")},
      // A GUID the list lacks: by name too.
      {"detail_gst_sales_chain.json", R"({"voucher":{"voucher_type_guid":"vt-gone"}})", VoucherKind::salesInvoice,
       "Sales", QStringLiteral("GST Sales")},
      // A cycle stops the walk: the own name decides.
      {"detail_type_cycle.json", "", VoucherKind::payment, "Payment", std::nullopt},
      // Eleven levels: the walk gives up after ten.
      {"detail_type_chain_eleven.json", "", VoucherKind::journal, "Level 1", QStringLiteral("Level 1")},
      {"detail_type_chain_eleven.json", R"({"voucher":{"voucher_type_guid":"vt-02","voucher_type":"Level 2"}})",
       VoucherKind::salesInvoice, "Sales", QStringLiteral("Level 2")},
      {"detail_gst_sales_chain.json", R"({"voucher":{"voucher_type":"Receipt","voucher_type_guid":""},"voucherTypes":[]})",
       VoucherKind::receipt, "Receipt", std::nullopt},
      {"detail_gst_sales_chain.json", R"({"voucher":{"voucher_type":" Rcpt Note ","voucher_type_guid":""},"voucherTypes":[]})",
       VoucherKind::receiptNote, "Rcpt Note", std::nullopt},
      // A custom name equal to the resolved kind's label says nothing more.
      {"detail_gst_sales_chain.json", R"({"voucher":{"voucher_type":"sales invoice"}})", VoucherKind::salesInvoice,
       "Sales", std::nullopt},
      {"detail_gst_sales_chain.json", R"({"voucher":{"voucher_type":"Memorandum","voucher_type_guid":""},"voucherTypes":[]})",
       VoucherKind::journal, "Memorandum", QStringLiteral("Memorandum")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.patch);
    const auto d = V::fromPayload(fixture(c.fixture, c.patch), kRequest);
    ASSERT_TRUE(d);
    EXPECT_EQ(voucherKindName(d->kind), voucherKindName(c.kind));
    EXPECT_EQ(d->reservedTypeName, QString::fromUtf8(c.reserved));
    EXPECT_EQ(d->customTypeName, c.custom);
  }
}

TEST(VoucherKindResolution, ReservedNamesAndSettlingWords) {
  // The name is trimmed, case is ignored, and then the whole name must match. "Sales Return"
  // therefore isn't a sales invoice although it starts with Sales; it falls to journal like any
  // unknown or empty name.
  const struct {
    const char* name;
    VoucherKind kind;
  } reserved[] = {
      {"Sales", VoucherKind::salesInvoice},        {" PURCHASE ", VoucherKind::purchaseInvoice},
      {"Credit Note", VoucherKind::creditNote},    {"debit note", VoucherKind::debitNote},
      {"Stock Journal", VoucherKind::stockJournal}, {"Receipt", VoucherKind::receipt},
      {"Payment", VoucherKind::payment},           {"Contra", VoucherKind::contra},
      {"Sales Order", VoucherKind::salesOrder},    {"Purchase Order", VoucherKind::purchaseOrder},
      {"Delivery Note", VoucherKind::deliveryNote}, {"Receipt Note", VoucherKind::receiptNote},
      {"Rcpt Note", VoucherKind::receiptNote},     {"Journal", VoucherKind::journal},
      {"Memorandum", VoucherKind::journal},        {"", VoucherKind::journal},
      {"Sales Return", VoucherKind::journal},
  };
  for (const auto& c : reserved)
    EXPECT_EQ(voucherKindName(V::kindForReserved(QString::fromUtf8(c.name))), voucherKindName(c.kind)) << c.name;

  // Unlike the table above, this reading looks for words inside a longer name, so "Counter Sales"
  // gives Sales. A lone "Credit" must not decide: "Credit Card Payment" is a Payment, and only
  // "Credit Note" is a credit note. An empty name stays empty here and doesn't become Journal.
  const struct {
    const char* name;
    const char* word;
  } words[] = {
      {"Bank Receipt", "Receipt"},  {"Credit Card Payment", "Payment"}, {"Cheque", "Cheque"},
      {"Credit Note", "Credit note"}, {"GST Debit Note", "Debit note"}, {"JRNL Adj", "Journal"},
      {"J/V", "Journal"},           {"Contra Entry", "Contra"},         {"Counter Sales", "Sales"},
      {"Purc Local", "Purchase"},   {"", ""},
  };
  for (const auto& c : words)
    EXPECT_EQ(V::baseKindWord(QString::fromUtf8(c.name)), QString::fromUtf8(c.word)) << c.name;
}

TEST(VoucherStateWording, MarksAndChips) {
  // Holds today at 5 April 2025, so 20250406 is tomorrow whenever the test runs. The clock is
  // declared before its scope because locals are destroyed in reverse order, and the scope must
  // end while the clock still exists.
  FakeClock clock(QDateTime(QDate(2025, 4, 5), QTime(12, 0), Qt::UTC));
  ScopedClock scoped(clock);
  const QString deletedBody = QStringLiteral(
      "Tally has deleted this voucher. What follows is the last copy this app synced — it is not in the company's "
      "books, it will not appear in any statement Tally prints, and it must not be relied on as evidence of a "
      "transaction.");
  const QString cancelledBody = QStringLiteral(
      "This voucher is cancelled. Tally keeps the number so the series has no gap, and zeroes the entries — so the "
      "figures below carry no value and this voucher affects no balance.");
  const QString optionalBody = QStringLiteral(
      "This voucher is marked Optional in Tally. It is a memorandum: it is excluded from every report and every "
      "balance until somebody in Tally makes it regular.");
  // The first fixture is marked both deleted and cancelled, and only the deleted mark shows;
  // clearing is_deleted brings out Cancelled. A mark counts as 1, "1" or " 1 ", but not as 1.0,
  // true, 2 or "no". Chips come in a fixed order: state, unreadable lines, future date. An amount
  // of "1,200" is unreadable because of its comma.
  const struct {
    const char* fixture;
    const char* patch;
    QStringList chips;
    const char* title;  // none: no callout
    QString body;
    VoucherTone firstTone;
  } cases[] = {
      {"detail_state_marks.json", "", {QStringLiteral("Deleted in Tally")}, "Deleted", deletedBody,
       VoucherTone::danger},
      {"detail_state_marks.json", R"({"voucher":{"is_deleted":0}})", {QStringLiteral("Cancelled")}, "Cancelled",
       cancelledBody, VoucherTone::danger},
      {"detail_state_marks.json", R"({"voucher":{"is_deleted":null,"is_cancelled":"1"}})",
       {QStringLiteral("Cancelled")}, "Cancelled", cancelledBody, VoucherTone::danger},
      {"detail_state_marks.json", R"({"voucher":{"is_deleted":1.0,"is_cancelled":"no","is_optional":" 1 "}})",
       {QStringLiteral("Optional")}, "Optional", optionalBody, VoucherTone::neutral},
      {"detail_state_marks.json", R"({"voucher":{"is_deleted":1.0,"is_cancelled":true,"is_optional":2}})", {},
       nullptr, QString(), VoucherTone::neutral},
      // A voucher dated tomorrow that is also cancelled.
      {"detail_state_marks.json", R"({"voucher":{"is_deleted":0,"date":"20250406"}})",
       {QStringLiteral("Cancelled"), QStringLiteral("Dated in the future")}, "Cancelled", cancelledBody,
       VoucherTone::danger},
      {"detail_state_marks.json", R"({"voucher":{"is_deleted":0,"is_cancelled":0,"date":"2025-04-06"}})", {},
       nullptr, QString(), VoucherTone::neutral},
      // Two unreadable amounts and a stray inventory element; the empty amount reads as zero.
      {"detail_unreadable_lines.json", "", {QStringLiteral("2 lines could not be read")}, nullptr, QString(),
       VoucherTone::neutral},
      {"detail_unreadable_lines.json", R"({"inventoryEntries":[{"stock_item_name":"Bolt","amount":"x"}]})",
       {QStringLiteral("2 lines could not be read")}, nullptr, QString(), VoucherTone::neutral},
      {"detail_unreadable_lines.json", R"({"inventoryEntries":[],"ledgerEntries":[{"amount":"1,200"}]})",
       {QStringLiteral("1 line could not be read")}, nullptr, QString(), VoucherTone::neutral},
      {"detail_unreadable_lines.json", R"({"voucher":{"is_optional":1,"date":"20991231"}})",
       {QStringLiteral("Optional"), QStringLiteral("2 lines could not be read"), QStringLiteral("Dated in the future")},
       "Optional", optionalBody, VoucherTone::neutral},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.patch);
    const auto d = V::fromPayload(fixture(c.fixture, c.patch), kRequest);
    ASSERT_TRUE(d);
    EXPECT_EQ(chipLabels(*d), c.chips);
    // first() needs a chip to look at, so the tone is checked only where chips are expected. In
    // rows without chips firstTone is just a filler.
    if (!c.chips.isEmpty()) {
      EXPECT_EQ(d->chips.first().tone, c.firstTone);
    }
    // Only a state mark brings a callout. Unreadable lines or a future date give a chip alone, so
    // those rows have no title. The assertion also guards the reads of reason below.
    ASSERT_EQ(d->reason.has_value(), c.title != nullptr);
    if (c.title) {
      EXPECT_EQ(d->reason->title, QString::fromUtf8(c.title));
      EXPECT_EQ(d->reason->body, c.body);
      EXPECT_EQ(d->reason->eyebrow, QStringLiteral("Not in the books"));
    }
  }
}

}  // namespace voucher_detail_service_test
