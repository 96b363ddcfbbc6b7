/*
 * Sends XML export requests to Tally over HTTP and turns the replies into GUID lists, counts,
 * vouchers and closing balances by month. The request texts come from TallyRequestText; fetch,
 * readReply and the voucher batch reader all go through exchange, which replays a capture file or
 * posts the request, turns transport failures into errors that name it, and hands the bytes to a
 * callback. Voucher batches run one after another, with up to three tries inside one time limit.
 * Closing balances run a few months at a time, and a month that fails is reported in the result
 * instead of ending the run.
 */
#include "services/tally/tally_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTimer>
#include <pugixml.hpp>
#include <qcoro/qcorosignal.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/clock.h"
#include "core/log.h"
#include "core/one_shot_body.h"
#include "core/stage_clock.h"
#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"
#include "utils/app_config.h"

namespace {

using namespace std::chrono_literals;

QString elapsedMs(const Stopwatch& sw) {
  return QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(sw.elapsed()).count());
}

// The content of the first <TAG>...</TAG> (shortest, across lines), trimmed; nullopt when absent.
std::optional<QString> firstElementText(const QString& text, const QString& tag) {
  // The tag goes into the pattern unescaped, so it must be a plain name. An opening tag with
  // attributes does not match, and references such as &amp; come back as they stand in the text,
  // not decoded.
  const QRegularExpression re(QStringLiteral("<%1>\\s*(.*?)\\s*</%1>").arg(tag),
                              QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).trimmed();
}

// The request's ID when it has one, else its TYPE. Log labels and capture file names both rest on
// this, so a change here also changes which capture file a replay looks for.
std::optional<QString> requestIdOf(const QString& request) {
  static const QString kId = QStringLiteral("ID");
  static const QString kType = QStringLiteral("TYPE");
  if (auto id = firstElementText(request, kId)) return id;
  return firstElementText(request, kType);
}

QString localIsoNow() {
  return Clock::instance().nowUtc().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The GUID of each VOUCHER element (its own GUID child, not one of its entries'), in document order,
// trimmed, each once; empty ones dropped. Read from the parsed reply, so attributes (Tally writes
// TYPE="String"), line breaks and references read as Tally meant them.
QStringList guidsOf(const TallyReply& reply) {
  // The list keeps document order and the set answers whether a GUID was met before; a set alone
  // would lose the order.
  QStringList out;
  QSet<QString> seen;
  reply.forEachDocument([&](const pugi::xml_document& doc) {
    tally_xml::forEachDescendant(doc, "VOUCHER", [&](pugi::xml_node voucher) {
      const QString g = tally_xml::innerText(voucher.child("GUID")).trimmed();
      if (g.isEmpty() || seen.contains(g)) return;
      seen.insert(g);
      out << g;
    });
  });
  return out;
}

// Each VOUCHER element's own GUID and ALTERID children, the id read as the voucher reader reads it (an id
// that is not a number, or none, reads 0); a voucher without a GUID is passed over, and a later voucher
// with the same GUID wins.
QMap<QString, qint64> guidAlterIdsOf(const TallyReply& reply) {
  // The map is ordered by GUID, not by the place in the reply, and insert overwrites, which is
  // what lets a later voucher win.
  QMap<QString, qint64> out;
  const auto read = [&](pugi::xml_node voucher) {
    const QString guid = tally_xml::innerText(voucher.child("GUID")).trimmed();
    if (guid.isEmpty()) return;
    out.insert(guid, tally_xml::intOf(voucher.child("ALTERID")));
  };
  reply.forEachDocument(
      [&](const pugi::xml_document& doc) { tally_xml::forEachDescendant(doc, "VOUCHER", read); });
  return out;
}

// The GUIDs as given when every one is of the GUID shape; MalformedGuidsError otherwise.
const QStringList& requireWellShapedGuids(const QStringList& guids, const char* what) {
  // Counts all malformed GUIDs before throwing, so the error gives the full number and not just
  // the first. An empty list passes. The result is a reference to the argument, so the caller's
  // list has to outlive its use.
  int malformed = 0;
  for (const QString& g : guids)
    if (!looksLikeTallyGuid(g)) ++malformed;
  if (malformed > 0) {
    vlog::print(QStringLiteral("[TALLY] refused %1 %2 GUID(s) of unexpected form; nothing was asked of Tally")
                    .arg(malformed)
                    .arg(QLatin1String(what)));
    throw MalformedGuidsError(malformed, QLatin1String(what));
  }
  return guids;
}

// Indexed by month number less one. Fixed names keep the month labels the same whatever the
// system's language is.
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

MalformedGuidsError::MalformedGuidsError(int count, const QString& what)
    : RefusalError(QStringLiteral("%1 %2 GUID(s) were not of the form of a Tally GUID, so nothing was asked of Tally.")
                       .arg(count)
                       .arg(what)),
      count_(count) {}

// The base class is built before url_, so the message reads `url` while it is still whole; the
// move comes after.
TallyUnreachableException::TallyUnreachableException(QString url, Kind kind)
    : TransportError(kind, QStringLiteral("Tally is not responding at %1. Make sure Tally is running and the ODBC / "
                                          "XML port (default 9000) is open.")
                               .arg(url)),
      url_(std::move(url)) {}

// A TransportError of kind Other, so a handler for this type has to stand before one for
// TransportError, as in exchange; otherwise the reply would be reported as Tally not responding.
TallyReplyCutOffError::TallyReplyCutOffError(const QString& label, const QString& detail)
    : TransportError(Kind::Other, QStringLiteral("Tally's reply to %1 was cut off before it was complete (%2). Tally "
                                                 "answered, so the port is open; try again.")
                                      .arg(label, detail)) {}

TallyRedirectError::TallyRedirectError(int status, const QString& url)
    : HttpStatusError(status,
                      QStringLiteral("The Tally address %1 answered with a redirect (HTTP %2). Tally never redirects, "
                                     "so another program is answering there; check the Tally address in settings.")
                          .arg(url)
                          .arg(status)) {}

namespace {

// "16 MB", "64 KB", "900 bytes".
QString sizeText(qint64 bytes) {
  // A larger unit is used only when it divides the size exactly, so no limit is shown rounded:
  // 1572864 bytes is not a whole number of MB and reads "1536 KB", while 1500 reads "1500 bytes".
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
  if (bytes >= 1024 && bytes % 1024 == 0) return QStringLiteral("%1 KB").arg(bytes / 1024);
  return QStringLiteral("%1 bytes").arg(bytes);
}

// "30 minutes", "5 seconds", "300 ms".
QString durationText(std::chrono::milliseconds d) {
  // Exact units only, as in sizeText: 120000 ms reads "2 minute(s)", 90000 ms reads "90 second(s)"
  // and 1500 ms stays "1500 ms".
  const qint64 ms = d.count();
  if (ms >= 60000 && ms % 60000 == 0) return QStringLiteral("%1 minute(s)").arg(ms / 60000);
  if (ms >= 1000 && ms % 1000 == 0) return QStringLiteral("%1 second(s)").arg(ms / 1000);
  return QStringLiteral("%1 ms").arg(ms);
}

}  // namespace

TallyReplyTooLargeError::TallyReplyTooLargeError(qint64 limit)
    : FormatError(QStringLiteral("The reply from Tally's address grew past %1, far more than this request "
                                 "asks for, so it was not read.")
                      .arg(sizeText(limit))),
      limit_(limit) {}

// The form with a label, which exchange throws in place of the one without when it knows which
// request the reply was for.
TallyReplyTooLargeError::TallyReplyTooLargeError(const QString& label, qint64 limit)
    : FormatError(QStringLiteral("Tally's reply to %1 grew past %2, far more than that request ever needs, so it "
                                 "was not read. Another program may be answering on Tally's port.")
                      .arg(label, sizeText(limit))),
      limit_(limit) {}

TallyTrickleError::TallyTrickleError(TallyTrickleFloor floor)
    : TallyStalledError(QStringLiteral("Tally's reply came in at under %1 in %2, so it was given up.")
                            .arg(sizeText(floor.bytes), durationText(floor.window))),
      floor_(floor) {}

// Carries the request's label; exchange builds it from its own configured floor, so the bytes and
// the window in the text are those the post was given.
TallyTrickleError::TallyTrickleError(const QString& label, TallyTrickleFloor floor)
    : TallyStalledError(QStringLiteral("Tally's reply to %1 came in at under %2 in %3, so it was given up. Tally "
                                       "may be busy with another task; try again.")
                            .arg(label, sizeText(floor.bytes), durationText(floor.window))),
      floor_(floor) {}

TallyTimeLimitError::TallyTimeLimitError(std::chrono::milliseconds limit)
    : TimeoutError(
          QStringLiteral("Tally did not finish its reply within %1, so it was given up.").arg(durationText(limit))),
      limit_(limit) {}

// `limit` is the limit of the whole call. A retry may have had less time than this, but the
// message gives the figure the user waited under.
TallyTimeLimitError::TallyTimeLimitError(const QString& label, std::chrono::milliseconds limit)
    : TimeoutError(QStringLiteral("Tally's reply to %1 did not finish within %2, so it was given up. Tally may be "
                                  "busy with another task; try again.")
                       .arg(label, durationText(limit))),
      limit_(limit) {}

// The size limit a reply of this kind may reach. There is no default label, so a kind without a
// case of its own falls out of the switch and gets the `any` bound.
qint64 TallyReplyBounds::maxReplyBytes(TallyRequestKind kind) const {
  switch (kind) {
    case TallyRequestKind::Companies:
      return companies;
    case TallyRequestKind::Masters:
      return masters;
    case TallyRequestKind::VoucherLists:
      return voucherLists;
    case TallyRequestKind::VoucherCount:
      return voucherCount;
    case TallyRequestKind::VoucherBatch:
      return voucherBatch;
    case TallyRequestKind::Month:
      return month;
    case TallyRequestKind::Report:
      return report;
    case TallyRequestKind::Any:
      break;
  }
  return any;
}

// ---- the client -------------------------------------------------------------

TallyService::TallyService(TallyServiceOptions options)
    : transport_(options.transport ? std::move(options.transport) : std::make_shared<NetworkTallyTransport>()),
      stallLimit_(options.stallLimit),
      bounds_(options.bounds) {}

// Names the request in logs and error texts; "?" stands in when the text has neither an ID nor a
// TYPE.
QString TallyService::requestLabel(const QString& request) {
  return requestIdOf(request).value_or(QStringLiteral("?"));
}

// The 64-bit FNV-1a hash of the UTF-8 bytes as 16 hex digits, padded with zeros so that all names
// have one length. It is part of the capture file name: any change to it, or to a single byte of a
// request text, makes earlier captures miss.
QString TallyService::fnv1a(const QString& text) {
  quint64 hash = 0xcbf29ce484222325ULL;
  const QByteArray bytes = text.toUtf8();
  for (const char c : bytes) {
    // The cast keeps bytes above 0x7F from being sign-extended, which would flip the upper bits of
    // the hash on platforms where char is signed.
    hash ^= static_cast<quint8>(c);
    hash *= 0x100000001b3ULL;
  }
  return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

// Turns a text into one path component. ASCII letters, digits, dot, underscore, space and hyphen
// stay, and every other UTF-16 unit becomes "_": "A/B & Co." gives "A_B _ Co.". Different names
// can end up alike, so the result is no unique key; the request hash in the file name tells them
// apart.
QString TallyService::sanitize(const QString& component) {
  QString out;
  out.reserve(component.size());
  for (const QChar c : component) {
    const ushort u = c.unicode();
    const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                      u == '_' || u == ' ' || u == '-';
    out += keep ? c : QLatin1Char('_');
  }
  // Trimmed before the test for dots, so that " .. " is seen as ".." and becomes "__".
  out = out.trimmed();
  // "." and ".." would name the folder itself or its parent; an empty name would too.
  static const QRegularExpression dotsOnly(QRegularExpression::anchoredPattern(QStringLiteral("\\.*")));
  // The pattern matches an empty text too; the replacement then changes nothing and the next line
  // supplies the "_".
  if (dotsOnly.match(out).hasMatch()) out.replace(QLatin1Char('.'), QLatin1Char('_'));
  if (out.isEmpty()) out = QStringLiteral("_");
  return out;
}

// The path is base/company/id__hash.xml. No base folder gives nullopt, which readers take as a
// miss and writers as nothing to do. The folder is not created here.
std::optional<QString> TallyService::captureFilePath(const QString& request) {
  const QString base = AppConfig::captureBaseDir();
  if (base.isEmpty()) return std::nullopt;
  // Read from the request text, so the name is still in its escaped form: "A &amp; B" gives the
  // folder "A _amp_ B".
  const QString company =
      sanitize(firstElementText(request, QStringLiteral("SVCURRENTCOMPANY")).value_or(QStringLiteral("_no_company")));
  const QString id = sanitize(requestIdOf(request).value_or(QStringLiteral("req")));
  return QDir(base).filePath(company + QLatin1Char('/') + id + QStringLiteral("__") + fnv1a(request) +
                             QStringLiteral(".xml"));
}

QString TallyService::decodeTally(const QByteArray& bytes) { return QString::fromUtf8(TallyReply::utf8(bytes)); }

namespace {

// checkExportReply of a reply already decoded.
void checkDecodedReply(const QByteArray& utf8, const QString& label) {
  // load_buffer parses a copy of its own, so the caller's bytes are unchanged and fetch can still
  // decode them after the check. The parse result is not judged here but passed on together with
  // the document.
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
  tally_xml::checkExportReply(parsed, doc, label);
}

}  // namespace

// Takes the bytes as received and brings them to UTF-8 first; fetch has done that already and
// calls checkDecodedReply directly, so a reply is not converted twice.
void TallyService::checkExportReply(const QByteArray& bytes, const QString& label) {
  checkDecodedReply(TallyReply::utf8(bytes), label);
}

namespace {

// A big reply passes through the network stack's own buffers (on its thread, in that thread's heap) before
// it is whole here. The allocator keeps what they freed, tens of megabytes that nothing else reuses, while the
// reply is read: give it back first.
constexpr qsizetype kTrimAfter = 16 * 1024 * 1024;

// Has an effect with glibc only; elsewhere it does nothing. Trimming walks the heap, so exchange
// calls it just for replies of kTrimAfter bytes or more.
void returnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// The captured reply, or nullopt when there is no base folder, no file, or a file that cannot be
// read; exchange treats them all as a miss and asks Tally.
std::optional<QByteArray> readCaptureBytes(const QString& request) {
  const auto path = TallyService::captureFilePath(request);
  if (!path) return std::nullopt;
  QFile f(*path);
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = f.readAll();
  // readAll has no failure result: after a read error it returns what it got so far. Without this
  // test a cut-off file would be replayed as a whole reply.
  if (f.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// Failures are logged and not thrown: the caller already has its data, and losing a capture must
// not lose the reply.
void writeCaptureBytes(const QString& request, const QByteArray& bytes) {
  const auto path = TallyService::captureFilePath(request);
  if (!path) return;
  const QFileInfo info(*path);
  if (!QDir().mkpath(info.absolutePath())) {
    vlog::print(QStringLiteral("[CAPTURE] write failed: cannot create %1").arg(info.absolutePath()));
    return;
  }
  // QSaveFile writes to a temporary file that takes the real name at commit. The conditions run in
  // order, so a failed open or a short write skips the commit and an earlier capture stays as it
  // was.
  QSaveFile f(*path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    vlog::print(QStringLiteral("[CAPTURE] write failed: %1").arg(f.errorString()));
  }
}

}  // namespace

// The reply text to any request, without the export check and under the `any` size limit.
QCoro::Task<QString> TallyService::getTallyData(QString request) {
  co_return co_await fetch(std::move(request), TallyRequestKind::Any, false);
}

// Runs one exchange and returns the decoded text. With `checkExport` the reply is checked inside
// the callback, so a bad one throws there and is not written to a capture file.
QCoro::Task<QString> TallyService::fetch(QString request, TallyRequestKind kind, bool checkExport,
                                         std::optional<std::chrono::milliseconds> left) {
  const QString label = requestLabel(request);
  QString text;
  // The callback refers to `label` and `text` in this coroutine's frame. That holds because the
  // exchange is awaited here and uses the callback before it finishes.
  co_await exchange(
      std::move(request), kind,
      [&](QByteArray bytes) {
        const QByteArray utf8 = TallyReply::utf8(std::move(bytes));
        if (checkExport) checkDecodedReply(utf8, label);
        text = QString::fromUtf8(utf8);
      },
      left);
  co_return text;
}

// Like fetch, but `read` turns the bytes straight into a Result, so no decoded text is held beside
// it. Result needs a default constructor, since it is filled from inside the callback.
template <class Result>
QCoro::Task<Result> TallyService::readReply(QString request, TallyRequestKind kind,
                                            std::function<Result(QByteArray, const QString&)> read,
                                            std::optional<std::chrono::milliseconds> left) {
  const QString label = requestLabel(request);
  Result result;
  co_await exchange(
      std::move(request), kind,
      [&](QByteArray bytes) {
        // The scope lives only as long as the callback, so the stage clock counts the reading and
        // not the wait for Tally.
        const stage_clock::Scope timed(stage_clock::TallyReplyReading);
        result = read(std::move(bytes), label);
      },
      left);
  co_return result;
}

QCoro::Task<TallyReply> TallyService::fetchReply(QString request, TallyRequestKind kind,
                                                 std::optional<std::chrono::milliseconds> left) {
  return readReply<TallyReply>(
      std::move(request), kind,
      [](QByteArray bytes, const QString& label) { return TallyReply::read(std::move(bytes), label); }, left);
}

// The one path to Tally. `take` gets the bytes once, from a capture file or a live reply with
// status 200; in every other case the exchange throws and `take` is not called. What `take` throws
// goes on to the caller. `left` is what remains of a caller's time limit, and nullopt means the
// full limit.
QCoro::Task<void> TallyService::exchange(QString request, TallyRequestKind kind, std::function<void(QByteArray)> take,
                                         std::optional<std::chrono::milliseconds> left) {
  const QString urlText = AppConfig::tallyUrl();
  const QString mode = AppConfig::extractionMode();
  const QString label = requestLabel(request);
  const Stopwatch sw;

  const bool replay = mode == QLatin1String("replay");
  // Replay counts as capture too, so a request that misses is fetched live, written, and found the
  // next time.
  const bool capture = mode == QLatin1String("capture") || replay;
  if (replay) {
    if (auto bytes = readCaptureBytes(request)) {
      vlog::print(QStringLiteral("[CAPTURE] replay hit  %1  (%2b)").arg(label).arg(bytes->size()));
      // Outside the try below: an error while reading a replayed reply reaches the caller without
      // the log line a live failure gets.
      take(std::move(*bytes));
      co_return;
    }
    vlog::print(QStringLiteral("[CAPTURE] replay MISS  %1  → fetching live + capturing").arg(label));
  }

  vlog::print(QStringLiteral("[TALLY] -> %1  body=%2b  %3").arg(label).arg(request.size()).arg(localIsoNow()));
  try {
    // The host test catches an address typed without a scheme: "localhost:9000" parses as scheme
    // "localhost" with a path and no host, and is refused here before any connection is tried.
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
      throw VelmoraError(QStringLiteral("The Tally address \"%1\" is not a valid URL.").arg(urlText));
    // The body is made before `request` may be emptied on the next line; the two steps cannot
    // change places.
    QByteArray body = request.toUtf8();
    if (!capture) request = QString();  // only a capture names its file from it: not held while Tally answers
    TallyHttpReply reply;
    // `left` can shorten the limit but not extend it. With a total of 30 minutes, 12 minutes left
    // gives 12, and no `left` gives 30.
    const TallyPostLimits limits{stallLimit_, std::min(left.value_or(bounds_.total), bounds_.total),
                                 bounds_.maxReplyBytes(kind), bounds_.floor};
    try {
      // The handlers below are tried in order, so the narrower types come first: TallyTrickleError
      // before its base TallyStalledError, and TallyReplyCutOffError before its base
      // TransportError. Moved down, they would lose their own messages.
      reply = co_await transport_->post(url, std::move(body), limits);
    } catch (const TallyTrickleError&) {
      vlog::print(QStringLiteral("[TALLY] x  %1  trickling  %2ms").arg(label, elapsedMs(sw)));
      throw TallyTrickleError(label, bounds_.floor);
    } catch (const TallyStalledError&) {
      vlog::print(QStringLiteral("[TALLY] x  %1  stalled  %2ms").arg(label, elapsedMs(sw)));
      throw;
    } catch (const TimeoutError&) {
      vlog::print(QStringLiteral("[TALLY] x  %1  past the time limit  %2ms").arg(label, elapsedMs(sw)));
      // The call's limit, of which this try had what was left.
      throw TallyTimeLimitError(label, bounds_.total);
    } catch (const TallyReplyTooLargeError&) {
      vlog::print(QStringLiteral("[TALLY] x  %1  reply past %2b  %3ms")
                      .arg(label)
                      .arg(*limits.maxReplyBytes)
                      .arg(elapsedMs(sw)));
      throw TallyReplyTooLargeError(label, *limits.maxReplyBytes);
    } catch (const TallyReplyCutOffError& e) {
      vlog::print(QStringLiteral("[TALLY] x  %1  reply cut off  %2ms").arg(label, elapsedMs(sw)));
      throw TallyReplyCutOffError(label, e.userMessage());
    } catch (const TransportError& e) {
      // Kind Other is logged as "http", the remaining kinds as "socket". The kind is passed on in
      // the new error, so a caller can still tell them apart.
      const bool socket = e.kind() != TransportError::Kind::Other;
      vlog::print(QStringLiteral("[TALLY] x  %1  unreachable (%2)  %3ms")
                      .arg(label, socket ? QStringLiteral("socket") : QStringLiteral("http"), elapsedMs(sw)));
      throw TallyUnreachableException(urlText, e.kind());
    }
    // Only 200 is taken; any other status, other 2xx ones included, is an error that carries the
    // body along for the caller.
    if (reply.status != 200) {
      vlog::print(QStringLiteral("[TALLY] x  %1  HTTP %2  %3ms").arg(label).arg(reply.status).arg(elapsedMs(sw)));
      throw HttpStatusError(reply.status, QStringLiteral("Tally error: %1").arg(reply.status), reply.body);
    }
    vlog::print(QStringLiteral("[TALLY] <- %1  %2ms  %3b").arg(label, elapsedMs(sw)).arg(reply.body.size()));
    // Only a good reply is kept: a capture must never replay a broken one. The reply is read in place, so
    // a capture keeps its bytes as they came apart from it.
    const QByteArray kept = capture ? reply.body : QByteArray();
    // Comes before `take` because reading is what needs new memory: the freed buffers go back
    // before the parsed data is added on top.
    if (reply.body.size() >= kTrimAfter) returnFreedMemory();
    take(std::move(reply.body));
    // Reached only when `take` has returned, so a reply that fails its check or its reading leaves
    // no file. `request` is still whole here because it is emptied only when not capturing.
    if (capture) writeCaptureBytes(request, kept);
    co_return;
  } catch (const TallyUnreachableException&) {
    throw;
  } catch (const TallyReplyCutOffError&) {
    throw;
  } catch (const TimeoutError&) {
    throw;
  } catch (const TallyReplyTooLargeError&) {
    throw;
  } catch (const std::exception& e) {
    // Failures of `take` arrive here as well, such as a reply that cannot be read, and are logged
    // with the time taken. The types caught above are passed on without this line, since the inner
    // handlers have logged them with their cause.
    vlog::print(QStringLiteral("[TALLY] x  %1  FAILED after %2ms: %3").arg(label, elapsedMs(sw), errorText(e)));
    throw;
  }
}

// ---- vouchers -------------------------------------------------------------------

QCoro::Task<QStringList> TallyService::fetchVoucherGUIDs(QString company, QString fromDate, QString toDate) {
  // One try and no retry: a failed exchange throws to the caller. A period without vouchers gives
  // an empty list.
  const TallyReply reply =
      co_await fetchReply(TallyRequestText::voucherGuids(company, fromDate, toDate), TallyRequestKind::VoucherLists);
  co_return guidsOf(reply);
}

QCoro::Task<QStringList> TallyService::fetchChangedVoucherGUIDs(QString company, qint64 alterIdFloor, QString fromDate,
                                                                QString toDate) {
  // The alteration-id filter is part of the request, so Tally does the selecting; the reply is
  // read as for the full list.
  const TallyReply reply = co_await fetchReply(
      TallyRequestText::changedVoucherGuids(company, alterIdFloor, fromDate, toDate), TallyRequestKind::VoucherLists);
  co_return guidsOf(reply);
}

QCoro::Task<QMap<QString, qint64>> TallyService::fetchVoucherGuidAlterIds(QString company, QString fromDate,
                                                                          QString toDate) {
  const TallyReply reply = co_await fetchReply(TallyRequestText::voucherGuidAlterIds(company, fromDate, toDate),
                                               TallyRequestKind::VoucherLists);
  co_return guidAlterIdsOf(reply);
}

// Not a coroutine: the request is built during the call, so a company name that XML cannot carry
// throws from the call itself and not from awaiting the task.
QCoro::Task<QString> TallyService::getAllVouchersGuid(QString company, QString fromDate, QString toDate) {
  return fetchExport(TallyRequestText::allVouchers(company, fromDate, toDate), TallyRequestKind::VoucherLists);
}

// The same request as getAllVouchersGuid, and so the same capture file, but it returns the parsed
// reply instead of the text.
QCoro::Task<TallyReply> TallyService::allVouchersGuidReply(QString company, QString fromDate, QString toDate) {
  return fetchReply(TallyRequestText::allVouchers(company, fromDate, toDate), TallyRequestKind::VoucherLists);
}

QCoro::Task<qint64> TallyService::getVoucherCount(QString company, QString fromDate, QString toDate) {
  const QString reply = co_await fetchExport(TallyRequestText::voucherCountByType(company, fromDate, toDate),
                                             TallyRequestKind::VoucherCount);
  // Matches the element without attributes. The text is taken as it comes, and an empty one is not
  // a number, so it ends in the error below and does not count as 0.
  static const QRegularExpression countRe(QStringLiteral("<VOUCHERCOUNT>([^<]*)</VOUCHERCOUNT>"));
  qint64 total = 0;
  bool any = false;
  // One element per voucher type, added up: counts of 120 and 45 give 165. One unreadable or
  // negative count fails the whole call, because a partial total would look like a real one.
  for (auto it = countRe.globalMatch(reply); it.hasNext();) {
    bool ok = false;
    const qint64 n = it.next().captured(1).trimmed().toLongLong(&ok, 10);
    if (!ok || n < 0) throw FormatError(QStringLiteral("Tally's voucher count could not be read."));
    total += n;
    any = true;
  }
  // A period without vouchers has no type to total: an empty collection is a count of 0.
  if (!any && !reply.contains(QStringLiteral("<COLLECTION"))) throw FormatError(QStringLiteral("Tally's voucher count could not be read."));
  co_return total;
}

namespace {

// A voucher batch is asked for up to three times, 3 s and then 5 s apart: Tally drops a large export now and
// then. The time limit is the whole call's: each try has what is left of it (`attempt(left)` makes one),
// and none starts once the pause before it would reach the limit.
template <class T, class Attempt>
QCoro::Task<T> batchWithRetries(std::chrono::milliseconds limit, Attempt attempt) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  // Taken from the monotonic clock, so a change of the system time moves neither the deadline nor
  // the time left.
  const auto deadline = Clock::instance().monotonic() + limit;
  for (int tries = 1;; ++tries) {
    // 2 * 1 + 1 = 3 s after the first try and 2 * 2 + 1 = 5 s after the second. The third try
    // works out a pause too, but it is never slept.
    const milliseconds pause(std::chrono::seconds(2 * tries + 1));
    try {
      const auto left = duration_cast<milliseconds>(deadline - Clock::instance().monotonic());
      // At least 1 ms, so a try that begins right at the deadline is not given a zero or negative
      // limit. `attempt` is held by value in this coroutine's frame, which keeps a lambda that is
      // itself a coroutine alive while its task is suspended.
      auto once = attempt(std::max(left, milliseconds(1)));
      co_return co_await std::move(once);
    } catch (const std::exception&) {
      // Throws the last failure on. With a limit of 30 s and a first failure after 28 s, 28 + 3
      // reaches 30, so no second try is made.
      if (tries >= 3 || Clock::instance().monotonic() + pause >= deadline) throw;
    }
    // Stands after the handler because C++ does not allow co_await inside a catch block.
    co_await Clock::instance().sleep(pause);
  }
}

}  // namespace

QCoro::Task<QString> TallyService::fetchVoucherBatch(QString company, QString fromDate, QString toDate,
                                                     QStringList guids) {
  // Built once, ahead of the retries: an empty list or a GUID of the wrong shape is refused at
  // once, without the pauses between tries.
  const QString request = TallyRequestText::voucherBatch(company, fromDate, toDate, guids);
  co_return co_await batchWithRetries<QString>(bounds_.total, [&](std::chrono::milliseconds left) {
    return fetchExport(request, TallyRequestKind::VoucherBatch, left);
  });
}

QCoro::Task<TallyReply> TallyService::fetchVoucherBatchReply(QString company, QString fromDate, QString toDate,
                                                             QStringList guids) {
  // `guids` stays in this frame for the whole call, since each attempt builds its request from it
  // again.
  co_return co_await batchWithRetries<TallyReply>(bounds_.total, [&](std::chrono::milliseconds left) {
    // Built for each attempt rather than held: a batch's request is megabytes of text, and the reply
    // it asks for is read while this waits.
    return fetchReply(TallyRequestText::voucherBatch(company, fromDate, toDate, guids), TallyRequestKind::VoucherBatch,
                      left);
  });
}

QCoro::Task<QList<Voucher>> TallyService::fetchVoucherBatchVouchers(QString company, QString fromDate,
                                                                    QString toDate, QStringList guids) {
  // Goes to exchange directly so that the vouchers are read from the raw bytes, with no TallyReply
  // kept. A failure to read throws out of the exchange and is retried like a failed transfer.
  co_return co_await batchWithRetries<QList<Voucher>>(
      bounds_.total, [&](std::chrono::milliseconds left) -> QCoro::Task<QList<Voucher>> {
        QString request = TallyRequestText::voucherBatch(company, fromDate, toDate, guids);
        // Taken before `request` is moved into the exchange; afterwards there would be nothing to
        // read it from.
        const QString label = requestLabel(request);
        QList<Voucher> vouchers;
        co_await exchange(
            std::move(request), TallyRequestKind::VoucherBatch,
            [&](QByteArray bytes) {
              const stage_clock::Scope timed(stage_clock::TallyReplyReading);
              vouchers = TallyXmlParser::readVouchers(std::move(bytes), label);
            },
            left);
        co_return vouchers;
      });
}

QCoro::Task<QStringList> TallyService::getAllVouchersBatched(QString company, QString fromDate, QString toDate,
                                                             Progress progress) {
  // The list and the batches are separate requests, so a voucher entered in between is not in the
  // result.
  const QStringList guids = co_await fetchVoucherGUIDs(company, fromDate, toDate);
  co_return co_await fetchVouchersByGuidsBatched(company, guids, fromDate, toDate, std::move(progress));
}

QCoro::Task<QStringList> TallyService::fetchVouchersByGuidsBatched(QString company, QStringList guids, QString fromDate,
                                                                   QString toDate, Progress onProgress) {
  // One raw reply per batch, in the order of the GUIDs. All of them are held until the end, unlike
  // in fetchVouchersByGuids, so memory grows with the number of batches.
  QStringList replies;
  co_await inBatches(std::move(guids), std::move(onProgress), [&](QStringList batch) -> QCoro::Task<void> {
    replies << co_await fetchVoucherBatch(company, fromDate, toDate, std::move(batch));
  });
  co_return replies;
}

QCoro::Task<QList<Voucher>> TallyService::fetchVouchersByGuids(QString company, QStringList guids, QString fromDate,
                                                               QString toDate, Progress onProgress) {
  // A batch that still fails after its retries throws, and the vouchers read so far go with it:
  // the caller gets all batches or an error.
  QList<Voucher> vouchers;
  // Each reply is read as it comes and let go: only the vouchers outlive it.
  co_await inBatches(std::move(guids), std::move(onProgress), [&](QStringList batch) -> QCoro::Task<void> {
    vouchers += co_await fetchVoucherBatchVouchers(company, fromDate, toDate, std::move(batch));
  });
  co_return vouchers;
}

// Cuts the GUIDs into slices of kVoucherBatchSize and awaits `fetchOne` for one slice at a time,
// so two batches are never under way together. An empty list makes no request and no progress
// call.
QCoro::Task<void> TallyService::inBatches(QStringList guids, Progress onProgress,
                                          std::function<QCoro::Task<void>(QStringList)> fetchOne) {
  // The whole list is checked before the first request, so one bad GUID stops the run before
  // anything is fetched. The reference points at the parameter `guids`, which lives in the
  // coroutine's frame until the end.
  const QStringList& safe = requireWellShapedGuids(guids, "voucher");
  const qsizetype n = safe.size();
  // The last slice may be short. If the batch size were 100, 250 GUIDs would give slices of 100,
  // 100 and 50, with progress 100, 200 and 250 of 250.
  for (qsizetype i = 0; i < n; i += kVoucherBatchSize) {
    const qsizetype end = std::min<qsizetype>(i + kVoucherBatchSize, n);
    co_await fetchOne(safe.mid(i, end - i));
    const qsizetype batchNo = i / kVoucherBatchSize + 1;
    // Gives Tally half a second of rest after every tenth batch. The progress call comes after the
    // pause.
    if (batchNo % 10 == 0) co_await Clock::instance().sleep(500ms);
    if (onProgress) onProgress(static_cast<int>(end), static_cast<int>(n));
  }
}

// ---- closing balances by month -----------------------------------------------------

QList<MonthEntry> TallyService::buildMonthsFrom(const QString& startDate, const QDate& today) {
  // One entry for each month from the start date's month through today's, both included. From
  // 2024-02-15 to 2024-05-10 the entries are Feb, Mar, Apr and May 2024.
  const QString digits = tallyDateText(startDate);
  QList<MonthEntry> months;
  // Too short to hold a year and a month, an empty text included: there are no months, and so
  // nothing is requested. Longer text without a valid year and month throws instead.
  if (digits.size() < 6) return months;
  bool okYear = false;
  bool okMonth = false;
  const int year = digits.left(4).toInt(&okYear, 10);
  const int month = digits.mid(4, 2).toInt(&okMonth, 10);
  if (!okYear || !okMonth || month < 1 || month > 12)
    throw FormatError(QStringLiteral("The start date \"%1\" is not a date Tally can take.").arg(startDate));
  // The day of the start date is dropped, so the first month is covered whole. A start in a month
  // after today's gives an empty list.
  QDate cursor(year, month, 1);
  const QDate last(today.year(), today.month(), 1);
  while (cursor.isValid() && cursor <= last) {
    // The financial year begins on 1 April, and each entry's period runs from there to the month's
    // end, not over the month alone. Feb 2024 has fyStart 2023 and gives 20230401 to 20240229; Apr
    // 2024 gives 20240401 to 20240430.
    const int fyStart = cursor.month() >= 4 ? cursor.year() : cursor.year() - 1;
    // The full month's end even for the current month, so the last entry's closing date can lie
    // after today.
    const QDate monthEnd(cursor.year(), cursor.month(), cursor.daysInMonth());
    months.append(MonthEntry{
        QStringLiteral("%1 %2").arg(QLatin1String(kMonthNames[cursor.month() - 1])).arg(cursor.year()),
        QDate(fyStart, 4, 1).toString(QStringLiteral("yyyyMMdd")), monthEnd.toString(QStringLiteral("yyyyMMdd"))});
    cursor = cursor.addMonths(1);
  }
  return months;
}

QCoro::Task<std::optional<QList<LedgerClosingData>>> TallyService::fetchSingleLedgerMonth(QString company,
                                                                                         MonthEntry month) {
  // An empty list and nullopt mean different things: the month was read and has no rows, or it
  // could not be read. Callers rely on this to list failed months.
  try {
    const TallyReply reply = co_await fetchReply(TallyRequestText::ledgerClosing(company, month.fromDate, month.toDate),
                                                 TallyRequestKind::Month);
    QList<LedgerClosingData> rows;
    // Each row is stamped with the month's last day, which is how rows of different months are
    // told apart once they are joined.
    for (const LedgerClosingData& r : TallyXmlParser::parseLedgerClosingBalances(reply))
      rows.append(r.withDate(month.toDate));
    co_return rows;
  } catch (const std::exception& e) {
    // One bad month never stops the stream; it is named in the diagnostics and in the result.
    vlog::print(QStringLiteral("[LEDGERCLOSING] month %1 failed: %2").arg(month.toDate, errorText(e)));
  }
  co_return std::nullopt;
}

QCoro::Task<LedgerClosingTotals> TallyService::streamLedgerClosingBalances(QString company, QString startDate,
                                                                           LedgerClosingBatch onBatch) {
  const QList<MonthEntry> months = buildMonthsFrom(startDate, Clock::instance().nowUtc().toLocalTime().date());
  const int total = static_cast<int>(months.size());
  LedgerClosingTotals totals;
  // Groups of four bound how many requests Tally gets at once. 14 months make groups of 4, 4, 4
  // and 2, and `onBatch` is told 4, 8, 12 and 14 of 14.
  for (int i = 0; i < total; i += 4) {
    const int end = std::min(i + 4, total);
    std::vector<QCoro::Task<std::optional<QList<LedgerClosingData>>>> inFlight;
    // A QCoro task starts running when it is created, so this loop puts the whole group under way
    // before the first await.
    for (int k = i; k < end; ++k) inFlight.push_back(fetchSingleLedgerMonth(company, months[k]));
    QList<LedgerClosingData> batch;
    QList<MonthEntry> failed;
    // Started together above; joined in month order here.
    for (int k = i; k < end; ++k) {
      // Awaited in month order whichever reply comes first, so the rows of a batch are in order of
      // date.
      std::optional<QList<LedgerClosingData>> month = co_await std::move(inFlight[std::size_t(k - i)]);
      if (month)
        batch.append(std::move(*month));
      else
        failed.append(months[k]);
    }
    // The totals hold the number of rows and the failed months, not the rows themselves; those go
    // out only through `onBatch`.
    totals.rows += static_cast<int>(batch.size());
    totals.failedMonths.append(failed);
    // Awaited before the next group starts, so a slow receiver holds back the requests and rows do
    // not pile up. It is called even when the whole group failed, then with no rows and the failed
    // months. The callback is called without a test, so it must be set.
    co_await onBatch(batch, end, total, months[end - 1].label, failed);
  }
  vlog::print(
      QStringLiteral("[LEDGERCLOSING] %1 row(s) over %2 month(s) from %3").arg(totals.rows).arg(total).arg(startDate));
  if (!totals.complete())
    vlog::print(QStringLiteral("[LEDGERCLOSING] %1 month(s) could not be read").arg(totals.failedMonths.size()));
  co_return totals;
}

QCoro::Task<std::optional<StockClosings>> TallyService::fetchSingleMonth(QString company, MonthEntry month,
                                                                         QStringList guids) {
  // A month needs both of its replies. If the second fails, the item rows already read are dropped
  // and the month counts as failed, so no half month gets into the result.
  try {
    StockClosings out;
    {
      // Each reply is read and let go before the next is asked for.
      const TallyReply items = co_await fetchReply(
          TallyRequestText::stockClosing(company, month.fromDate, month.toDate, guids), TallyRequestKind::Month);
      for (StockItemClosingData r : TallyXmlParser::parseStockItemClosingBalances(items)) {
        // Set to the month's last day, as for the ledger rows.
        r.closingDate = month.toDate;
        out.items.append(std::move(r));
      }
    }
    // Asked for after the item reply and without `guids`: the godown rows cover the company's
    // stock summary even when the items were limited to certain GUIDs.
    const TallyReply summary = co_await fetchReply(
        TallyRequestText::stockSummary(company, month.fromDate, month.toDate), TallyRequestKind::Month);
    for (const GodownStockClosing& r : TallyXmlParser::parseGodownStockClosing(summary))
      out.godowns.append(r.withDate(month.toDate));
    co_return out;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[CLOSING] month %1 failed: %2").arg(month.toDate, errorText(e)));
  }
  co_return std::nullopt;
}

QCoro::Task<StockClosings> TallyService::stockClosings(QString company, QString startDate, QStringList guids,
                                                       bool byGuids, StockClosingBatch onBatch) {
  // An empty list would make the request ask for all stock items, so a by-GUID call with nothing
  // to look up has to stop here.
  if (byGuids && guids.isEmpty()) co_return StockClosings{};
  const QList<MonthEntry> months = buildMonthsFrom(startDate, Clock::instance().nowUtc().toLocalTime().date());
  StockClosings all;
  qsizetype godownRows = 0;
  // Two months at a time. A month sends its two requests one after the other, so at most two are
  // under way together.
  for (qsizetype i = 0; i < months.size(); i += 2) {
    const qsizetype end = std::min<qsizetype>(i + 2, months.size());
    std::vector<QCoro::Task<std::optional<StockClosings>>> inFlight;
    for (qsizetype k = i; k < end; ++k) inFlight.push_back(fetchSingleMonth(company, months[k], guids));
    StockClosings group;
    for (qsizetype k = i; k < end; ++k) {
      std::optional<StockClosings> month = co_await std::move(inFlight[std::size_t(k - i)]);
      // Recorded and skipped; the group's other month is still used.
      if (!month) {
        group.failedMonths.append(months[k]);
        continue;
      }
      // Rows without a GUID are dropped, since they cannot be tied to a stock item.
      for (StockItemClosingData& r : month->items)
        if (!r.stockItemGuid.isEmpty()) group.items.append(std::move(r));
      group.godowns.append(std::move(month->godowns));
    }
    // Counted, and the failed months copied, before `group` is moved from below.
    godownRows += group.godowns.size();
    all.failedMonths.append(group.failedMonths);
    if (onBatch) {
      // With a callback the rows go out with their group and are not gathered in `all`, so the
      // value returned at the end holds only the failed months. The await holds back the next
      // group until the receiver is done.
      co_await onBatch(std::move(group));
    } else {
      all.items.append(std::move(group.items));
      all.godowns.append(std::move(group.godowns));
    }
  }
  if (!byGuids) vlog::print(QStringLiteral("[CLOSING] godown rows (raw, no carry-forward): %1").arg(godownRows));
  if (!all.complete())
    vlog::print(QStringLiteral("[CLOSING] %1 month(s) could not be read").arg(all.failedMonths.size()));
  co_return all;
}

// No GUID filter and no callback: all rows of all months are gathered in memory and returned
// together.
QCoro::Task<StockClosings> TallyService::getStockClosingBalances(QString company, QString startDate) {
  return stockClosings(std::move(company), std::move(startDate), {}, false);
}

QCoro::Task<StockClosings> TallyService::streamStockClosingBalances(QString company, QString startDate,
                                                                    StockClosingBatch onBatch) {
  return stockClosings(std::move(company), std::move(startDate), {}, false, std::move(onBatch));
}

QCoro::Task<StockClosings> TallyService::getStockClosingBalancesByGuids(QString company, QStringList stockItemGuids,
                                                                        QString startDate) {
  // Repeated GUIDs are dropped and the order of first appearance is kept, so the same input gives
  // the same request text and the same capture file.
  QStringList unique;
  QSet<QString> seen;
  for (const QString& g : stockItemGuids)
    if (!seen.contains(g)) {
      seen.insert(g);
      unique << g;
    }
  // Called for its throw alone: a bad GUID must end the call here. Inside fetchSingleMonth the
  // refusal would be caught, and each month would be reported as failed instead.
  requireWellShapedGuids(unique, "stock item");
  co_return co_await stockClosings(std::move(company), std::move(startDate), std::move(unique), true);
}
