/*
 * Builds the import request for one voucher, sends it to Tally and settles on one result. Both
 * post methods hand their envelope, with a key of company, date and remote id, to a shared routine
 * that looks the id up, imports only when nothing was found, and judges the reply. If the outcome
 * stays in doubt, the same lookup runs again and a find overrides the failure. An import's request
 * and reply are logged and kept in two files, each replaced by the next one.
 */
#include "services/tally_writer/tally_voucher_writer_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/paths.h"
#include "services/tally/tally_request_text.h"
#include "services/tally/tally_service.h"
#include "services/tally_writer/sales_invoice_xml.h"
#include "services/tally_writer/tally_import_xml.h"
#include "services/tally_writer/tally_xml_read.h"

#include <QDir>
#include <QFile>
#include <openssl/rand.h>
#include <pugixml.hpp>

namespace tally_writer {

namespace {

// These sentences are the userMessage of a result; the cause, such as an HTTP status or a parser
// complaint, travels apart in technicalDetail.
const QString kUnreachable = QStringLiteral("Couldn\u2019t reach Tally. Make sure Tally is open and try again.");
const QString kBadStatus = QStringLiteral("Tally did not accept the request. Please try again.");
const QString kUnreadable = QStringLiteral("Tally sent back a reply Velmora could not read. Please try again.");
const QString kRefused =
    QStringLiteral("Tally did not accept this voucher. Check its ledgers, items and amounts, then try again.");
const QString kUncheckable = QStringLiteral("This voucher's id cannot be checked in Tally, so it was not written.");

TallyWriteResult failed(const QString& message, const QString& detail) {
  return TallyWriteResult{false, std::nullopt, message, detail};
}

TallyWriteResult networkError(const QString& error) { return failed(kUnreachable, QStringLiteral("Network error: ") + error); }

// Replaces the file's content and returns false with the reason in `error`, which must not be
// null.
bool writeOwnerOnly(const QString& path, const QString& text, QString* error) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // A folder needs the execute right to be entered, so the owner keeps it here although the files
  // go without.
  QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    *error = f.errorString();
    return false;
  }
  // The mode passed to open counts only when it creates the file; one already there is narrowed
  // here, before any text goes in.
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray bytes = text.toUtf8();
  // The count compared is of UTF-8 bytes, not characters. QFile buffers its writes, so the flush
  // brings out an error such as a full disk while it can still be reported.
  if (f.write(bytes) != bytes.size() || !f.flush()) {
    *error = f.errorString();
    return false;
  }
  return true;
}

void printLines(const QString& text) {
  for (const QString& line : text.split(u'\n')) vlog::print(line);
}

// Works on its own copy. The envelope uses it to test for emptiness, so a text made only of NUL
// characters gets no element.
QString nulFree(QString text) { return text.remove(QChar(u'\0')); }

}  // namespace

namespace writer_detail {

// One exchange with Tally: the reply, or the result for a Tally that could not be reached. `unknown` says
// the request may have reached Tally although no verdict came back.
struct Exchange {
  // After an exchange exactly one of `reply` and `failure` is set, so a caller that finds no
  // failure may read the reply.
  std::optional<TallyHttpReply> reply;
  std::optional<TallyWriteResult> failure;
  bool unknown = false;
};

// Turns the errors of a post into results; an exception outside the VelmoraError family still
// passes through. `post` is held by reference and must outlive the task, while the request lives
// in the coroutine's own frame. The first matching handler wins, so the general one has to stay
// last.
QCoro::Task<Exchange> exchange(const TallyWriterPost& post, QString request) {
  Exchange out;
  try {
    out.reply = co_await post.post(request);
  } catch (const TransportError& e) {
    out.failure = networkError(e.userMessage());
    // Only a request known never to have left keeps `unknown` false, which spares the caller a
    // second lookup.
    out.unknown = !e.neverDelivered();
  } catch (const HttpStatusError& e) {
    out.failure = failed(kBadStatus, QStringLiteral("HTTP %1").arg(e.status()));
    out.unknown = true;
  } catch (const VelmoraError& e) {
    // No reply in time, or a reply that broke off.
    out.failure = networkError(e.userMessage());
    out.unknown = true;
  }
  co_return out;
}

}  // namespace writer_detail

using writer_detail::Exchange;
using writer_detail::exchange;

// Has three outcomes: an id, a failure, or neither, which means Tally answered and the voucher was
// not in its reply.
struct TallyVoucherWriterService::Lookup {
  std::optional<QString> voucherId;         // found: Tally's id of the voucher
  std::optional<TallyWriteResult> failure;  // Tally could not be asked
};

TallyVoucherWriterService::TallyVoucherWriterService(TallyWriterOptions options) : post_(std::move(options)) {}

QString TallyVoucherWriterService::lastRequestPath() {
  return paths::appSupportPath(QStringLiteral("logs/velmora_last_tally_request.xml"));
}

QString TallyVoucherWriterService::lastResponsePath() {
  return paths::appSupportPath(QStringLiteral("logs/velmora_last_tally_response.xml"));
}

QString TallyVoucherWriterService::generateRemoteId() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1)
    throw RefusalError(QStringLiteral("No secure random source is available to make a voucher id."));
  // These two lines set the version and variant bits and leave the other bits random: a drawn 0xFF
  // becomes 0x4F in byte 6 and 0xBF in byte 8.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  const QByteArray hex = QByteArray(reinterpret_cast<const char*>(b), 16).toHex();
  // Sixteen bytes give 32 hex digits, cut at 8, 12, 16 and 20 into groups of 8, 4, 4, 4 and 12.
  return QString::fromLatin1(hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' +
                             hex.mid(20, 12));
}

QString TallyVoucherWriterService::buildEnvelope(const VoucherPayload& p) {
  using namespace xml_parts;
  requireTallyDay(p.date);
  XmlElement envelope(QStringLiteral("ENVELOPE"));
  XmlElement& v = importVoucher(envelope, p.companyName, p.voucherTypeName, QStringLiteral("Accounting Voucher View"));
  v.text(QStringLiteral("DATE"), p.date);
  v.text(QStringLiteral("VOUCHERTYPENAME"), p.voucherTypeName);
  // A voucher number of blanks is left out, whereas a narration, reference or party name of blanks
  // is still written.
  if (p.voucherNumber && !p.voucherNumber->trimmed().isEmpty())
    v.text(QStringLiteral("VOUCHERNUMBER"), *p.voucherNumber);
  if (p.narration && !nulFree(*p.narration).isEmpty()) v.text(QStringLiteral("NARRATION"), *p.narration);
  if (p.reference && !nulFree(*p.reference).isEmpty()) v.text(QStringLiteral("REFERENCE"), *p.reference);
  if (p.partyLedgerName && !nulFree(*p.partyLedgerName).isEmpty())
    v.text(QStringLiteral("PARTYLEDGERNAME"), *p.partyLedgerName);
  v.text(QStringLiteral("REMOTEID"), p.remoteId);
  for (const LedgerEntry& line : p.ledgerEntries) {
    XmlElement& e = v.child(QStringLiteral("ALLLEDGERENTRIES.LIST"));
    e.text(QStringLiteral("LEDGERNAME"), line.ledgerName);
    e.text(QStringLiteral("ISDEEMEDPOSITIVE"), line.isDebit ? QStringLiteral("Yes") : QStringLiteral("No"));
    // A debit goes out negative with ISDEEMEDPOSITIVE Yes, a credit positive with No: a debit of
    // 500 is written from -500. The payload's amounts must therefore stay magnitudes, or the sign
    // would turn twice.
    e.text(QStringLiteral("AMOUNT"), amountText(line.isDebit ? -line.amount : line.amount));
    writeBankAllocations(e, line, p.date, p.partyLedgerName);
    for (const BillAllocation& b : line.billAllocations) {
      XmlElement& bill = e.child(QStringLiteral("BILLALLOCATIONS.LIST"));
      bill.text(QStringLiteral("NAME"), b.name);
      writeBillCreditPeriod(bill, b.creditDays);
      bill.text(QStringLiteral("BILLTYPE"), b.billType);
      // A bill takes the side of its ledger line, so both carry the same sign.
      bill.text(QStringLiteral("AMOUNT"), amountText(line.isDebit ? -b.amount : b.amount));
    }
  }
  return envelope.document();
}

QCoro::Task<TallyWriteResult> TallyVoucherWriterService::postSalesVoucher(SalesVoucherPayload voucher) {
  // Named locals, not temporaries, go into the awaited call: GCC 12 destroys some temporaries of a
  // co_await expression twice.
  QString request = buildSalesEnvelope(voucher);
  Key key{voucher.companyName, voucher.date, voucher.remoteId};
  TallyWriteResult result = co_await sendAndParse(std::move(request), std::move(key));
  co_return result;
}

QCoro::Task<TallyWriteResult> TallyVoucherWriterService::postVoucher(VoucherPayload voucher) {
  QString request = buildEnvelope(voucher);
  // The key takes the same company, date and remote id as the envelope, so the lookup asks for the
  // very voucher this import would create.
  Key key{voucher.companyName, voucher.date, voucher.remoteId};
  TallyWriteResult result = co_await sendAndParse(std::move(request), std::move(key));
  co_return result;
}

// `key` is a reference into the awaiting caller's frame, which stays alive until this task ends.
QCoro::Task<TallyVoucherWriterService::Lookup> TallyVoucherWriterService::findByRemoteId(const Key& key) {
  QString request = TallyRequestText::voucherByRemoteId(key.company, key.date, key.remoteId);
  const Exchange ex = co_await exchange(post_, std::move(request));
  if (ex.failure) co_return Lookup{std::nullopt, ex.failure};
  if (ex.reply->status != 200) co_return Lookup{std::nullopt, failed(kBadStatus, QStringLiteral("HTTP %1").arg(ex.reply->status))};
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = xml_read::load(doc, TallyWriterPost::decode(*ex.reply));
  if (!parsed)
    co_return Lookup{std::nullopt, failed(kUnreadable, QStringLiteral("Invalid XML response: ") +
                                                           QString::fromUtf8(parsed.description()))};
  const QByteArray wanted = key.remoteId.toUtf8();
  for (pugi::xml_node v = xml_read::firstElement(doc, "VOUCHER"); v; v = v.next_sibling("VOUCHER")) {
    // The id must match byte for byte, so another voucher in the reply is not taken for this one.
    if (wanted != v.attribute("REMOTEID").value()) continue;
    QString id = xml_read::innerText(v.child("MASTERID")).trimmed();
    // GUID stands in when MASTERID is missing or blank. If both are, the id is an empty text but
    // still set, so the voucher counts as found.
    if (id.isEmpty()) id = xml_read::innerText(v.child("GUID")).trimmed();
    co_return Lookup{id, std::nullopt};
  }
  co_return Lookup{};
}

QCoro::Task<TallyWriteResult> TallyVoucherWriterService::sendAndParse(QString request, Key key) {
  // Without an id that can be looked up a duplicate could not be noticed, so the write ends before
  // Tally is contacted.
  if (!looksLikeTallyGuid(key.remoteId)) co_return TallyWriteResult{false, std::nullopt, kUncheckable, std::nullopt};

  const Lookup before = co_await findByRemoteId(key);
  // An unanswered lookup leaves open whether the voucher exists, so nothing is imported.
  if (before.failure) co_return *before.failure;
  if (before.voucherId) {
    vlog::print(QStringLiteral("TALLY VERDICT: already in Tally as %1; nothing imported").arg(*before.voucherId));
    // A repeated write reports success with the id Tally already holds, though this call sent no
    // import.
    co_return TallyWriteResult{true, before.voucherId, std::nullopt, std::nullopt};
  }

  // The copy is made before the post, so it exists even when no answer comes. A failed write is
  // only logged and does not stop the import.
  writeRawRequestXmlFile(request);
  printRawRequestXml(request);
  const Exchange ex = co_await exchange(post_, request);
  TallyWriteResult result;
  bool unknown = ex.unknown;
  if (ex.failure) {
    result = *ex.failure;
  } else {
    const QString body = TallyWriterPost::decode(*ex.reply);
    // Runs before the status is judged, so the body of a rejected request is kept too.
    printRawResponseXml(ex.reply->status, body);
    if (ex.reply->status != 200) {
      result = failed(kBadStatus, QStringLiteral("HTTP %1").arg(ex.reply->status));
      unknown = true;
    } else {
      result = parseResponse(body);
      // A refusal may answer a copy of an import Tally kept from an earlier try whose answer was lost, so
      // it too is checked.
      unknown = !result.success;
    }
  }
  // Returns at once only for a plain success or for a request that never reached Tally.
  if (!unknown) co_return result;
  // Tally may have kept the voucher although its answer was lost or refused a copy: it is asked before the
  // failure stands.
  const Lookup after = co_await findByRemoteId(key);
  if (after.voucherId) {
    vlog::print(QStringLiteral("TALLY VERDICT: found in Tally as %1 after an unanswered import").arg(*after.voucherId));
    co_return TallyWriteResult{true, after.voucherId, std::nullopt, std::nullopt};
  }
  // Reached when the second lookup found nothing or itself failed; the import's own result stands,
  // not the lookup's error.
  co_return result;
}

TallyWriteResult TallyVoucherWriterService::parseResponse(const QString& text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = xml_read::load(doc, text);
  if (!parsed) return failed(kUnreadable, QStringLiteral("Invalid XML response: ") + QString::fromUtf8(parsed.description()));
  // A missing, blank or non-numeric element counts as 0.
  auto count = [&doc](const char* name) {
    bool ok = false;
    const qint64 n = xml_read::innerText(xml_read::firstElement(doc, name)).trimmed().toLongLong(&ok);
    return ok ? n : 0;
  };
  // IMPORTED is read only when there is no CREATED element at all; a CREATED of 0 stays 0.
  const qint64 created = xml_read::firstElement(doc, "CREATED") ? count("CREATED") : count("IMPORTED");
  // An error count that cannot be read is not a count of none.
  if (const std::optional<QString> unread = xml_read::unreadableCount(doc, "ERRORS"))
    return failed(kUnreadable, QStringLiteral("Tally's error count is not a number: ") + *unread);
  const qint64 errors = count("ERRORS");
  const qint64 exceptions = count("EXCEPTIONS");
  const pugi::xml_node lineError = xml_read::firstElement(doc, "LINEERROR");
  // LASTMID is the fallback. With neither element the id is none, and the import can still be a
  // success.
  pugi::xml_node idNode = xml_read::firstElement(doc, "LASTVCHID");
  if (!idNode) idNode = xml_read::firstElement(doc, "LASTMID");
  const std::optional<QString> voucherId =
      idNode ? std::optional<QString>(xml_read::innerText(idNode).trimmed()) : std::nullopt;
  vlog::print(QStringLiteral("TALLY VERDICT: created=%1 errors=%2 exceptions=%3 lastVchId=%4")
                  .arg(created)
                  .arg(errors)
                  .arg(exceptions)
                  .arg(voucherId.value_or(QStringLiteral("-"))));
  const QString lineErrorText = lineError ? xml_read::innerText(lineError) : QString();
  if (lineError) vlog::print(QStringLiteral("TALLY LINEERROR: ") + lineErrorText);
  // One created, no errors and no LINEERROR is a success. A LINEERROR element refuses the voucher
  // even beside created=1, and even when its text is empty.
  if (created >= 1 && errors == 0 && !lineError) return TallyWriteResult{true, voucherId, std::nullopt, std::nullopt};
  QString detail;
  // The most specific reason wins: Tally's own line error, then the error count, then the plain
  // statement that nothing was created.
  if (lineError)
    detail = lineErrorText;
  else if (errors >= 1)
    detail = QStringLiteral("Tally returned %1 error(s)").arg(errors);
  else
    detail = QStringLiteral("Voucher was not created");
  return failed(kRefused, detail);
}

void TallyVoucherWriterService::writeRawRequestXmlFile(const QString& request) {
  const QString path = lastRequestPath();
  QString error;
  if (writeOwnerOnly(path, request, &error))
    vlog::print(QStringLiteral("POST TO TALLY RAW XML FILE: ") + path);
  else
    vlog::print(QStringLiteral("POST TO TALLY RAW XML FILE WRITE FAILED: ") + error);
}

void TallyVoucherWriterService::printRawRequestXml(const QString& request) {
  vlog::print(QStringLiteral("===== POST TO TALLY RAW REQUEST XML START ====="));
  printLines(request);
  vlog::print(QStringLiteral("===== POST TO TALLY RAW REQUEST XML END ====="));
}

void TallyVoucherWriterService::printRawResponseXml(int status, const QString& body) {
  const QString path = lastResponsePath();
  QString error;
  if (writeOwnerOnly(path, body, &error))
    vlog::print(QStringLiteral("TALLY RAW RESPONSE FILE: ") + path);
  else
    vlog::print(QStringLiteral("TALLY RAW RESPONSE FILE WRITE FAILED: ") + error);
  vlog::print(QStringLiteral("===== TALLY RESPONSE (HTTP %1) START =====").arg(status));
  // The body is printed below even when blank; this line only explains the gap in the log.
  if (body.trimmed().isEmpty())
    vlog::print(QStringLiteral("(empty body \u2014 Tally accepted the connection but said nothing; usually means the "
                               "request never reached the import handler)"));
  printLines(body);
  vlog::print(QStringLiteral("===== TALLY RESPONSE END ====="));
}

}  // namespace tally_writer
