// Voucher GUID lists, batches of 150 with pauses and retries, and the typed failure of a broken reply.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/clock.h"
#include "core/log.h"
#include "services/tally/tally_reply.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "tally_test_support.h"

namespace voucher_fetch_test {

using namespace std::chrono_literals;

const QString kCompany = QStringLiteral("Acme Traders");
const QString kFrom = QStringLiteral("20240401");
const QString kTo = QStringLiteral("20250331");

QString guid(int i) {
  return QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-%1").arg(i, 8, 16, QLatin1Char('0'));
}

QStringList guids(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << guid(i);
  return out;
}

QByteArray listReply(const QStringList& gs) {
  QByteArray out = "<ENVELOPE><BODY><DATA><COLLECTION>\r\n";
  for (const QString& g : gs)
    out += "<VOUCHER VCHTYPE=\"Sales\">\r\n <GUID>" + g.toUtf8() + "</GUID>\r\n</VOUCHER>\r\n";
  return out + "</COLLECTION></DATA></BODY></ENVELOPE>";
}

// A batch reply naming the GUIDs asked for.
TallyHttpReply echoBatch(const QByteArray& body) {
  static const QRegularExpression re(QStringLiteral("\\$GUID = \"([^\"]+)\""));
  QStringList asked;
  for (auto it = re.globalMatch(QString::fromUtf8(body)); it.hasNext();) asked << it.next().captured(1);
  return ok(listReply(asked));
}

int guidsIn(const QByteArray& body) { return countOf(QString::fromUtf8(body), QStringLiteral("$GUID = ")); }

struct Fixture {
  FakeClock clock;
  ScopedClock scopedClock{clock};
  TallySettings settings;
};

TEST(VoucherFetch, BatchesOf150WithAPauseAfterEveryTenth) {
  struct Case {
    int n;
    QList<int> batchSizes;
    int pauses;
  };
  const Case cases[] = {
      {0, {}, 0},
      {150, {150}, 0},
      {151, {150, 1}, 0},
      {1500, QList<int>(10, 150), 1},
      {1501, QList<int>(10, 150) << 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Fixture fx;
    auto transport = std::make_shared<ScriptedTransport>(echoBatch);
    TallyService service(TallyServiceOptions{transport, {}});
    QList<std::pair<int, int>> progress;
    const QStringList replies =
        runTask(service.fetchVouchersByGuidsBatched(kCompany, guids(c.n), kFrom, kTo, [&](int done, int total) {
          progress.append({done, total});
        }));
    QList<int> sizes;
    for (const QByteArray& b : transport->bodies) sizes << guidsIn(b);
    EXPECT_EQ(sizes, c.batchSizes);
    ASSERT_EQ(replies.size(), c.batchSizes.size());
    // Every GUID is asked for once, in order, and batch replies come back in batch order.
    QStringList seen;
    for (const QString& r : replies)
      for (auto it = QRegularExpression(QStringLiteral("<GUID>(.*?)</GUID>")).globalMatch(r); it.hasNext();)
        seen << it.next().captured(1);
    EXPECT_EQ(seen, guids(c.n));
    EXPECT_EQ(fx.clock.sleeps(), std::vector<std::chrono::milliseconds>(static_cast<size_t>(c.pauses), 500ms));
    ASSERT_EQ(progress.size(), c.batchSizes.size());
    if (!progress.isEmpty()) {
      EXPECT_EQ(progress.last(), std::make_pair(c.n, c.n));
    }
    if (c.n == 151) {
      EXPECT_EQ(progress.first(), std::make_pair(150, 151));
    }
  }
}

// The batch's text, fetched as text or as a reply read for the readers.
QCoro::Task<QString> fetchBatchText(TallyService& service, bool asReply) {
  if (!asReply) co_return co_await service.fetchVoucherBatch(kCompany, kFrom, kTo, guids(2));
  const TallyReply reply = co_await service.fetchVoucherBatchReply(kCompany, kFrom, kTo, guids(2));
  QString text;
  for (const pugi::xpath_node& n : reply.document().select_nodes("//GUID"))
    text += QString::fromUtf8(n.node().text().get()) + QLatin1Char('\n');
  co_return text;
}

TEST(VoucherFetch, ABatchIsTriedThreeTimesThreeThenFiveSecondsApart) {
  for (const bool asReply : {false, true})
    for (const int failures : {2, 3}) {
      SCOPED_TRACE(testing::Message() << "as reply " << asReply << ", failures " << failures);
      Fixture fx;
      int calls = 0;
      auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray& body) -> TallyHttpReply {
        if (++calls <= failures) return TallyHttpReply{500 + calls, {}};
        return echoBatch(body);
      });
      TallyService service(TallyServiceOptions{transport, {}});
      auto fetch = fetchBatchText(service, asReply);
      if (failures == 2) {
        EXPECT_TRUE(runTask(std::move(fetch)).contains(guid(1)));
      } else {
        try {
          runTask(std::move(fetch));
          ADD_FAILURE() << "the third failure must reach the caller";
        } catch (const HttpStatusError& e) {
          EXPECT_EQ(e.userMessage(), QStringLiteral("Tally error: 503"));
        }
      }
      EXPECT_EQ(calls, 3);
      EXPECT_EQ(fx.clock.sleeps(), (std::vector<std::chrono::milliseconds>{3s, 5s}));
      // The same text each time: a retry is the same request.
      EXPECT_EQ(transport->bodies[0], transport->bodies[2]);
    }
}

TEST(VoucherFetch, AllVouchersOfAWindowStartWithTheGuidList) {
  Fixture fx;
  auto transport = std::make_shared<ScriptedTransport>([](const QByteArray& body) {
    if (body.contains("<ID>VoucherGUIDs</ID>")) return ok(listReply(guids(3)));
    return echoBatch(body);
  });
  TallyService service(TallyServiceOptions{transport, {}});
  const QStringList replies = runTask(service.getAllVouchersBatched(kCompany, kFrom, kTo));
  ASSERT_EQ(transport->bodies.size(), 2);
  EXPECT_EQ(guidsIn(transport->bodies[1]), 3);
  EXPECT_EQ(replies.size(), 1);

  auto empty = std::make_shared<ScriptedTransport>([](const QByteArray&) { return ok(listReply({})); });
  TallyService none(TallyServiceOptions{empty, {}});
  EXPECT_TRUE(runTask(none.getAllVouchersBatched(kCompany, kFrom, kTo)).isEmpty());
  EXPECT_EQ(empty->bodies.size(), 1);
}

TEST(VoucherFetch, AGuidOfUnexpectedFormFailsTheFetchBeforeAnyRequest) {
  Fixture fx;
  auto transport = std::make_shared<ScriptedTransport>(echoBatch);
  TallyService service(TallyServiceOptions{transport, {}});
  const QString hostile = QStringLiteral("x\" OR $$IsEqual:1:\"1");
  const QStringList lists[] = {{guid(1), hostile, guid(2)}, {hostile}, {guid(1), guid(2) + QLatin1Char('\n')}};
  for (const QStringList& list : lists) {
    vlog::Capture log;
    try {
      runTask(service.fetchVouchersByGuidsBatched(kCompany, list + guids(300), kFrom, kTo));
      ADD_FAILURE() << "a malformed GUID was left out silently";
    } catch (const MalformedGuidsError& e) {
      EXPECT_EQ(e.count(), 1);
      EXPECT_EQ(e.userMessage(),
                QStringLiteral("1 voucher GUID(s) were not of the form of a Tally GUID, so nothing was asked of Tally."));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("refused 1 voucher GUID(s)")));
  }
  EXPECT_TRUE(transport->bodies.isEmpty());
}

TEST(VoucherFetch, GuidListsAreReadFromTheParsedReply) {
  Fixture fx;
  QByteArray reply;
  auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray&) { return ok(reply); });
  TallyService service(TallyServiceOptions{transport, {}});

  // Tally's TYPE attributes, a GUID on a line of its own, a reference and an empty GUID.
  reply =
      "<ENVELOPE><VOUCHER><GUID TYPE=\"String\"> a-1 </GUID></VOUCHER><VOUCHER><GUID>   </GUID></VOUCHER>"
      "<VOUCHER><GUID>a-1</GUID></VOUCHER><VOUCHER><GUID TYPE=\"String\">\r\n  b-2\r\n </GUID></VOUCHER>"
      "<VOUCHER><GUID >c&#45;3</GUID ></VOUCHER></ENVELOPE>";
  const QStringList expected = {QStringLiteral("a-1"), QStringLiteral("b-2"), QStringLiteral("c-3")};
  EXPECT_EQ(runTask(service.fetchVoucherGUIDs(kCompany, kFrom, kTo)), expected);
  EXPECT_EQ(runTask(service.fetchChangedVoucherGUIDs(kCompany, 0, kFrom, kTo)), expected);
  EXPECT_TRUE(transport->bodies.last().contains("$AlterID > 0"));

  // Attributes and white space on the alteration id too: an edited voucher keeps its id.
  reply =
      "<ENVELOPE><VOUCHER REMOTEID=\"x\"><GUID TYPE=\"String\">a-1</GUID><ALTERID TYPE=\"Number\"> 912</ALTERID>"
      "</VOUCHER><VOUCHER><GUID>\n b-2\n</GUID><ALTERID TYPE=\"Number\">\r\n  913\r\n</ALTERID></VOUCHER>"
      "<VOUCHER><GUID>c-3</GUID><ALTERID>99999999999999999999</ALTERID></VOUCHER></ENVELOPE>";
  EXPECT_EQ(runTask(service.fetchVoucherGuidAlterIds(kCompany, kFrom, kTo)),
            (QMap<QString, qint64>{
                {QStringLiteral("a-1"), 912}, {QStringLiteral("b-2"), 913}, {QStringLiteral("c-3"), 0}}));

  reply =
      "<ENVELOPE><VOUCHER><GUID>a-1</GUID><ALTERID> 12</ALTERID></VOUCHER>"
      "<VOUCHER><GUID>b-2</GUID><ALTERID>abc</ALTERID></VOUCHER>"
      "<VOUCHER><GUID>c-3</GUID></VOUCHER>"
      "<VOUCHER><GUID>a-1</GUID><ALTERID>40</ALTERID></VOUCHER><VOUCHER><ALTERID>9</ALTERID></VOUCHER></ENVELOPE>";
  const QMap<QString, qint64> alterIds = runTask(service.fetchVoucherGuidAlterIds(kCompany, kFrom, kTo));
  EXPECT_EQ(alterIds, (QMap<QString, qint64>{
                          {QStringLiteral("a-1"), 40}, {QStringLiteral("b-2"), 0}, {QStringLiteral("c-3"), 0}}));

  // Elements whose names begin with VOUCHER (type name, number, key) do not start a new voucher.
  reply =
      "<ENVELOPE><VOUCHER><GUID>d-4</GUID><VOUCHERTYPENAME>Sales</VOUCHERTYPENAME><VOUCHERNUMBER>7</VOUCHERNUMBER>"
      "<ALTERID>77</ALTERID></VOUCHER>\n<VOUCHER\tREMOTEID=\"r\"><VOUCHERKEY>k</VOUCHERKEY><GUID>e-5</GUID>"
      "<ALTERID>78</ALTERID></VOUCHER><VOUCHER/></ENVELOPE>";
  EXPECT_EQ(runTask(service.fetchVoucherGuidAlterIds(kCompany, kFrom, kTo)),
            (QMap<QString, qint64>{{QStringLiteral("d-4"), 77}, {QStringLiteral("e-5"), 78}}));
}

// The lists the clean-up and the incremental run read: each voucher's own GUID, once, whatever GUIDs its
// entries carry, as the voucher reader and parseVoucherGuids read them.
TEST(VoucherFetch, GuidListsHoldVouchersOnce) {
  Fixture fx;
  const QByteArray reply =
      "<ENVELOPE><BODY><DATA><COLLECTION>"
      "<VOUCHER><ALLLEDGERENTRIES.LIST><GUID>entry-1</GUID></ALLLEDGERENTRIES.LIST><GUID>a-1</GUID>"
      "<ALLINVENTORYENTRIES.LIST><BATCHALLOCATIONS.LIST><GUID>entry-2</GUID></BATCHALLOCATIONS.LIST>"
      "</ALLINVENTORYENTRIES.LIST></VOUCHER>"
      "<VOUCHER><GUID>b-2</GUID></VOUCHER>"
      "<VOUCHER><GUID> a-1 </GUID></VOUCHER>"
      "<VOUCHER><ALLLEDGERENTRIES.LIST><GUID>entry-3</GUID></ALLLEDGERENTRIES.LIST></VOUCHER>"
      "<VOUCHER><GUID>c-3</GUID><GUID>c-4</GUID></VOUCHER>"
      "</COLLECTION></DATA></BODY></ENVELOPE>";
  auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray&) { return ok(reply); });
  TallyService service(TallyServiceOptions{transport, {}});
  const QStringList expected = {QStringLiteral("a-1"), QStringLiteral("b-2"), QStringLiteral("c-3")};
  EXPECT_EQ(runTask(service.fetchVoucherGUIDs(kCompany, kFrom, kTo)), expected);
  EXPECT_EQ(runTask(service.fetchChangedVoucherGUIDs(kCompany, 3, kFrom, kTo)), expected);
  EXPECT_EQ(TallyXmlParser::parseVoucherGuids(QString::fromUtf8(reply)), expected);
  EXPECT_EQ(runTask(service.fetchVoucherGuidAlterIds(kCompany, kFrom, kTo)).keys(), expected);
}

// The alteration id the incremental run judges an edit by is the voucher's own, read as the voucher reader
// reads it: not the first ALTERID anywhere below the voucher, and with Tally's grouping commas.
TEST(VoucherFetch, AlterIdIsTheVouchersOwn) {
  Fixture fx;
  const QByteArray reply =
      "<ENVELOPE><BODY><DATA><COLLECTION>"
      "<VOUCHER><GUID>a-1</GUID><ALLINVENTORYENTRIES.LIST><ALTERID>5</ALTERID></ALLINVENTORYENTRIES.LIST>"
      "<ALTERID>12,345</ALTERID></VOUCHER>"
      "<VOUCHER><ALLLEDGERENTRIES.LIST><GUID>entry-1</GUID><ALTERID>6</ALTERID></ALLLEDGERENTRIES.LIST>"
      "<GUID>b-2</GUID><ALTERID TYPE=\"Number\"> 1,00,001 </ALTERID></VOUCHER>"
      "<VOUCHER><GUID>c-3</GUID><ALLLEDGERENTRIES.LIST><ALTERID>7</ALTERID></ALLLEDGERENTRIES.LIST></VOUCHER>"
      "</COLLECTION></DATA></BODY></ENVELOPE>";
  auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray&) { return ok(reply); });
  TallyService service(TallyServiceOptions{transport, {}});
  const QMap<QString, qint64> ids = runTask(service.fetchVoucherGuidAlterIds(kCompany, kFrom, kTo));
  EXPECT_EQ(ids, (QMap<QString, qint64>{
                     {QStringLiteral("a-1"), 12345}, {QStringLiteral("b-2"), 100001}, {QStringLiteral("c-3"), 0}}));
  // The voucher reader's own reading of the same vouchers.
  const QList<Voucher> vouchers = TallyXmlParser::parseVouchers(QString::fromUtf8(reply));
  ASSERT_EQ(vouchers.size(), 3);
  for (const Voucher& v : vouchers) EXPECT_EQ(ids.value(v.voucherGuid, -1), v.alterId) << v.voucherGuid.toStdString();
}

TEST(VoucherFetch, ABrokenOrRefusedReplyIsAFailedReadNotAnEmptyList) {
  struct Case {
    const char* name;
    QByteArray reply;
    TallyReplyError::Kind kind;
    const char* sentence;
  };
  const Case cases[] = {
      {"cut off", "<ENVELOPE><BODY><DATA><COLLECTION><VOUCHER><GUID>a-1</GUID></VOUCHER><VOU",
       TallyReplyError::Kind::NotXml, "Tally's reply to VoucherGUIDs could not be read"},
      {"empty", "", TallyReplyError::Kind::NotXml, "Tally's reply to VoucherGUIDs could not be read"},
      {"line error",
       "<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>0</STATUS></HEADER><BODY><DATA>"
       "<LINEERROR>Could not set 'SVCurrentCompany' to 'Acme'</LINEERROR></DATA></BODY></ENVELOPE>",
       TallyReplyError::Kind::TallyReportedError,
       "Tally could not answer VoucherGUIDs: Could not set 'SVCurrentCompany' to 'Acme'"},
      {"unknown request", "<RESPONSE>Unknown Request, cannot be processed</RESPONSE>",
       TallyReplyError::Kind::TallyReportedError,
       "Tally could not answer VoucherGUIDs: Unknown Request, cannot be processed"},
      // Tally's failure status alone, with GUIDs the pattern readers would otherwise have taken.
      {"status zero",
       "<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>0</STATUS></HEADER><BODY><DATA><COLLECTION>"
       "<VOUCHER><GUID>a-1</GUID><ALTERID>3</ALTERID></VOUCHER></COLLECTION></DATA></BODY></ENVELOPE>",
       TallyReplyError::Kind::TallyReportedError, "Tally could not answer VoucherGUIDs: the request failed (status 0)"},
      {"too deep",
       "<ENVELOPE><VOUCHER><GUID>a-1</GUID>" + QByteArray(300, 'x').replace("x", "<L>") + "</VOUCHER>" +
           QByteArray(300, 'x').replace("x", "</L>") + "</ENVELOPE>",
       TallyReplyError::Kind::NotXml, "Tally's reply to VoucherGUIDs could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fx;
    auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray&) { return ok(c.reply); });
    TallyService service(TallyServiceOptions{transport, {}});
    try {
      runTask(service.fetchVoucherGUIDs(kCompany, kFrom, kTo));
      ADD_FAILURE() << "expected a failed read";
    } catch (const TallyReplyError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_TRUE(e.userMessage().startsWith(QLatin1String(c.sentence))) << e.userMessage().toStdString();
    }
    // Every other export path judges the reply alike.
    EXPECT_THROW(runTask(service.fetchChangedVoucherGUIDs(kCompany, 5, kFrom, kTo)), TallyReplyError);
    EXPECT_THROW(runTask(service.fetchVoucherGuidAlterIds(kCompany, kFrom, kTo)), TallyReplyError);
    EXPECT_THROW(runTask(service.getAllVouchersGuid(kCompany, kFrom, kTo)), TallyReplyError);
    EXPECT_THROW(runTask(service.getAllGroups(kCompany, 0)), TallyReplyError);
    // getTallyData itself hands any 200 reply back as text, for callers that judge it themselves.
    EXPECT_EQ(runTask(service.getTallyData(TallyRequestText::voucherGuids(kCompany, kFrom, kTo))),
              QString::fromUtf8(c.reply));
  }
}

}  // namespace voucher_fetch_test
