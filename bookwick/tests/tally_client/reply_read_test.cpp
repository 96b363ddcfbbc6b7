// A reply read once from its bytes: it reads as the client's text of the same bytes reads, it is refused
// where the text's check refuses it, and a capture keeps the bytes as they came.
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "models/field_table.h"
#include "services/tally/tally_service.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_parse_render.h"
#include "standins/tally/tally_reply_render.h"
#include "tally_test_support.h"

namespace reply_read_test {

using namespace Qt::StringLiterals;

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

// UTF-16 as Tally may send it, from UTF-8 text.
QByteArray utf16(const QByteArray& utf8, bool littleEndian, bool mark) {
  QString text = QString::fromUtf8(utf8);
  if (mark) text.prepend(QChar(0xFEFF));
  QByteArray out;
  for (const QChar c : std::as_const(text)) {
    const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
    out += littleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
  }
  return out;
}

// Each reply read as one document (whatever its size) and read record by record (from 0 bytes on), where
// its shape allows.
constexpr qsizetype kWhole = std::numeric_limits<qsizetype>::max();
constexpr qsizetype kByRecords = 0;
// The most levels of elements a voucher's narration may hold: the narration lies five levels below the
// envelope (level 0), and no node may lie more than 256 levels down.
constexpr int kMaxDepthInVoucher = 256 - 5;

TEST(ReplyRead, ReadsAsTheClientsTextOfTheSameBytes) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString firstNarration;
    bool byRecords;     // read record by record when asked to
    QByteArray asText;  // the text whose reading it matches, when not the bytes themselves
  };
  const QByteArray plain = envelope(voucher(kGuidA, "Paid \xE2\x82\xB9 500") + voucher(kGuidB, "Second"));
  const QString rupee = QStringLiteral("Paid \u20B9 500");
  const Case cases[] = {
      {"plain UTF-8", plain, rupee, true, {}},
      {"a byte-order mark", "\xEF\xBB\xBF" + envelope(voucher(kGuidA, "With a mark") + voucher(kGuidB, "x")),
       QStringLiteral("With a mark"), true, {}},
      // Not UTF-8: a Latin-1 byte and a broken sequence read as U+FFFD, as the text does.
      {"bytes that are not UTF-8", envelope(voucher(kGuidA, "Caf\xE9 \xC3\x28 end") + voucher(kGuidB, "ok")),
       QStringLiteral("Caf\uFFFD \uFFFD( end"), true, {}},
      {"a declaration and character data", "<?xml version=\"1.0\"?>" +
           envelope(voucher(kGuidA, "<![CDATA[a < b]]> &#8377;") + voucher(kGuidB, "y")),
       QStringLiteral("a < b \u20B9"), false, {}},
      {"a declaration, a comment and an empty record", "<?xml version=\"1.0\"?>\n" +
           envelope(voucher(kGuidA, "Paid \xE2\x82\xB9 500") + "<VOUCHER/>\n<!-- end -->" + voucher(kGuidB, "z")),
       rupee, false, {}},
      {"UTF-16, little-endian with a mark", utf16(plain, true, true), rupee, true, plain},
      {"UTF-16, big-endian with a mark", utf16(plain, false, true), rupee, true, plain},
      {"UTF-16, little-endian without a mark", utf16(plain, true, false), rupee, true, plain},
  };
  for (const Case& c : cases) {
    for (const qsizetype from : {kWhole, kByRecords}) {
      SCOPED_TRACE(std::string(c.name) + (from == kWhole ? " (whole)" : " (by records)"));
      const QByteArray& textBytes = c.asText.isEmpty() ? c.bytes : c.asText;
      const QList<Voucher> fromText = TallyXmlParser::parseVouchers(TallyService::decodeTally(textBytes));
      const TallyReply reply = TallyReply::read(c.bytes, QStringLiteral("VoucherBatch"), from);
      EXPECT_EQ(reply.byRecords(), from == kByRecords && c.byRecords);
      const QList<Voucher> once = TallyXmlParser::parseVouchers(reply);
      ASSERT_EQ(once.size(), 2);
      EXPECT_EQ(once[0].narration.value_or(QString()), c.firstNarration);
      EXPECT_EQ(once[0].partyLedgerName.value_or(QString()), QStringLiteral("Ravi & Sons"));
      EXPECT_EQ(summary(once), summary(fromText));
      EXPECT_EQ(TallyXmlParser::parseVoucherGuidEntries(reply),
                TallyXmlParser::parseVoucherGuidEntries(TallyService::decodeTally(textBytes)));
    }
  }
}

// One byte that is not UTF-8, or one character that is not ASCII, at every place in a long narration
// (so at every place within the blocks a reply's ASCII is passed over in): the reply reads as its text.
TEST(ReplyRead, ABrokenOrWideCharacterAnywhereReadsAsTheTextReadsIt) {
  const QByteArray ascii(150, 'n');
  for (const QByteArray& odd : {QByteArray("\xE9"), QByteArray("\xC3\xA9"), QByteArray("\xE2\x82"),
                                QByteArray("\xE2\x82\xB9")}) {
    for (qsizetype at = 0; at < ascii.size(); ++at) {
      QByteArray narration = ascii;
      narration.replace(at, 1, odd);
      const QByteArray bytes = envelope(voucher(kGuidA, narration) + voucher(kGuidB, "x"));
      const QList<Voucher> once = TallyXmlParser::parseVouchers(TallyReply::read(bytes, u"VoucherBatch"_s));
      const QList<Voucher> fromText = TallyXmlParser::parseVouchers(TallyService::decodeTally(bytes));
      ASSERT_EQ(once.size(), 2);
      ASSERT_EQ(summary(once), summary(fromText)) << "at " << at << " of " << odd.toHex().toStdString();
    }
  }
  // And the plain case itself: nothing is replaced in ASCII.
  const QByteArray bytes = envelope(voucher(kGuidA, ascii) + voucher(kGuidB, "x"));
  EXPECT_EQ(TallyXmlParser::parseVouchers(TallyReply::read(bytes, u"VoucherBatch"_s))[0].narration,
            QString::fromLatin1(ascii));
}

// Bytes are taken as UTF-8 exactly where Qt takes them so (and read as its text of them otherwise), at
// any place in the blocks the text is passed over in, after other characters too; a reference to U+0000
// goes wherever it stands.
TEST(ReplyRead, Utf8IsJudgedAsTheClientsTextJudgesIt) {
  const unsigned char odd[] = {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF,
                               0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF, 0x9F, 0xA0, 0x8F, 0x90, 'a'};
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    QByteArray bytes = "<A>" + QByteArray(int(random() % 140), 'n');
    for (int k = 1 + int(random() % 4); k > 0; --k) bytes += char(odd[random() % std::size(odd)]);
    bytes += QByteArray(int(random() % 70), 'z') + "</A>";
    ASSERT_EQ(TallyReply::utf8(bytes), QString::fromUtf8(bytes).toUtf8()) << bytes.toHex().toStdString();
  }
  // Well-formed characters all over a longer text (a rupee sign in every ledger), and one odd run of
  // bytes among them or none: every block's characters are judged, not the first ones only.
  const QByteArray wide[] = {"\xC3\xA9", "\xE2\x82\xB9", "\xF0\x9D\x84\x9E", "\xC3\xA9\xE2\x82\xB9"};
  for (int i = 0; i < 5000; ++i) {
    QByteArray bytes = "<A>" + QByteArray(int(random() % 80), 'n');
    while (bytes.size() < 400) bytes += wide[random() % std::size(wide)] + QByteArray(int(random() % 90), 'n');
    if (random() % 2) {
      QByteArray run;
      for (int k = 1 + int(random() % 3); k > 0; --k) run += char(odd[random() % std::size(odd)]);
      bytes.insert(qsizetype(3 + random() % std::uint32_t(bytes.size() - 3)), run);
    }
    bytes += "</A>";
    ASSERT_EQ(TallyReply::utf8(bytes), QString::fromUtf8(bytes).toUtf8()) << bytes.toHex().toStdString();
  }
  for (const qsizetype at : {0, 40, 61, 62, 63, 64, 65, 127, 128}) {
    SCOPED_TRACE(at);
    for (const QByteArray& pad : {QByteArray("n"), QByteArray("\xC3\xA9")}) {
      QByteArray text = pad.repeated(200);
      text.insert(at * pad.size(), "&#0;");
      QByteArray expected = pad.repeated(200);
      EXPECT_EQ(TallyReply::utf8(text), expected);
      text.insert(0, "&#x00;&amp;&#48;");
      EXPECT_EQ(TallyReply::utf8(text), "&amp;&#48;" + expected);
    }
  }
}

// The text with its NUL bytes noticed is the text utf8 gives (its references to U+0000 kept), and a NUL byte
// is noticed wherever it stands: in any lane of the 64-byte blocks, in the tail after them, after the first
// byte outside ASCII, in text decoded afresh, in UTF-16.
TEST(ReplyRead, NulBytesNoticedWhereverTheyStand) {
  const auto check = [](const QByteArray& bytes, bool nul) {
    bool holds = !nul;
    const QByteArray text = TallyReply::utf8NoticingNul(bytes, holds);
    EXPECT_EQ(text, TallyReply::utf8(bytes, false));
    EXPECT_EQ(text.contains('\0'), nul);
    EXPECT_EQ(holds, nul);
  };
  for (const QByteArray& pad : {QByteArray("n"), QByteArray("\xC3\xA9"), QByteArray("\xFF")}) {
    SCOPED_TRACE(pad.toHex().toStdString());
    const QByteArray text = "<A>" + pad.repeated(100) + "&#0;</A>";
    check(text, false);
    // Not at 1: "<" and a NUL byte open UTF-16 text.
    for (const qsizetype at : std::initializer_list<qsizetype>{0, 2, 15, 16, 31, 47, 63, 64, 100, 127, 128, 150}) {
      if (at >= text.size()) continue;
      SCOPED_TRACE(at);
      QByteArray with = text;
      with[at] = '\0';
      check(with, true);
      check(with.left(at + 1), true);  // the NUL the last byte
    }
  }
  check(utf16("<A>ab</A>", true, true), false);
  QByteArray wide = utf16("<A>a@b</A>", true, true);
  wide.replace(wide.indexOf(QByteArray("@\0", 2)), 2, QByteArray("\0\0", 2));  // U+0000
  check(wide, true);
}

// Half of a surrogate pair in UTF-16 text reads as U+FFFD, as malformed UTF-8 does.
TEST(ReplyRead, UnpairedHalvesInUtf16ReadAsReplacementCharacters) {
  QByteArray bytes = utf16(envelope(voucher(kGuidA, "x@y@") + voucher(kGuidB, "z")), true, true);
  for (qsizetype at = bytes.indexOf(QByteArray("@\0", 2)); at >= 0; at = bytes.indexOf(QByteArray("@\0", 2), at))
    bytes.replace(at, 2, QByteArray("\x00\xD8", 2));  // a high half with no low half after it
  for (const qsizetype from : {kWhole, kByRecords}) {
    const QList<Voucher> read = TallyXmlParser::parseVouchers(TallyReply::read(bytes, QStringLiteral("VoucherBatch"), from));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].narration.value_or(QString()), QStringLiteral("x\uFFFDy\uFFFD"));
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
      {"cut off after a whole record", envelope(voucher(kGuidA, "a") + voucher(kGuidB, "b")).chopped(30),
       TallyReplyError::Kind::NotXml},
      {"empty", QByteArray(), TallyReplyError::Kind::NotXml},
      {"cut off inside bytes that are not UTF-8", envelope(voucher(kGuidA, "\xFF\xFE")).left(150),
       TallyReplyError::Kind::NotXml},
      {"an end tag that does not match inside a record",
       envelope(voucher(kGuidA, "a") + "<VOUCHER><GUID>x</GUIDS></VOUCHER>"), TallyReplyError::Kind::NotXml},
      {"an attribute without quotes inside a record",
       envelope(voucher(kGuidA, "a") + "<VOUCHER A=1><GUID>x</GUID></VOUCHER>"), TallyReplyError::Kind::NotXml},
      {"Tally's line error",
       "<ENVELOPE><BODY><DATA><LINEERROR>Could not find Company 'X'</LINEERROR></DATA></BODY></ENVELOPE>",
       TallyReplyError::Kind::TallyReportedError},
      {"Tally's line error before the records",
       "<ENVELOPE><BODY><DATA><LINEERROR>Could not find Company 'X'</LINEERROR><COLLECTION>" +
           voucher(kGuidA, "a") + "</COLLECTION></DATA></BODY></ENVELOPE>",
       TallyReplyError::Kind::TallyReportedError},
      {"a bare response", "<RESPONSE>Unknown Request, cannot be processed</RESPONSE>",
       TallyReplyError::Kind::TallyReportedError},
      {"status 0", "<ENVELOPE><HEADER><STATUS>0</STATUS></HEADER><BODY/></ENVELOPE>",
       TallyReplyError::Kind::TallyReportedError},
      {"status 0 before records",
       "<ENVELOPE><HEADER><STATUS>0</STATUS></HEADER><BODY><DATA><COLLECTION>" + voucher(kGuidA, "a") +
           "</COLLECTION></DATA></BODY></ENVELOPE>",
       TallyReplyError::Kind::TallyReportedError},
      {"nested too deep", QByteArray("<A>").repeated(300) + QByteArray("</A>").repeated(300),
       TallyReplyError::Kind::NotXml},
      {"nested too deep inside a record",
       envelope("<VOUCHER>" + QByteArray("<A>").repeated(300) + QByteArray("</A>").repeated(300) + "</VOUCHER>"),
       TallyReplyError::Kind::NotXml},
  };
  const QString label = QStringLiteral("VoucherBatch");
  for (const Case& c : cases) {
    QString expected;
    try {
      TallyService::checkExportReply(c.bytes, label);
      ADD_FAILURE() << c.name << ": the text's check took it";
    } catch (const TallyReplyError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name;
      expected = e.userMessage();
    }
    for (const qsizetype from : {kWhole, kByRecords}) {
      SCOPED_TRACE(std::string(c.name) + (from == kWhole ? " (whole)" : " (by records)"));
      try {
        TallyReply::read(c.bytes, label, from);
        ADD_FAILURE() << "read once, it was taken";
      } catch (const TallyReplyError& e) {
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(e.userMessage(), expected);
      }
    }
    try {
      TallyXmlParser::readVouchers(c.bytes, label, 1, 0, 1);
      ADD_FAILURE() << c.name << ": read in runs, it was taken";
    } catch (const TallyReplyError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name << " (in runs)";
      EXPECT_EQ(e.userMessage(), expected) << c.name << " (in runs)";
    }
  }
  EXPECT_NO_THROW(TallyReply::read(good, label));
  EXPECT_TRUE(TallyReply::read(good, label, kByRecords).byRecords());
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

// Every reader of masters, closings, reports and GUID lists, given the reply read once, reads what it
// reads from the same reply's text: the stand-in's replies to the client's own requests.
TEST(ReplyRead, EveryReaderReadsTheReplyReadOnceAsItReadsTheText) {
  const sample_books::Books books = sample_books::generate(5, sample_books::Size::Small);
  const tally_standin::ReplyRenderer renderer(books);
  auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray& body) { return ok(renderer.answer(body)); });
  TallySettings settings;
  TallyService service(TallyServiceOptions{transport, {}});
  const QString company = QString::fromStdString(books.company.name);
  const QString co = QString::fromStdString(books.company.guid);
  const QString from = QString::fromStdString(books.company.startingFrom);
  const QString to = QString::fromStdString(books.company.endingAt);
  const auto text = [&](const QString& request) { return runTask(service.getTallyData(request)); };

  for (const TallyMaster m : {TallyMaster::Groups, TallyMaster::Ledgers, TallyMaster::StockGroups,
                              TallyMaster::StockItems, TallyMaster::Units, TallyMaster::Godowns}) {
    SCOPED_TRACE(tallyMasterCollection(m).toStdString());
    const QString xml = text(TallyRequestText::master(m, company, 0, from, to));
    const TallyReply reply = runTask(service.masterReply(m, company, 0, from, to));
    const auto same = [](const auto& once, const auto& fromText, bool mayBeEmpty = false) {
      EXPECT_TRUE(mayBeEmpty || !once.isEmpty());
      EXPECT_TRUE(once == fromText);
    };
    switch (m) {
      case TallyMaster::Groups:
        same(TallyXmlParser::parseGroups(reply, co), TallyXmlParser::parseGroups(xml, co));
        break;
      case TallyMaster::Ledgers:
        same(TallyXmlParser::parseLedgers(reply), TallyXmlParser::parseLedgers(xml));
        same(TallyXmlParser::parseEntityUdfs(reply, u"LEDGER"_s, u"ledgers"_s, co),
             TallyXmlParser::parseEntityUdfs(xml, u"LEDGER"_s, u"ledgers"_s, co), true);
        break;
      case TallyMaster::StockGroups:
        same(TallyXmlParser::parseStockGroups(reply, co), TallyXmlParser::parseStockGroups(xml, co), true);
        break;
      case TallyMaster::StockItems:
        same(TallyXmlParser::parseStockItems(reply), TallyXmlParser::parseStockItems(xml));
        same(TallyXmlParser::parseEntityUdfs(reply, u"STOCKITEM"_s, u"stock_items"_s, co),
             TallyXmlParser::parseEntityUdfs(xml, u"STOCKITEM"_s, u"stock_items"_s, co), true);
        break;
      case TallyMaster::Units:
        same(TallyXmlParser::parseUnits(reply, co), TallyXmlParser::parseUnits(xml, co));
        break;
      case TallyMaster::Godowns:
        same(TallyXmlParser::parseGodowns(reply, co), TallyXmlParser::parseGodowns(xml, co));
        break;
    }
  }
  EXPECT_EQ(TallyXmlParser::parseVoucherTypes(runTask(service.voucherTypesReply(company))),
            TallyXmlParser::parseVoucherTypes(text(TallyService::voucherTypesRequestXml(company, 0))));
  const QStringList guids = TallyXmlParser::parseVoucherGuidEntries(runTask(service.allVouchersGuidReply(company, from, to)));
  EXPECT_EQ(guids.size(), qsizetype(books.vouchers.size()));
  EXPECT_EQ(guids, TallyXmlParser::parseVoucherGuidEntries(text(TallyRequestText::allVouchers(company, from, to))));

  for (const QString& name : {u"Trial Balance"_s, u"Profit and Loss"_s, u"Balance Sheet"_s}) {
    SCOPED_TRACE(name.toStdString());
    const auto lines = [](const QList<ReportLine>& list) {
      QStringList out;
      for (const ReportLine& l : list)
        out << u"%1|%2|%3|%4|%5"_s.arg(l.name).arg(l.amount, 0, 'f', 2).arg(l.debit, 0, 'f', 2).arg(l.credit, 0, 'f', 2).arg(l.isSub);
      return out;
    };
    const QStringList once = lines(TallyXmlParser::parseReport(runTask(service.reportReply(name, company, from, to)), name));
    EXPECT_FALSE(once.isEmpty());
    EXPECT_EQ(once, lines(TallyXmlParser::parseReport(text(TallyService::reportEnvelope(name, company, from, to)), name)));
  }

  const QString month = from.left(4) + u"0630"_s;
  const auto read = [&](const QString& request) { return TallyReply::read(renderer.answer(request.toUtf8()), u"Closing"_s); };
  QStringList once, fromText;
  for (const LedgerClosingData& r : TallyXmlParser::parseLedgerClosingBalances(read(TallyRequestText::ledgerClosing(company, from, month))))
    once << r.ledgerGuid + u'|' + QString::number(r.closingBalance, 'f', 2);
  for (const LedgerClosingData& r : TallyXmlParser::parseLedgerClosingBalances(text(TallyRequestText::ledgerClosing(company, from, month))))
    fromText << r.ledgerGuid + u'|' + QString::number(r.closingBalance, 'f', 2);
  for (const StockItemClosingData& r : TallyXmlParser::parseStockItemClosingBalances(read(TallyRequestText::stockClosing(company, from, month))))
    once << r.stockItemGuid + u'|' + QString::number(r.closingValue, 'f', 2);
  for (const StockItemClosingData& r : TallyXmlParser::parseStockItemClosingBalances(text(TallyRequestText::stockClosing(company, from, month))))
    fromText << r.stockItemGuid + u'|' + QString::number(r.closingValue, 'f', 2);
  for (const GodownStockClosing& r : TallyXmlParser::parseGodownStockClosing(read(TallyRequestText::stockSummary(company, from, month))))
    once << r.stockItemName + u'|' + r.godownName + u'|' + QString::number(r.amount, 'f', 2);
  for (const GodownStockClosing& r : TallyXmlParser::parseGodownStockClosing(text(TallyRequestText::stockSummary(company, from, month))))
    fromText << r.stockItemName + u'|' + r.godownName + u'|' + QString::number(r.amount, 'f', 2);
  EXPECT_GT(once.size(), 10);
  EXPECT_EQ(once, fromText);
}

// One decoding for every reply: the books' replies sent as UTF-8 and as UTF-16 (little-endian, with a
// byte-order mark) read alike through every reader, from text and read once. A name that is not ASCII
// shows the characters themselves are decoded, not only the shape.
TEST(ReplyRead, EveryReplyReadOneWay) {
  const sample_books::Books books = sample_books::generate(5, sample_books::Size::Small);
  const tally_standin::ReplyRenderer renderer(books);
  const QString company = QString::fromStdString(books.company.name);
  const QString co = QString::fromStdString(books.company.guid);
  const QString from = QString::fromStdString(books.company.startingFrom);
  const QString to = QString::fromStdString(books.company.endingAt);
  const QString cash = QStringLiteral("Ca\u015Bh");
  TallySettings settings;
  FakeClock clock;  // a refused batch's retries wait on it, not on the wall
  ScopedClock scopedClock(clock);

  // Every reader's answer as lines, each reader's failure as its line.
  const auto readings = [&](bool wide) {
    auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray& body) {
      const QByteArray utf8 = renderer.answer(body).replace("Cash", cash.toUtf8());
      return ok(wide ? utf16(utf8, true, true) : utf8);
    });
    TallyService service(TallyServiceOptions{transport, {}});
    QStringList out;
    const auto line = [&](const char* reader, const std::function<QStringList()>& read) {
      try {
        for (const QString& l : read()) out << QLatin1String(reader) + u": "_s + l;
      } catch (const std::exception& e) {
        out << QLatin1String(reader) + u" failed: "_s + errorText(e);
      }
    };
    const auto ledgerLines = [](const QList<Ledger>& ledgers) {
      QStringList l;
      for (const Ledger& x : ledgers) l << x.guid + u'|' + x.name + u'|' + QString::number(x.openingBalance, 'f', 2);
      return l;
    };
    line("company list", [&] {
      QStringList l;
      for (const CompanyListEntry& c : TallyXmlParser::parseCompanyList(runTask(service.getCompanyList()))) l << c.name;
      return l;
    });
    line("ledgers", [&] {
      return ledgerLines(TallyXmlParser::parseLedgers(runTask(service.getAllLedgers(company, 0, from, to))));
    });
    line("ledgers read once", [&] {
      return ledgerLines(
          TallyXmlParser::parseLedgers(runTask(service.masterReply(TallyMaster::Ledgers, company, 0, from, to))));
    });
    line("groups", [&] {
      QStringList l;
      for (const Group& g : TallyXmlParser::parseGroups(runTask(service.getAllGroups(company, 0)), co)) l << g.name;
      return l;
    });
    line("stock items read once", [&] {
      QStringList l;
      for (const StockItem& i :
           TallyXmlParser::parseStockItems(runTask(service.masterReply(TallyMaster::StockItems, company, 0))))
        l << i.guid + u'|' + i.name;
      return l;
    });
    line("voucher count",
         [&] { return QStringList{QString::number(runTask(service.getVoucherCount(company, from, to)))}; });
    QStringList guids;
    line("GUID list", [&] { return guids = runTask(service.fetchVoucherGUIDs(company, from, to)); });
    line("alteration ids", [&] {
      QStringList l;
      const QMap<QString, qint64> ids = runTask(service.fetchVoucherGuidAlterIds(company, from, to));
      for (auto it = ids.begin(); it != ids.end(); ++it) l << it.key() + u'=' + QString::number(it.value());
      return l;
    });
    line("vouchers", [&] { return summary(runTask(service.fetchVouchersByGuids(company, guids, from, to))); });
    line("voucher batch as text", [&] {
      return summary(TallyXmlParser::parseVouchers(runTask(service.fetchVoucherBatch(company, from, to, guids))));
    });
    return out;
  };

  const QStringList utf8 = readings(false);
  const QStringList wide = readings(true);
  EXPECT_EQ(wide, utf8);
  EXPECT_TRUE(utf8.filter(u" failed: "_s).isEmpty()) << utf8.filter(u" failed: "_s).join(u'\n').toStdString();
  // Each reader read something, the name that is not ASCII among it.
  for (const char* reader : {"company list", "ledgers", "ledgers read once", "groups", "stock items read once",
                             "voucher count", "GUID list", "alteration ids", "vouchers", "voucher batch as text"})
    EXPECT_FALSE(utf8.filter(QLatin1String(reader) + u": "_s).isEmpty()) << reader;
  EXPECT_TRUE(utf8.contains(u"voucher count: "_s + QString::number(books.vouchers.size())));
  EXPECT_EQ(utf8.filter(u"GUID list: "_s).size(), qsizetype(books.vouchers.size()));
  EXPECT_FALSE(utf8.filter(u"ledgers: "_s).filter(u'|' + cash + u'|').isEmpty());
  EXPECT_FALSE(utf8.filter(u"vouchers: "_s).filter(cash).isEmpty());
}

// A reply of many records read record by record by several threads at once gives each record's vouchers
// in the reply's order, as one thread does and as the whole document does; a record with vouchers inside
// it and records the readers drop (no GUID) keep their places too.
TEST(ReplyRead, RecordsReadBySeveralThreadsKeepTheReplysOrder) {
  QByteArray records;
  for (int i = 0; i < 300; ++i) {
    const QString guid = kGuidA.left(kGuidA.size() - 8) + QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
    if (i % 37 == 5)
      records += "<VOUCHER><NARRATION>no guid</NARRATION></VOUCHER>\r\n";
    else if (i % 41 == 7)
      records += voucher(guid, "outer").replace("</VOUCHER>\r\n", voucher(guid + u'x', "inner") + "</VOUCHER>\r\n");
    else
      records += voucher(guid, QByteArray::number(i));
  }
  const QByteArray bytes = envelope(records);
  const QStringList whole = summary(TallyXmlParser::parseVouchers(TallyReply::read(bytes, u"Whole"_s, kWhole), 1));
  ASSERT_GT(whole.size(), 280);
  const TallyReply byRecords = TallyReply::read(bytes, u"Records"_s, kByRecords);
  ASSERT_TRUE(byRecords.byRecords());
  for (const int readers : {1, 3, 4, 16})
    EXPECT_EQ(summary(TallyXmlParser::parseVouchers(byRecords, readers)), whole) << readers << " readers";
}

// A reply's vouchers read as they come, a run of records at a time (a record a run, a few, all of them), by
// one thread and by several, give what the reply read whole gives, or fail as it fails. A reply whose runs
// would not hold what the whole reply holds (a record inside a record, a cut inside a comment, anything but
// records between them) is read whole after all.
TEST(ReplyRead, VouchersReadInRunsAreTheWholeReplysVouchers) {
  QByteArray many;
  for (int i = 0; i < 40; ++i) {
    const QString guid = kGuidA.left(kGuidA.size() - 8) + QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
    many += i % 9 == 4 ? QByteArray("<VOUCHER><NARRATION>no guid</NARRATION></VOUCHER>\r\n")
                       : voucher(guid, QByteArray::number(i));
  }
  const QByteArray a = voucher(kGuidA, "a"), b = voucher(kGuidB, "b");
  const auto deep = [&](int levels) {
    return envelope(voucher(kGuidA, QByteArray("<A>").repeated(levels) + QByteArray("</A>").repeated(levels)));
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    bool inRuns;  // read in runs to the end, not read whole after all
  };
  const Case cases[] = {
      {"plain records", envelope(many), true},
      {"a header before the records",
       "<ENVELOPE><HEADER><VERSION>1</VERSION></HEADER><BODY><DATA><COLLECTION>" + many +
           "</COLLECTION></DATA></BODY></ENVELOPE>",
       true},
      {"records that hold the vouchers",
       "<ENVELOPE><BODY><IMPORTDATA><REQUESTDATA><TALLYMESSAGE>" + a + "</TALLYMESSAGE><TALLYMESSAGE>" + b +
           "</TALLYMESSAGE></REQUESTDATA></IMPORTDATA></BODY></ENVELOPE>",
       true},
      {"a comment between records", envelope(a + "<!-- </VOUCHER> -->" + b), true},
      {"as deep as a reply may be", deep(kMaxDepthInVoucher), true},
      {"a voucher inside a voucher", envelope(QByteArray(a).replace("</VOUCHER>", b + "</VOUCHER>") + a), true},
      {"two vouchers inside a voucher", envelope(QByteArray(a).replace("</VOUCHER>", b + b + "</VOUCHER>") + a),
       false},
      {"a record's end tag in a comment inside it",
       envelope(voucher(kGuidA, "<!-- </VOUCHER>\r\n<VOUCHER> -->") + b), false},
      {"text between records", envelope(a + "stray" + b), false},
      {"character data between records", envelope(a + "<![CDATA[x]]>" + b), false},
      {"a declaration between records", envelope(a + "<?xml version=\"1.0\"?>" + b), false},
      {"a document type between records", envelope(a + "<!DOCTYPE x>" + b), false},
      {"a NUL byte between records", envelope(a + QByteArray(1, '\0') + b), false},
      {"deeper than a reply may be", deep(kMaxDepthInVoucher + 1), false},
      {"an end tag that does not match inside a record", envelope(a + "<VOUCHER><GUID>x</GUIDS></VOUCHER>" + b),
       false},
      {"cut off", envelope(many).chopped(40), false},
      {"no records", envelope(""), false},
      {"empty", QByteArray(), false},
      {"Tally's line error before the records",
       "<ENVELOPE><BODY><DATA><LINEERROR>No company</LINEERROR><COLLECTION>" + many +
           "</COLLECTION></DATA></BODY></ENVELOPE>",
       false},
  };
  const auto outcome = [](const std::function<QList<Voucher>()>& read) {
    try {
      return summary(read());
    } catch (const TallyReplyError& e) {
      return QStringList{u"failed: "_s + QString::number(int(e.kind())) + u' ' + e.userMessage()};
    }
  };
  const QString label = u"VoucherBatch"_s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList whole =
        outcome([&] { return TallyXmlParser::parseVouchers(TallyReply::read(c.bytes, label, kWhole), 1); });
    for (const qsizetype runBytes : {qsizetype(1), qsizetype(700), TallyReply::kRunBytes})
      for (const int readers : {1, 4})
        EXPECT_EQ(outcome([&] { return TallyXmlParser::readVouchers(c.bytes, label, readers, 0, runBytes); }), whole)
            << runBytes << " bytes a run, " << readers << " readers";
    // How the reply was read: each call of `parts` says how many documents follow (1: the reply whole).
    std::vector<qsizetype> parts;
    bool read = false;
    try {
      TallyReply::readInRuns(
          c.bytes, label, 1, [&](qsizetype n) { parts.push_back(n); }, [](const pugi::xml_document&, qsizetype) {},
          0, 1);
      read = true;
    } catch (const TallyReplyError&) {
    }
    EXPECT_EQ(read && parts.size() == 1 && parts.front() > 1, c.inRuns);
  }
  // A record a run: the skeleton and each record.
  std::vector<qsizetype> parts;
  TallyReply::readInRuns(
      envelope(many), label, 1, [&](qsizetype n) { parts.push_back(n); }, [](const pugi::xml_document&, qsizetype) {},
      0, 1);
  EXPECT_EQ(parts, std::vector<qsizetype>{41});
}

// The books' replies read record by record give exactly what they give read as one document, and hold
// no whole document while the readers read them.
TEST(ReplyRead, RecordByRecordReadsEveryReplyOfTheBooksAsOneDocument) {
  const sample_books::Books books = sample_books::generate(3, sample_books::Size::Small);
  const QString co = QString::fromStdString(books.company.guid);
  const auto both = [](const std::string& xml) {
    const QByteArray bytes = QByteArray::fromStdString(xml);
    std::pair<TallyReply, TallyReply> out{TallyReply::read(bytes, u"Whole"_s, kWhole),
                                          TallyReply::read(bytes, u"Records"_s, kByRecords)};
    EXPECT_FALSE(out.first.byRecords());
    EXPECT_TRUE(out.second.byRecords());
    return out;
  };
  const auto rows = [](const auto& list) {
    Json all = Json::array();
    for (const auto& r : list) all.push_back(r.toJson());
    return all.dump();
  };

  const std::size_t n = std::min<std::size_t>(books.vouchers.size(), 600);
  const auto [wholeVouchers, recordVouchers] = both(tally_render::voucherBatch(books, 0, n));
  const QList<Voucher> read = TallyXmlParser::parseVouchers(recordVouchers);
  EXPECT_EQ(read.size(), qsizetype(n));
  // Every field of every voucher and of its lines, as upload rows.
  const auto voucherRows = [&](const QList<Voucher>& list) {
    const QString stamp = u"2024-01-01T00:00:00.000"_s;
    Json out = Json::array();
    for (const Voucher& v : list) {
      const fields::Context ctx{&co, &v.voucherGuid, nullptr, &stamp};
      fields::appendRow(out, v, Voucher::columns(), ctx);
      for (const LedgerEntry& e : v.ledgerEntries) {
        fields::appendRow(out, e, LedgerEntry::columns(), ctx);
        for (const BillAllocation& b : e.billAllocations) fields::appendRow(out, b, BillAllocation::columns(), ctx);
      }
      for (const InventoryEntry& e : v.inventoryEntries) {
        fields::appendRow(out, e, InventoryEntry::columns(), ctx);
        for (const BatchAllocation& b : e.batchAllocations) fields::appendRow(out, b, BatchAllocation::columns(), ctx);
      }
      for (const UdfValue& u : v.udfValues) fields::appendRow(out, u, UdfValue::columns(), ctx);
    }
    return out.dump();
  };
  EXPECT_EQ(voucherRows(read), voucherRows(TallyXmlParser::parseVouchers(wholeVouchers)));
  const QByteArray batch = QByteArray::fromStdString(tally_render::voucherBatch(books, 0, n));
  for (const int readers : {1, 4})
    EXPECT_EQ(voucherRows(TallyXmlParser::readVouchers(batch, u"Runs"_s, readers, 0, 4096)),
              voucherRows(TallyXmlParser::parseVouchers(wholeVouchers)))
        << readers << " readers";
  EXPECT_EQ(TallyXmlParser::parseVoucherGuidEntries(recordVouchers),
            TallyXmlParser::parseVoucherGuidEntries(wholeVouchers));

  const auto [wholeLedgers, recordLedgers] = both(tally_render::ledgers(books));
  EXPECT_EQ(rows(TallyXmlParser::parseLedgers(recordLedgers)), rows(TallyXmlParser::parseLedgers(wholeLedgers)));
  EXPECT_EQ(TallyXmlParser::parseEntityUdfs(recordLedgers, u"LEDGER"_s, u"ledgers"_s, co),
            TallyXmlParser::parseEntityUdfs(wholeLedgers, u"LEDGER"_s, u"ledgers"_s, co));
  const auto [wholeItems, recordItems] = both(tally_render::stockItems(books));
  EXPECT_EQ(rows(TallyXmlParser::parseStockItems(recordItems)), rows(TallyXmlParser::parseStockItems(wholeItems)));
  // A reader that asks for the one document still gets it, parsed from the kept text.
  EXPECT_EQ(rows(TallyXmlParser::parseStockItems(recordItems)), rows(TallyXmlParser::parseStockItems(wholeItems)));
  const auto [wholeGroups, recordGroups] = both(tally_render::groups(books));
  EXPECT_TRUE(TallyXmlParser::parseGroups(recordGroups, co) == TallyXmlParser::parseGroups(wholeGroups, co));
  const auto [wholeUnits, recordUnits] = both(tally_render::units(books));
  EXPECT_TRUE(TallyXmlParser::parseUnits(recordUnits, co) == TallyXmlParser::parseUnits(wholeUnits, co));
  const auto [wholeGodowns, recordGodowns] = both(tally_render::godowns(books));
  EXPECT_TRUE(TallyXmlParser::parseGodowns(recordGodowns, co) == TallyXmlParser::parseGodowns(wholeGodowns, co));
  const auto [wholeTypes, recordTypes] = both(tally_render::voucherTypes(books));
  EXPECT_TRUE(TallyXmlParser::parseVoucherTypes(recordTypes) == TallyXmlParser::parseVoucherTypes(wholeTypes));
  EXPECT_FALSE(TallyXmlParser::parseVoucherTypes(recordTypes).isEmpty());
}

}  // namespace reply_read_test

// A sync's batch (well under the bound) is read by the calling thread alone whatever the cores: threads of
// their own held more than the batch itself. Only a large reply takes the cores' readers.
TEST(ReplyReaders, ABatchIsReadByOneThreadALargeReplyByTheCoresReaders) {
  const qsizetype bound = TallyXmlParser::kOneReaderUpTo;
  const struct {
    qsizetype bytes;
    int readers;
  } cases[] = {{0, 1}, {877'544, 1}, {bound - 1, 1}, {bound, TallyXmlParser::replyReaders()},
               {bound * 12, TallyXmlParser::replyReaders()}};
  for (const auto& c : cases) EXPECT_EQ(TallyXmlParser::voucherReaders(c.bytes), c.readers) << c.bytes << " bytes";
  EXPECT_GE(bound, qsizetype(8) * 1024 * 1024) << "a batch of several MB stays on one thread";
}
