// A reply read once from its bytes: it reads as the client's text of the same bytes reads, it is refused
// where the text's check refuses it, and a capture keeps the bytes as they came.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "services/tally/tally_service.h"
#include "tally_test_support.h"

namespace reply_read_test {

const QString kGuidA = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-00000001");
const QString kGuidB = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-00000002");

QByteArray voucher(const QString& guid, const QByteArray& narration) {
  return "<VOUCHER VCHTYPE=\"Sales\" ACTION=\"Create\">\r\n <GUID>" + guid.toUtf8() +
         "</GUID>\r\n <DATE>20240401</DATE>\r\n <VOUCHERTYPENAME>Sales</VOUCHERTYPENAME>\r\n <NARRATION>" + narration +
         "</NARRATION>\r\n <PARTYLEDGERNAME>Ravi &amp; Sons</PARTYLEDGERNAME>\r\n <ALLLEDGERENTRIES.LIST>\r\n  "
         "<LEDGERNAME>Sales &#38; Services</LEDGERNAME>\r\n  <AMOUNT> 1,500.50</AMOUNT>\r\n "
         "</ALLLEDGERENTRIES.LIST>\r\n</VOUCHER>\r\n";
}

QByteArray envelope(const QByteArray& inner) {
  return "<ENVELOPE>\r\n<BODY><DATA><COLLECTION>\r\n" + inner + "</COLLECTION></DATA></BODY>\r\n</ENVELOPE>\r\n";
}

// What the readers give, field by field, for comparing two readings.
QStringList summary(const QList<Voucher>& vouchers) {
  QStringList out;
  for (const Voucher& v : vouchers) {
    QString line = v.voucherGuid + u'|' + v.narration.value_or(QStringLiteral("<none>")) + u'|' +
                   v.partyLedgerName.value_or(QStringLiteral("<none>"));
    for (const LedgerEntry& e : v.ledgerEntries) line += u'|' + e.ledgerName + u'=' + QString::number(e.amount, 'f', 2);
    out << line;
  }
  return out;
}

TEST(ReplyRead, ReadsAsTheClientsTextOfTheSameBytes) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString firstNarration;
  };
  const Case cases[] = {
      {"plain UTF-8", envelope(voucher(kGuidA, "Paid \xE2\x82\xB9 500") + voucher(kGuidB, "Second")),
       QStringLiteral("Paid \u20B9 500")},
      {"a byte-order mark", "\xEF\xBB\xBF" + envelope(voucher(kGuidA, "With a mark") + voucher(kGuidB, "x")),
       QStringLiteral("With a mark")},
      // Not UTF-8: a Latin-1 byte and a broken sequence read as U+FFFD, as the text does.
      {"bytes that are not UTF-8", envelope(voucher(kGuidA, "Caf\xE9 \xC3\x28 end") + voucher(kGuidB, "ok")),
       QStringLiteral("Caf\uFFFD \uFFFD( end")},
      {"a declaration and character data", "<?xml version=\"1.0\"?>" +
           envelope(voucher(kGuidA, "<![CDATA[a < b]]> &#8377;") + voucher(kGuidB, "y")),
       QStringLiteral("a < b \u20B9")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<Voucher> fromText = TallyXmlParser::parseVouchers(TallyService::decodeTally(c.bytes));
    const QList<Voucher> once = TallyXmlParser::parseVouchers(TallyReply::read(c.bytes, QStringLiteral("VoucherBatch")));
    ASSERT_EQ(once.size(), 2);
    EXPECT_EQ(once[0].narration.value_or(QString()), c.firstNarration);
    EXPECT_EQ(once[0].partyLedgerName.value_or(QString()), QStringLiteral("Ravi & Sons"));
    EXPECT_EQ(summary(once), summary(fromText));
  }
}

TEST(ReplyRead, RefusedExactlyWhereTheTextsCheckRefuses) {
  const QByteArray good = envelope(voucher(kGuidA, "fine"));
  struct Case {
    const char* name;
    QByteArray bytes;
    TallyReplyError::Kind kind;
  };
  const Case cases[] = {
      {"cut off", good.left(good.size() / 2), TallyReplyError::Kind::NotXml},
      {"empty", QByteArray(), TallyReplyError::Kind::NotXml},
      {"cut off inside bytes that are not UTF-8", envelope(voucher(kGuidA, "\xFF\xFE")).left(150),
       TallyReplyError::Kind::NotXml},
      {"Tally's line error",
       "<ENVELOPE><BODY><DATA><LINEERROR>Could not find Company 'X'</LINEERROR></DATA></BODY></ENVELOPE>",
       TallyReplyError::Kind::TallyReportedError},
      {"a bare response", "<RESPONSE>Unknown Request, cannot be processed</RESPONSE>",
       TallyReplyError::Kind::TallyReportedError},
      {"status 0", "<ENVELOPE><HEADER><STATUS>0</STATUS></HEADER><BODY/></ENVELOPE>",
       TallyReplyError::Kind::TallyReportedError},
      {"nested too deep", QByteArray("<A>").repeated(300) + QByteArray("</A>").repeated(300),
       TallyReplyError::Kind::NotXml},
  };
  const QString label = QStringLiteral("VoucherBatch");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString expected;
    try {
      TallyService::checkExportReply(c.bytes, label);
      ADD_FAILURE() << "the text's check took it";
    } catch (const TallyReplyError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      expected = e.userMessage();
    }
    try {
      TallyReply::read(c.bytes, label);
      ADD_FAILURE() << "read once, it was taken";
    } catch (const TallyReplyError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.userMessage(), expected);
    }
  }
  EXPECT_NO_THROW(TallyReply::read(good, label));
}

TEST(ReplyRead, ACapturedVoucherBatchKeepsTheBytesAsTheyCameAndReplaysTheSameVouchers) {
  QTemporaryDir dir;
  TallySettings settings(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("replay"), dir.path());
  // References and line ends that a parse in place rewrites inside its buffer.
  const QByteArray raw = envelope(voucher(kGuidA, "Caf\xE9 &amp; more") + voucher(kGuidB, "B &#13; end"));
  auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray&) { return ok(raw); });
  TallyService service(TallyServiceOptions{transport, {}});
  const QString company = QStringLiteral("Acme");
  const QString from = QStringLiteral("20240401"), to = QStringLiteral("20250331");

  const QList<Voucher> live = runTask(service.fetchVouchersByGuids(company, {kGuidA, kGuidB}, from, to));
  ASSERT_EQ(live.size(), 2);
  EXPECT_EQ(live[0].narration.value_or(QString()), QStringLiteral("Caf\uFFFD & more"));
  QFile f(*TallyService::captureFilePath(TallyRequestText::voucherBatch(company, from, to, {kGuidA, kGuidB})));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), raw);

  const QList<Voucher> replayed = runTask(service.fetchVouchersByGuids(company, {kGuidA, kGuidB}, from, to));
  EXPECT_EQ(transport->bodies.size(), 1);
  EXPECT_EQ(summary(replayed), summary(live));
}

}  // namespace reply_read_test
