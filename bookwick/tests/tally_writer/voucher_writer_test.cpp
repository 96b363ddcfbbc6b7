#include "core/errors.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "services/tally/tally_request_text.h"
#include "services/tally/tally_service.h"
#include "services/tally_writer/tally_master_writer_service.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/test_support.h"
#include "utils/app_config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

namespace voucher_writer_test {

using namespace tally_writer;
using testing_support::run;

const std::string kCompany = "Sahyadri Trading & Co.";

// Returns a reference into the given books, so it is good only while their ledger list stays as it
// is. A group without ledgers throws, which ends the test instead of handing back something
// unusable.
const sample_books::Ledger& firstUnder(const sample_books::Books& b, const char* group) {
  for (const auto& l : b.ledgers)
    if (l.parent == group) return l;
  throw std::runtime_error(std::string("no ledger under ") + group);
}

// The amount is given without a sign; isDebit carries the side.
tally_writer::LedgerEntry entry(const std::string& ledger, bool debit, double amount) {
  tally_writer::LedgerEntry e;
  e.ledgerName = QString::fromStdString(ledger);
  e.isDebit = debit;
  e.amount = amount;
  return e;
}

// A receipt of 2,500.50 from the first debtor into cash, dated inside the books.
VoucherPayload receipt(const sample_books::Books& b, const QString& remoteId) {
  VoucherPayload v;
  v.companyName = QString::fromStdString(b.company.name);
  v.voucherTypeName = QStringLiteral("Receipt");
  // The day has to fall inside the books: RefusalsKeepNothing moves it to 20220101 and is refused
  // for it.
  v.date = QStringLiteral("20240610");
  // The two spaces become one on the way: PostedVoucherJoinsTheBooks finds "Cheque received" in
  // the books.
  v.narration = QStringLiteral("Cheque  received");
  v.partyLedgerName = QString::fromStdString(firstUnder(b, "Sundry Debtors").name);
  v.remoteId = remoteId;
  // Both sides are 2500.50, so the voucher balances. The order matters to the tests that alter an
  // entry by index: 0 is the cash debit, 1 the debtor's credit.
  v.ledgerEntries = {entry(firstUnder(b, "Cash-in-Hand").name, true, 2500.50),
                     entry(firstUnder(b, "Sundry Debtors").name, false, 2500.50)};
  return v;
}

// Counts instead of stopping at the first match, so a voucher booked twice shows up as 2.
int vouchersWithRemoteId(const sample_books::Books& b, const QString& remoteId) {
  int n = 0;
  for (const auto& v : b.vouchers) n += v.remoteId == remoteId.toStdString();
  return n;
}

// Only imports carry this tag; the lookup by remote id does not. The difference tells a retry that
// merely looked from one that posted again.
int importsSent(const tally_standin::TallyStandin& t) {
  int n = 0;
  for (const QByteArray& r : t.requests()) n += r.contains("<IMPORTDATA>");
  return n;
}

class WriterAgainstTally : public ::testing::Test {
 protected:
  // A failed start is recorded here but does not stop the constructor, so the test body still
  // runs.
  WriterAgainstTally() : tally(tally_standin::booksNamed(7, kCompany)) { EXPECT_TRUE(tally.start()); }
  TallyVoucherWriterService writer(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return TallyVoucherWriterService(TallyWriterOptions{tally.url(), timeout, nullptr});
  }
  // Shows the books as they are at the time of the call. A figure wanted from before a post has to
  // be copied out first.
  const sample_books::Books& books() const { return *tally.booksOf(QString::fromStdString(kCompany)); }

  testing_support::TempHome home;
  tally_standin::TallyStandin tally;
};

// ---- the verdict ------------------------------------------------------------

struct VerdictRow {
  const char* reply;
  bool success;
  const char* detail;  // nullptr: none
  const char* id;      // nullptr: none
};

TEST(VerdictCases, RepliesJudgedAsTheTableSays) {
  const QString refused =
      QStringLiteral("Tally did not accept this voucher. Check its ledgers, items and amounts, then try again.");
  // A positive CREATED or IMPORTED makes a success only when no error is reported. Tally's own
  // LINEERROR text is preferred as the detail, then the error count, then "Voucher was not
  // created". EXCEPTIONS of 1 does not refuse a created voucher. The id comes from LASTVCHID, or
  // from LASTMID with its spaces trimmed.
  const VerdictRow rows[] = {
      {"<RESPONSE><CREATED>1</CREATED><ERRORS>0</ERRORS><LASTVCHID>1234</LASTVCHID></RESPONSE>", true, nullptr, "1234"},
      {"<RESPONSE><IMPORTED>1</IMPORTED></RESPONSE>", true, nullptr, nullptr},
      {"<RESPONSE><CREATED>1</CREATED><LASTMID> 77 </LASTMID></RESPONSE>", true, nullptr, "77"},
      {"<RESPONSE><CREATED>1</CREATED><ERRORS>0</ERRORS><LINEERROR></LINEERROR></RESPONSE>", false, "", nullptr},
      {"<RESPONSE><CREATED>0</CREATED><ERRORS>0</ERRORS></RESPONSE>", false, "Voucher was not created", nullptr},
      {"<RESPONSE><CREATED>0</CREATED><ERRORS>2</ERRORS></RESPONSE>", false, "Tally returned 2 error(s)", nullptr},
      {"<RESPONSE><CREATED>1</CREATED><ERRORS>0</ERRORS><EXCEPTIONS>1</EXCEPTIONS></RESPONSE>", true, nullptr, nullptr},
      {"<ENVELOPE><BODY><DATA><LINEERROR>Ledger 'X' does not exist!</LINEERROR><CREATED>0</CREATED></DATA></BODY>"
       "</ENVELOPE>",
       false, "Ledger 'X' does not exist!", nullptr},
      {"<RESPONSE><CREATED>x</CREATED><ERRORS>0</ERRORS></RESPONSE>", false, "Voucher was not created", nullptr},
  };
  for (const VerdictRow& row : rows) {
    // A new capture for each row, so the verdict line looked for below has to come from this row's
    // reply.
    vlog::Capture log;
    const TallyWriteResult r = TallyVoucherWriterService::parseResponse(QString::fromUtf8(row.reply));
    SCOPED_TRACE(row.reply);
    EXPECT_EQ(r.success, row.success);
    EXPECT_TRUE(log.contains(QStringLiteral("TALLY VERDICT: created=")));
    if (row.success) {
      EXPECT_FALSE(r.userMessage);
    } else {
      // The user sees the same sentence for every refusal in the table; what went wrong is told
      // apart in technicalDetail.
      EXPECT_EQ(r.userMessage, refused);
    }
    EXPECT_EQ(r.technicalDetail, row.detail ? std::optional<QString>(QString::fromUtf8(row.detail)) : std::nullopt);
    EXPECT_EQ(r.tallyVoucherId, row.id ? std::optional<QString>(QString::fromUtf8(row.id)) : std::nullopt);
  }
  vlog::Capture log;
  // An empty reply is reported as unreadable, not as a refusal by Tally, because it says nothing
  // about the voucher.
  const TallyWriteResult empty = TallyVoucherWriterService::parseResponse(QString());
  EXPECT_FALSE(empty.success);
  EXPECT_EQ(empty.userMessage, QStringLiteral("Tally sent back a reply Velmora could not read. Please try again."));
  EXPECT_TRUE(empty.technicalDetail->startsWith(QStringLiteral("Invalid XML response: ")));
  // ERRORS and EXCEPTIONS are absent here and are logged as 0, and the empty LASTVCHID is logged
  // as nothing.
  const TallyWriteResult lined = TallyVoucherWriterService::parseResponse(
      QStringLiteral("<R><CREATED>0</CREATED><LINEERROR>bad</LINEERROR><LASTVCHID/></R>"));
  EXPECT_TRUE(log.contains(QStringLiteral("TALLY VERDICT: created=0 errors=0 exceptions=0 lastVchId=")));
  EXPECT_TRUE(log.contains(QStringLiteral("TALLY LINEERROR: bad")));
}

// Odd, cut-off, deep and huge replies: never a success unless Tally plainly said so, and never a crash.
TEST(VerdictCases, OddRepliesAreNeverASuccess) {
  vlog::Capture log;
  const QString unreadable = QStringLiteral("Tally sent back a reply Velmora could not read. Please try again.");
  const auto verdict = [](const QString& reply) { return TallyVoucherWriterService::parseResponse(reply); };
  const QString whole = QStringLiteral(
      "<ENVELOPE><BODY><DATA><IMPORTRESULT><CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS>0</ERRORS>"
      "<LASTVCHID>88</LASTVCHID></IMPORTRESULT></DATA></BODY></ENVELOPE>");
  // The uncut reply must succeed first; otherwise the failures in the loop would prove nothing
  // about cutting.
  ASSERT_TRUE(verdict(whole).success);
  // Runs from the empty text up to one character short of the whole. Many of these pieces already
  // hold CREATED 1 and ERRORS 0 in full, so a parser that stopped at those figures would call them
  // a success.
  for (qsizetype cut = 0; cut < whole.size(); ++cut) {
    EXPECT_FALSE(verdict(whole.left(cut)).success) << whole.left(cut).toStdString();
    // parseImportReply() returns the complaint, so a value here means failure and no value would
    // mean the master was accepted.
    EXPECT_TRUE(TallyMasterWriterService::parseImportReply(whole.left(cut))) << whole.left(cut).toStdString();
  }
  // An error count that is not a whole number is not a count of none.
  for (const char* errors : {"x", "1.0", "99999999999999999999", "one"}) {
    // "1.0" is refused although it equals a whole number, and the twenty nines are too large for a
    // 64-bit integer. An unreadable CREATED is treated differently: the table above reads it as
    // not created.
    const QString reply = QStringLiteral("<RESPONSE><CREATED>1</CREATED><ERRORS>%1</ERRORS></RESPONSE>").arg(QLatin1String(errors));
    const TallyWriteResult r = verdict(reply);
    EXPECT_FALSE(r.success) << errors;
    EXPECT_EQ(r.userMessage, unreadable) << errors;
    EXPECT_EQ(TallyMasterWriterService::parseImportReply(reply),
              QStringLiteral("Tally sent back a reply that could not be read."))
        << errors;
  }
  // An empty ERRORS element, unlike one with odd text, counts as no errors.
  EXPECT_TRUE(verdict(QStringLiteral("<RESPONSE><CREATED>1</CREATED><ERRORS/></RESPONSE>")).success);
  // ALTERED alone is no success: a post has to create a voucher, and a changed one is not what was
  // asked for.
  EXPECT_FALSE(verdict(QStringLiteral("<RESPONSE><ALTERED>1</ALTERED><ERRORS>0</ERRORS></RESPONSE>")).success);
  EXPECT_TRUE(TallyMasterWriterService::parseImportReply(QString()));

  // 100,000 nested elements around Tally's line error, and a reply of some megabytes before a refusal.
  QString deep;
  // A parser that called itself once for each level would need 100,000 nested calls here and could
  // exhaust the stack.
  for (int i = 0; i < 100000; ++i) deep += QStringLiteral("<A>");
  deep += QStringLiteral("<CREATED>1</CREATED><LINEERROR>Deep</LINEERROR>");
  for (int i = 0; i < 100000; ++i) deep += QStringLiteral("</A>");
  // The line error wins over the CREATED 1 beside it, at this depth as at the top.
  EXPECT_EQ(verdict(deep).technicalDetail, QStringLiteral("Deep"));
  EXPECT_EQ(TallyMasterWriterService::parseImportReply(deep), QStringLiteral("Deep"));
  QString ledgers;
  // Each LEDGER is left open, so the next one lands inside it and "Wanted" ends up 100,000 levels
  // down.
  for (int i = 0; i < 100000; ++i) ledgers += QStringLiteral("<LEDGER NAME=\"Other\"><GUID>g</GUID>");
  ledgers += QStringLiteral("<LEDGER NAME=\"Wanted\"><GUID>deep</GUID></LEDGER>");
  for (int i = 0; i < 100000; ++i) ledgers += QStringLiteral("</LEDGER>");
  QueueNewMaster wanted;
  wanted.kind = QStringLiteral("ledger");
  wanted.name = QStringLiteral("Wanted");
  EXPECT_EQ(TallyMasterWriterService::parseFound(QStringLiteral("<ENVELOPE>") + ledgers + QStringLiteral("</ENVELOPE>"), wanted),
            std::nullopt);  // a ledger inside another is not one of the reply's ledgers
  // The ledger at the top is found although its name differs in letter case, and the answer is its
  // own GUID, not "deep" from the nested one.
  EXPECT_EQ(TallyMasterWriterService::parseFound(QStringLiteral("<ENVELOPE>") + ledgers +
                                                     QStringLiteral("<LEDGER NAME=\"wanted\"><GUID>top</GUID></LEDGER></ENVELOPE>"),
                                                 wanted),
            QStringLiteral("top"));
  // 38 characters a row make about 7.6 million, with the verdict after all of them, so the parser
  // has to get through the whole text to find it.
  QString huge = QStringLiteral("<RESPONSE>");
  for (int i = 0; i < 200000; ++i) huge += QStringLiteral("<ROW>filler text of a long reply</ROW>");
  huge += QStringLiteral("<CREATED>0</CREATED><ERRORS>1</ERRORS></RESPONSE>");
  EXPECT_EQ(verdict(huge).technicalDetail, QStringLiteral("Tally returned 1 error(s)"));
}

// The reply's text is decoded once, by the charset of its transport, whatever its XML declaration names.
TEST(VerdictCases, RepliesAreDecodedOnce) {
  vlog::Capture log;
  // Holds a letter that Latin-1 has, a rupee sign that it lacks and a Devanagari cluster of three
  // code points, so decoding the text a second time by a declared Latin-1 would spoil it.
  const QString name = QStringLiteral("Caf\u00e9 \u20b9 \u0915\u094D\u0937");
  QueueNewMaster m;
  m.kind = QStringLiteral("ledger");
  m.name = name;
  for (const char* declared : {"ISO-8859-1", "latin1", "UTF-8", "UTF-16"}) {
    SCOPED_TRACE(declared);
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(declared));
    EXPECT_EQ(TallyVoucherWriterService::parseResponse(
                  head + QStringLiteral("<R><CREATED>0</CREATED><LINEERROR>%1</LINEERROR></R>").arg(name))
                  .technicalDetail,
              name);
    EXPECT_EQ(TallyMasterWriterService::parseImportReply(head + QStringLiteral("<R><LINEERROR>%1</LINEERROR></R>").arg(name)),
              name);
    // The lookup compares names, so a name altered in decoding would give no GUID at all.
    EXPECT_EQ(TallyMasterWriterService::parseFound(
                  head + QStringLiteral("<ENVELOPE><LEDGER NAME=\"%1\"><GUID>g-1</GUID></LEDGER></ENVELOPE>").arg(name), m),
              QStringLiteral("g-1"));
  }
}

TEST(VerdictCases, RemoteIdsAreVersionFourUuids) {
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString id = TallyVoucherWriterService::generateRemoteId();
    // Stops the test on a wrong length, since the checks below index up to position 23. The 36
    // characters are 32 hex digits and 4 dashes.
    ASSERT_EQ(id.size(), 36) << id.toStdString();
    // Position 14 is the version digit and position 19 the variant digit, which is 8, 9, a or b in
    // this kind of UUID.
    EXPECT_EQ(id[14], u'4');
    EXPECT_TRUE(QStringLiteral("89ab").contains(id[19])) << id.toStdString();
    for (int dash : {8, 13, 18, 23}) EXPECT_EQ(id[dash], u'-');
    EXPECT_EQ(id, id.toLower());
    // postVoucher() refuses an id that is not shaped like a GUID, so the ids made here must pass
    // that test.
    EXPECT_TRUE(looksLikeTallyGuid(id));
    seen.insert(id);
  }
  // The set drops repeats, so 200 entries mean that no two ids were equal.
  EXPECT_EQ(seen.size(), 200);
}

// A transport that answers every request with one reply (to reach rows the stand-in does not play).
class OneReply : public TallyTransport {
 public:
  explicit OneReply(TallyHttpReply reply) : reply_(std::move(reply)) {}
  QCoro::Task<TallyHttpReply> post(QUrl, QByteArray body, TallyPostLimits) override {
    // Recorded before answering, lookups and imports alike, so the size of the list is the number
    // of requests the writer made.
    bodies.append(body);
    // The check by remote id finds nothing; the import gets the scripted reply.
    if (!body.contains("<IMPORTDATA>"))
      co_return TallyHttpReply{200, "<ENVELOPE><COLLECTION></COLLECTION></ENVELOPE>", "text/xml"};
    // A copy: co_return of the member itself would move it out.
    co_return TallyHttpReply(reply_);
  }
  QList<QByteArray> bodies;

 private:
  TallyHttpReply reply_;
};

TEST(VerdictCases, StatusEmptyBodyAndCharsetRows) {
  // The writer leaves copies of its request and reply on disk, so this test, which has no fixture,
  // needs a temporary home of its own.
  testing_support::TempHome home;
  const sample_books::Books books = tally_standin::booksNamed(7, kCompany);
  const QString id = TallyVoucherWriterService::generateRemoteId();
  {
    // The 404 reaches only the import. The three requests counted below are the first lookup, the
    // import and the second lookup.
    auto t = std::make_shared<OneReply>(TallyHttpReply{404, "Not here", {}});
    // Nothing connects to this address: the scripted transport takes the request in place of the
    // network.
    TallyVoucherWriterService w({QStringLiteral("http://127.0.0.1:1"), std::chrono::seconds(5), t});
    const TallyWriteResult r = run(w.postVoucher(receipt(books, id)));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.userMessage, QStringLiteral("Tally did not accept the request. Please try again."));
    EXPECT_EQ(r.technicalDetail, QStringLiteral("HTTP 404"));
    // An unknown outcome: Tally is asked once more before the failure stands.
    EXPECT_EQ(t->bodies.size(), 3);
  }
  {
    auto t = std::make_shared<OneReply>(TallyHttpReply{200, "", "text/xml; charset=utf-8"});
    TallyVoucherWriterService w({QStringLiteral("http://127.0.0.1:1"), std::chrono::seconds(5), t});
    vlog::Capture log;
    const TallyWriteResult r = run(w.postVoucher(receipt(books, id)));
    EXPECT_EQ(r.userMessage, QStringLiteral("Tally sent back a reply Velmora could not read. Please try again."));
    EXPECT_TRUE(log.contains(QStringLiteral("(empty body \u2014 Tally accepted the connection but said nothing; usually "
                                            "means the request never reached the import handler)")));
    EXPECT_TRUE(log.contains(QStringLiteral("===== TALLY RESPONSE (HTTP 200) START =====")));
    // A reply with an empty body still leaves its copy, because Tally did answer.
    EXPECT_TRUE(QFile::exists(TallyVoucherWriterService::lastResponsePath()));
  }
  {
    // One decoding for every reply of Tally, the readers' own: UTF-16 by its byte-order mark whatever the
    // charset says, or by its first "<"; a byte that is not UTF-8 reads as U+FFFD, as the readers read it.
    const QString reason = QStringLiteral("Caf\u00e9 \u20b9 \u0915\u094D\u0937 refused");
    const QString xml = QStringLiteral("<RESPONSE><CREATED>0</CREATED><LINEERROR>%1</LINEERROR></RESPONSE>").arg(reason);
    // Writes the bytes by hand, so the test does not rely on an encoder that might share a mistake
    // with the decoder. The flag sets whether the byte-order mark comes first.
    auto utf16 = [&xml](bool bom, QSysInfo::Endian order) {
      QByteArray out = bom ? (order == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) : QByteArray();
      for (const QChar c : xml) {
        // Splits one UTF-16 unit into its two bytes. The rupee sign U+20B9 gives B9 20 in
        // little-endian order and 20 B9 in big-endian; "<" gives 3C 00 and 00 3C.
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out.append(order == QSysInfo::LittleEndian ? lo : hi).append(order == QSysInfo::LittleEndian ? hi : lo);
      }
      return out;
    };
    // In the last two rows the bad byte costs only itself. E9 and C3 each open a longer UTF-8
    // sequence that the next byte does not continue, so they become U+FFFD, while the "<" and the
    // "(" (28) after them survive.
    const struct {
      const char* what;
      QByteArray body, contentType;
      QString detail;
    } rows[] = {
        {"UTF-16LE with its mark, no charset", utf16(true, QSysInfo::LittleEndian), "text/xml", reason},
        {"UTF-16BE with its mark, no charset", utf16(true, QSysInfo::BigEndian), "text/xml", reason},
        {"UTF-16LE with its mark, a charset that says otherwise", utf16(true, QSysInfo::LittleEndian),
         "text/xml; charset=ISO-8859-1", reason},
        {"UTF-16LE without a mark", utf16(false, QSysInfo::LittleEndian), "text/xml", reason},
        {"UTF-8, no charset", xml.toUtf8(), "text/xml", reason},
        {"a byte that is not UTF-8", "<RESPONSE><CREATED>0</CREATED><LINEERROR>Caf\xE9</LINEERROR></RESPONSE>", "text/xml",
         QStringLiteral("Caf\uFFFD")},
        {"declared UTF-8 that is not", "<RESPONSE><CREATED>0</CREATED><LINEERROR>\xC3\x28</LINEERROR></RESPONSE>",
         "text/xml; charset=UTF-8", QStringLiteral("\uFFFD(")},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(row.what);
      auto t = std::make_shared<OneReply>(TallyHttpReply{200, row.body, row.contentType});
      TallyVoucherWriterService w({QStringLiteral("http://127.0.0.1:1"), std::chrono::seconds(5), t});
      // The same id can serve every row, because the scripted lookup finds no voucher under it.
      const TallyWriteResult r = run(w.postVoucher(receipt(books, id)));
      EXPECT_FALSE(r.success);
      EXPECT_EQ(r.technicalDetail, row.detail);
      // The readers read the same reply to the same text.
      EXPECT_TRUE(TallyService::decodeTally(row.body).contains(row.detail));
    }
  }
}

// Answers every request with one large reply shaped like a success, then closes: a writer without a
// bound on its replies would read it all and take the voucher or master as made.
class LargeReplyServer {
 public:
  explicit LargeReplyServer(qsizetype bytes) {
    QByteArray body = "<ENVELOPE>";
    body += QByteArray(bytes, ' ');
    body += "<CREATED>1</CREATED><ERRORS>0</ERRORS><LEDGER NAME=\"New Party\"><GUID>g-1</GUID></LEDGER></ENVELOPE>";
    // Gives no Content-Length: the body ends when the connection closes. The client cannot tell
    // the size from the headers and has to count what arrives.
    reply_ = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n" + body;
    // Port 0 lets the system pick a free one, which url() then reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          s->readAll();
          // A request can arrive in several pieces, each raising readyRead. The property keeps the
          // reply to one per connection.
          if (s->property("answered").toBool()) return;
          s->setProperty("answered", true);
          s->write(reply_);
          // Qt closes the socket only after the waiting bytes are written, so the large reply is
          // not cut short by this call.
          s->disconnectFromHost();
        });
        // Deletion waits for the event loop, as the socket is still sending its signal at this
        // point.
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

 private:
  QTcpServer server_;
  QByteArray reply_;
};

TEST(VerdictCases, RepliesPastTheBoundAreNotRead) {
  testing_support::TempHome home;
  const sample_books::Books books = tally_standin::booksNamed(7, kCompany);
  // The filler is 1 MiB, sixteen times the 64 KiB bound given to the two writers below.
  LargeReplyServer server(1024 * 1024);
  vlog::Capture log;
  TallyVoucherWriterService small({server.url(), std::chrono::seconds(20), nullptr, 64 * 1024});
  const TallyWriteResult r = run(small.postVoucher(receipt(books, TallyVoucherWriterService::generateRemoteId())));
  EXPECT_FALSE(r.success);
  EXPECT_TRUE(r.technicalDetail.value_or(QString()).contains(QStringLiteral("grew past 64 KB")))
      << r.technicalDetail.value_or(QString()).toStdString();
  TallyMasterWriterService masters({server.url(), std::chrono::seconds(20), nullptr, 64 * 1024});
  QueueNewMaster m;
  m.kind = QStringLiteral("ledger");
  m.name = QStringLiteral("New Party");
  const MasterResult made = run(masters.ensure(QString::fromStdString(kCompany), m));
  // A reply that outgrew the bound counts as Tally not reached, although the text sent holds both
  // CREATED 1 and the ledger asked for.
  EXPECT_EQ(made.outcome, MasterOutcome::unreachable);
  EXPECT_TRUE(made.message.value_or(QString()).contains(QStringLiteral("grew past 64 KB")))
      << made.message.value_or(QString()).toStdString();
  // The same reply under the bound is read (and, shaped as it is, taken as a success).
  TallyVoucherWriterService roomy({server.url(), std::chrono::seconds(20), nullptr});
  // No bound is passed here, so the default applies, and it has to leave room for a little over 1
  // MiB.
  EXPECT_TRUE(run(roomy.postVoucher(receipt(books, TallyVoucherWriterService::generateRemoteId()))).success);
}

TEST_F(WriterAgainstTally, PostedVoucherJoinsTheBooks) {
  const QString id = TallyVoucherWriterService::generateRemoteId();
  // Copied as a number, because the post moves the books' own counter on.
  const std::int64_t lastAlter = books().lastAlterId;
  const std::size_t before = books().vouchers.size();
  vlog::Capture log;
  const TallyWriteResult r = run(writer().postVoucher(receipt(books(), id)));
  ASSERT_TRUE(r.success) << r.technicalDetail.value_or(QString()).toStdString();
  // Without exactly one more voucher, back() would be some other voucher and the checks below
  // would describe the wrong one.
  ASSERT_EQ(books().vouchers.size(), before + 1);
  const sample_books::Voucher& v = books().vouchers.back();
  // The id handed back is the master id Tally gave the voucher, not the remote id it was sent
  // with.
  EXPECT_EQ(r.tallyVoucherId, QString::number(v.masterId));
  EXPECT_EQ(v.remoteId, id.toStdString());
  EXPECT_EQ(v.alterId, lastAlter + 1);
  EXPECT_EQ(v.guid.substr(0, books().company.guid.size()), books().company.guid);
  EXPECT_TRUE(looksLikeTallyGuid(QString::fromStdString(v.guid)));
  EXPECT_FALSE(v.voucherNumber.empty());  // the type numbers it
  ASSERT_EQ(v.ledgerLines.size(), 2u);
  // The books hold hundredths with debits negative, so the debit of 2500.50 is kept as -250050.
  EXPECT_EQ(v.ledgerLines[0].amount, -250050);
  EXPECT_EQ(v.narration, "Cheque received");
  // The request copy sits in the app-support logs, readable by its owner only.
  const QFileInfo copy(TallyVoucherWriterService::lastRequestPath());
  EXPECT_TRUE(copy.absolutePath().endsWith(QStringLiteral("/logs")));
  EXPECT_EQ(copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  EXPECT_TRUE(log.contains(QStringLiteral("POST TO TALLY RAW XML FILE: ") + copy.absoluteFilePath()));
  EXPECT_TRUE(log.contains(QStringLiteral("TALLY VERDICT: created=1 errors=0")));
}

// The fixture gives each test a new home, so a reply copy found at the end could only come from
// this post.
TEST_F(WriterAgainstTally, TallyClosedKeepsOnlyTheRequestCopy) {
  quint16 port = 0;
  {
    QTcpServer probe;  // a port nothing listens on once the probe closes
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    port = probe.serverPort();
  }
  TallyVoucherWriterService w({QStringLiteral("http://127.0.0.1:%1").arg(port), std::chrono::seconds(5), nullptr});
  const TallyWriteResult r = run(w.postVoucher(receipt(books(), TallyVoucherWriterService::generateRemoteId())));
  EXPECT_FALSE(r.success);
  EXPECT_EQ(r.userMessage, QStringLiteral("Couldn\u2019t reach Tally. Make sure Tally is open and try again."));
  EXPECT_TRUE(r.technicalDetail->startsWith(QStringLiteral("Network error: ")));
  // Refused before the import: the check by remote id could not be made, so nothing was posted.
  EXPECT_FALSE(QFile::exists(TallyVoucherWriterService::lastResponsePath()));
}

TEST_F(WriterAgainstTally, RefusalsKeepNothing) {
  // Each change breaks one thing in a receipt that would otherwise be accepted, so the refusal can
  // be put down to it.
  struct Row {
    const char* name;
    std::function<void(VoucherPayload&)> change;
    QString detailStart;
  };
  std::string debtor;
  // Takes the first ledger of any group whose name changes when upper-cased. A name already in
  // capitals would stay the same and the letter-case row would test nothing.
  for (const auto& l : books().ledgers)
    if (QString::fromStdString(l.name).toUpper() != QString::fromStdString(l.name) && debtor.empty()) debtor = l.name;
  ASSERT_FALSE(debtor.empty());
  const Row rows[] = {
      {"unknown ledger", [](VoucherPayload& v) { v.ledgerEntries[0].ledgerName = QStringLiteral("Cash In Hand X"); },
       QStringLiteral("Ledger 'Cash In Hand X' does not exist!")},
      {"other letter case", [debtor](VoucherPayload& v) { v.ledgerEntries[1].ledgerName = QString::fromStdString(debtor).toUpper(); },
       QStringLiteral("Ledger '%1' does not exist!").arg(QString::fromStdString(debtor).toUpper())},
      {"company not open", [](VoucherPayload& v) { v.companyName = QStringLiteral("Nobody Ltd"); },
       QStringLiteral("Could not set 'SVCurrentCompany' to 'Nobody Ltd'")},
      {"unbalanced", [](VoucherPayload& v) { v.ledgerEntries[1].amount = 2500; },
       QStringLiteral("Voucher totals do not match!")},
      {"manual type without a number", [](VoucherPayload& v) { v.voucherTypeName = QStringLiteral("Purchase"); },
       QStringLiteral("Voucher Number cannot be left blank")},
      {"before the books", [](VoucherPayload& v) { v.date = QStringLiteral("20220101"); },
       QStringLiteral("Voucher date 20220101 is before the books beginning")},
      {"unknown type", [](VoucherPayload& v) { v.voucherTypeName = QStringLiteral("Receipts"); },
       QStringLiteral("Voucher Type 'Receipts' does not exist!")},
  };
  const std::size_t before = books().vouchers.size();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new id for each row, so the lookup before the import cannot find an earlier voucher and
    // answer for this one.
    VoucherPayload v = receipt(books(), TallyVoucherWriterService::generateRemoteId());
    row.change(v);
    const TallyWriteResult r = run(writer().postVoucher(v));
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.technicalDetail.value_or(QString()).startsWith(row.detailStart))
        << r.technicalDetail.value_or(QString()).toStdString();
  }
  // Checked once after all the rows: one voucher kept by any of them would show here.
  EXPECT_EQ(books().vouchers.size(), before);
}

// The stand-in reads a figure whole or refuses it: "250050e-2" is not 2,500.50 read up to its "e".
TEST_F(WriterAgainstTally, StandInRefusesFiguresItCannotReadExactly) {
  const std::size_t before = books().vouchers.size();
  // Posts the XML directly, without the writer's lookup, so the envelope can be altered before it
  // is sent.
  const TallyWriterPost post(TallyWriterOptions{tally.url(), std::chrono::seconds(20), nullptr});
  for (const char* figure : {"250050e-2", "2500.50.0", "2500.50x", "99999999999999999999.50"}) {
    SCOPED_TRACE(figure);
    QString xml = TallyVoucherWriterService::buildEnvelope(receipt(books(), TallyVoucherWriterService::generateRemoteId()));
    // Both entries must be found before the replacement; if the amount were written another way,
    // nothing would be replaced and a good voucher would go out.
    ASSERT_EQ(xml.count(QStringLiteral("2500.50<")), 2);
    // The "<" ties the match to the end of the figure. Both sides get the same text, so what is
    // refused is the figure itself and not a difference between the totals.
    xml.replace(QStringLiteral("2500.50<"), QString::fromLatin1(figure) + u'<');
    vlog::Capture log;
    const TallyWriteResult r = TallyVoucherWriterService::parseResponse(TallyWriterPost::decode(run(post.post(xml))));
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.technicalDetail.value_or(QString()).startsWith(QStringLiteral("Amount of '")))
        << r.technicalDetail.value_or(QString()).toStdString();
  }
  EXPECT_EQ(books().vouchers.size(), before);
}

TEST_F(WriterAgainstTally, HeldRemoteIdSentAgainIsRefusedByTally) {
  const QString id = TallyVoucherWriterService::generateRemoteId();
  ASSERT_TRUE(run(writer().postVoucher(receipt(books(), id))).success);
  // Straight to Tally, past the writer's check: Tally itself refuses the duplicate.
  TallyWriterPost post({tally.url(), std::chrono::seconds(20), nullptr});
  const TallyHttpReply reply = run(post.post(TallyVoucherWriterService::buildEnvelope(receipt(books(), id))));
  const TallyWriteResult r = TallyVoucherWriterService::parseResponse(TallyWriterPost::decode(reply));
  EXPECT_FALSE(r.success);
  EXPECT_EQ(r.technicalDetail, QStringLiteral("Voucher with REMOTEID '%1' already exists").arg(id));
  // The refusal left the first voucher in place and added none.
  EXPECT_EQ(vouchersWithRemoteId(books(), id), 1);
}

TEST_F(WriterAgainstTally, IdNotShapedLikeAGuidIsNotPosted) {
  // An empty id, one with quotes and a condition of its own that could change the meaning of a
  // lookup it was put into, and one that starts with a dash.
  for (const QString& id : {QString(), QStringLiteral("a\" OR $GUID = \"b"), QStringLiteral("-abc")}) {
    const TallyWriteResult r = run(writer().postVoucher(receipt(books(), id)));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.userMessage, QStringLiteral("This voucher's id cannot be checked in Tally, so it was not written."));
  }
  // Not even the lookup went out: the id is judged before the first request.
  EXPECT_EQ(tally.requestCount(), 0);
}

TEST_F(WriterAgainstTally, WritersUseTheConfiguredTallyAddress) {
  MemoryPreferencesStore prefs;
  // Declared after the store it is given, so it is gone before the store is.
  ScopedPreferences scoped{prefs};
  prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
  // The key written above takes effect through load(), so this has to come before the writer is
  // made.
  run(AppConfig::load());
  TallyVoucherWriterService w;
  EXPECT_EQ(w.endpoint(), tally.url());
  const TallyWriteResult r = run(w.postVoucher(receipt(books(), TallyVoucherWriterService::generateRemoteId())));
  prefs.remove(AppConfig::kTallyUrlKey);
  run(AppConfig::load());
  EXPECT_TRUE(r.success) << r.technicalDetail.value_or(QString()).toStdString();
  EXPECT_EQ(importsSent(tally), 1);
  // With the key gone, a writer made without options falls back to the local default address.
  EXPECT_EQ(TallyVoucherWriterService().endpoint(), QStringLiteral("http://localhost:9000"));
}

// ---- a retry never makes a second voucher -----------------------------------

TEST_F(WriterAgainstTally, NoSecondVoucherInTally) {
  struct Row {
    const char* name;
    tally_standin::Fault fault;
    bool keptByFirst;  // the first import reached the books although no verdict came back
  };
  // Only the lost reply leaves a voucher in the books on the first try. In the other two rows the
  // import is not kept, so the retry has to post it.
  const Row rows[] = {{"lost-reply", tally_standin::Fault::LostReply, true},
                      {"silence", tally_standin::Fault::Silence, false},
                      {"status 500", tally_standin::Fault::HttpStatus, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString id = TallyVoucherWriterService::generateRemoteId();
    // The fault is aimed at the import by its tag, so the lookups before and after it get through.
    // It is spent by the time of the retry, whose own import succeeds.
    tally.setFaultOn(row.fault, "<IMPORTDATA>", 1);
    // The short timeout ends the silent case after 1.5 seconds instead of the usual 20.
    const TallyWriteResult first = run(writer(std::chrono::milliseconds(1500)).postVoucher(receipt(books(), id)));
    // With the reply lost, the first call can still succeed: its second lookup finds the voucher
    // that Tally kept.
    EXPECT_EQ(first.success, row.keptByFirst) << first.technicalDetail.value_or(QString()).toStdString();
    EXPECT_EQ(vouchersWithRemoteId(books(), id), row.keptByFirst ? 1 : 0);

    const int importsBefore = importsSent(tally);
    // Uses the same id as the first attempt. With a new one the lookup would find nothing and the
    // lost-reply row would end with two vouchers.
    const TallyWriteResult retry = run(writer().postVoucher(receipt(books(), id)));
    ASSERT_TRUE(retry.success) << retry.technicalDetail.value_or(QString()).toStdString();
    EXPECT_EQ(vouchersWithRemoteId(books(), id), 1);
    const sample_books::Voucher* kept = nullptr;
    for (const auto& v : books().vouchers)
      if (v.remoteId == id.toStdString()) kept = &v;
    ASSERT_NE(kept, nullptr);
    // Holds whether the retry posted the voucher or only found it: both ways report the master id
    // from the books.
    EXPECT_EQ(retry.tallyVoucherId, QString::number(kept->masterId));
    if (row.keptByFirst) {
      EXPECT_EQ(first.tallyVoucherId, retry.tallyVoucherId);
      EXPECT_EQ(importsSent(tally), importsBefore);  // the retry found it and sent no import
    }
    // Once posted, another retry sends no import either.
    const int importsAfter = importsSent(tally);
    EXPECT_TRUE(run(writer().postVoucher(receipt(books(), id))).success);
    EXPECT_EQ(importsSent(tally), importsAfter);
    EXPECT_EQ(vouchersWithRemoteId(books(), id), 1);
  }
}

}  // namespace voucher_writer_test
