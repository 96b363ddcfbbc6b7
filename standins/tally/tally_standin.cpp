/*
 * Runs a small HTTP server over companies held in memory and can spoil a reply on request. Bytes
 * from a socket gather in that connection's buffer until the header block and the declared body
 * are complete; the request is then recorded and passed to respond, which settles whether the
 * armed fault applies to it. Unless the fault replaces the reply outright, carryOut applies an
 * import to the named company's books or has a renderer answer from them. Renderer and import
 * state are built from the books in the same entry, so replacing the books means rebuilding both.
 */
#include "standins/tally/tally_standin.h"

#include "standins/http/fault_names.h"

#include <QHostAddress>
#include <QTimer>

namespace tally_standin {

namespace {

QByteArray statusLine(int status) {
  switch (status) {
    case 200:
      return QByteArrayLiteral("200 OK");
    case 404:
      return QByteArrayLiteral("404 Not Found");
    case 500:
      return QByteArrayLiteral("500 Internal Server Error");
    case 503:
      return QByteArrayLiteral("503 Service Unavailable");
    case 307:
      return QByteArrayLiteral("307 Temporary Redirect");
    case 308:
      return QByteArrayLiteral("308 Permanent Redirect");
    default:
      // An unlisted code still gets a reason phrase: 418 gives "418 Status".
      return QByteArray::number(status) + QByteArrayLiteral(" Status");
  }
}

// A negative length leaves Content-Length out, so the client can tell the end of the body only
// from the connection closing; the cut-off and endless replies depend on that. The blank line that
// ends the headers is included, so callers append the body directly.
QByteArray head(int status, qsizetype length) {
  QByteArray h = QByteArrayLiteral("HTTP/1.1 ") + statusLine(status) +
                 QByteArrayLiteral("\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n");
  if (length >= 0) h += QByteArrayLiteral("Content-Length: ") + QByteArray::number(length) + QByteArrayLiteral("\r\n");
  return h + QByteArrayLiteral("\r\n");
}

// Puts bytes that are not UTF-8 into the first text of the reply.
QByteArray withInvalidUtf8(QByteArray body) {
  qsizetype at = body.indexOf("<NARRATION>");
  if (at >= 0) {
    // Steps over the 11 characters of the tag, so the bytes land in element text and the markup
    // around them stays intact.
    at += 11;
  } else {
    at = body.indexOf("NAME=\"");
    // Without a narration the first NAME attribute value is used, and failing that the spot after
    // the first '>'. With no '>' at all, -1 + 1 gives 0, the start of the body.
    at = at >= 0 ? at + 6 : body.indexOf('>') + 1;
  }
  // C3 announces a two-byte character but 28 cannot continue one, and FF never occurs in UTF-8.
  // The reply's length is measured after this insertion, so Content-Length still matches.
  body.insert(at, QByteArray("\xC3\x28\xFF", 3));
  return body;
}

bool isListFault(Fault f) { return f == Fault::ShortList || f == Fault::BlankGuid || f == Fault::OddGuid; }

// Tells respond whether a list fault may touch this request. A body that does not parse, or that
// asks for something else, is no voucher list, so it gets a normal reply and uses up no count.
bool isVoucherList(const QByteArray& body) {
  const auto r = parseRequest(body);
  if (!r || r->type != QLatin1String("Collection")) return false;
  return r->id == QLatin1String("VoucherGUIDs") || r->id == QLatin1String("AllVouchers") ||
         r->id == QLatin1String("ChangedVoucherGUIDs") || r->id == QLatin1String("VoucherGuidAlterIds");
}

// Where each <VOUCHER ...>...</VOUCHER> of a list reply starts and ends (lists do not nest vouchers).
QList<std::pair<qsizetype, qsizetype>> voucherSpans(const QByteArray& reply) {
  QList<std::pair<qsizetype, qsizetype>> out;
  // The blank after VOUCHER keeps longer tag names such as VOUCHERKEY from matching.
  for (qsizetype at = reply.indexOf("<VOUCHER "); at >= 0; at = reply.indexOf("<VOUCHER ", at)) {
    const qsizetype end = reply.indexOf("</VOUCHER>", at);
    if (end < 0) break;
    // The second number is one past the closing tag (10 characters), so second minus first is the
    // length to remove, and the next search starts there.
    out.append({at, end + 10});
    at = end + 10;
  }
  return out;
}

QByteArray withoutLastVouchers(QByteArray reply, int n) {
  const auto spans = voucherSpans(reply);
  // Goes from the back so that removing one span does not shift the offsets of those still to go.
  // With 5 vouchers and n = 2, spans 4 and 3 go; an n above the number of vouchers empties the
  // list.
  for (qsizetype i = spans.size() - 1; i >= 0 && i >= spans.size() - n; --i)
    reply.remove(spans[i].first, spans[i].second - spans[i].first);
  return reply;
}

QByteArray withMiddleGuid(QByteArray reply, bool blank) {
  const auto spans = voucherSpans(reply);
  if (spans.isEmpty()) return reply;
  // Of 4 vouchers this takes index 2, the third; of a single one, that one.
  const auto [from, to] = spans[spans.size() / 2];
  // The GUID element's text, after its attributes (Tally writes TYPE on it).
  const qsizetype tag = reply.indexOf("<GUID", from);
  // A missing '>' gives -1 + 1 = 0, which is why the checks below test for open <= 0 and not just
  // for a negative value.
  const qsizetype open = tag < 0 ? -1 : reply.indexOf('>', tag) + 1;
  const qsizetype close = open <= 0 ? -1 : reply.indexOf("</GUID>", open);
  // A closing tag beyond this voucher's end belongs to a later one, so the reply is left as it is.
  if (open <= 0 || close < 0 || close > to) return reply;
  const QByteArray guid = reply.mid(open, close - open);
  reply.replace(open, close - open, blank ? QByteArray() : "{" + guid + "}");
  return reply;
}

// Both name functions below read this table, so a fault can be asked for by name only if it has a
// row here. None has no row.
constexpr standin_faults::FaultName<Fault> kFaultNames[] = {
    {Fault::HttpStatus, "http-status"},     {Fault::TallyErrorReply, "line-error"}, {Fault::Silence, "silence"},
    {Fault::CutOff, "cutoff"},              {Fault::CutOffDeclared, "cutoff-declared"},
    {Fault::InvalidUtf8, "invalid-utf8"},   {Fault::Trickle, "trickle"},        {Fault::StatusZero, "status-zero"},
    {Fault::NotTally, "not-tally"},         {Fault::ShortList, "short-list"},   {Fault::BlankGuid, "blank-guid"},
    {Fault::OddGuid, "odd-guid"},           {Fault::EndlessTrickle, "endless-trickle"},
    {Fault::Flood, "flood"},                {Fault::Redirect, "redirect"},
    {Fault::LostReply, "lost-reply"},
};

}  // namespace

std::optional<Fault> faultNamed(const QString& name) { return standin_faults::faultNamedIn(kFaultNames, name); }

QStringList faultNames() { return standin_faults::namesIn(kFaultNames); }

sample_books::Books booksNamed(std::uint64_t seed, const std::string& companyName, sample_books::Size size,
                               const std::string& upToYmd) {
  // An empty day selects the generator that takes no end day. The names are written over
  // afterwards because the generator is not given one.
  sample_books::Books books =
      upToYmd.empty() ? sample_books::generate(seed, size) : sample_books::generateUpTo(seed, size, upToYmd);
  books.company.name = companyName;
  books.company.formalName = companyName;
  return books;
}

TallyStandin::TallyStandin(sample_books::Books books, QObject* parent) : QObject(parent) {
  // The first company goes in before anything can connect. books() and replaceBooks use
  // companies_.front() without a check, which holds because entries are replaced or closed but not
  // removed.
  addCompany(std::move(books));
  connect(&server_, &QTcpServer::newConnection, this, &TallyStandin::onConnection);
}

// Members are destroyed in reverse order, so buffers_ would go before server_ and its sockets.
// Stopping here detaches the socket handlers while the map they use still exists.
TallyStandin::~TallyStandin() { stop(); }

bool TallyStandin::start(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

void TallyStandin::stop() {
  server_.close();
  // The sockets are copied out because the map is emptied before the loop runs.
  const auto sockets = buffers_.keys();
  buffers_.clear();
  for (QTcpSocket* s : sockets) {
    // Detached before abort(), which would otherwise run the disconnected handler; the deletion
    // that handler does is therefore done here. It is deferred, since stop may be called from
    // within a signal of the same socket.
    s->disconnect(this);
    s->abort();
    s->deleteLater();
  }
}

quint16 TallyStandin::port() const { return server_.serverPort(); }

QString TallyStandin::url() const {
  // The port is 0 while the server is not listening, so the address is of use only after start has
  // succeeded.
  const quint16 at = port();
  return QStringLiteral("http://127.0.0.1:%1").arg(at);
}

void TallyStandin::setFault(Fault fault, int count, int httpStatus) {
  fault_ = fault;
  faultCount_ = count;
  faultStatus_ = httpStatus;
  // Drops the filter of an earlier setFaultOn, so a plain setFault applies to requests whatever
  // their body holds.
  faultOn_.clear();
}

void TallyStandin::setFaultOn(Fault fault, QByteArray bodyPart, int count, int httpStatus) {
  // Has to come before the assignment below, because setFault clears faultOn_.
  setFault(fault, count, httpStatus);
  faultOn_ = std::move(bodyPart);
}

void TallyStandin::replaceBooks(sample_books::Books books) {
  Served& first = *companies_.front();
  // The new books go in first, since the import state and the renderer are both made from them.
  // Whether the company is open does not change.
  first.books = std::move(books);
  first.imports = std::make_unique<ImportState>(ImportState::of(first.books));
  first.renderer = std::make_unique<ReplyRenderer>(first.books);
  first.name = QString::fromStdString(first.books.company.name);
}

void TallyStandin::addCompany(sample_books::Books books, bool open) {
  auto served = std::make_unique<Served>();
  // The books are moved to their final place on the heap before the import state and renderer are
  // built over them.
  served->books = std::move(books);
  served->imports = std::make_unique<ImportState>(ImportState::of(served->books));
  served->renderer = std::make_unique<ReplyRenderer>(served->books);
  served->open = open;
  served->name = QString::fromStdString(served->books.company.name);
  for (auto& existing : companies_) {
    if (existing->name == served->name) {
      // Taking over the slot keeps the company's position, so the first company stays first. The
      // old entry is destroyed here, and a pointer that booksOf gave for it is no longer valid.
      existing = std::move(served);
      return;
    }
  }
  companies_.push_back(std::move(served));
}

// Matches the exact name, case included, and finds closed companies too, so callers check open
// themselves.
TallyStandin::Served* TallyStandin::companyNamed(const QString& name) const {
  for (const auto& c : companies_)
    if (c->name == name) return c.get();
  return nullptr;
}

bool TallyStandin::openCompany(const QString& name) {
  Served* c = companyNamed(name);
  if (c) c->open = true;
  return c != nullptr;
}

bool TallyStandin::closeCompany(const QString& name) {
  Served* c = companyNamed(name);
  if (c) c->open = false;
  return c != nullptr;
}

void TallyStandin::closeAll() {
  for (auto& c : companies_) c->open = false;
}

QStringList TallyStandin::openCompanies() const {
  QStringList out;
  for (const auto& c : companies_)
    if (c->open) out << c->name;
  return out;
}

const sample_books::Books* TallyStandin::booksOf(const QString& name) const {
  const Served* c = companyNamed(name);
  return c ? &c->books : nullptr;
}

QByteArray TallyStandin::answer(const QByteArray& body) const {
  const auto parsed = parseRequest(body);
  if (!parsed) return ReplyRenderer::unknownRequestReply();
  const ParsedRequest& r = *parsed;
  // Handled before the lookup by name, because a company list covers the open companies and needs
  // no current one.
  if (r.id == QLatin1String("CompanyList") &&
      (r.type == QLatin1String("Data") || r.type == QLatin1String("Collection"))) {
    std::vector<const sample_books::Company*> open;
    for (const auto& c : companies_)
      if (c->open) open.push_back(&c->books.company);
    return r.type == QLatin1String("Data") ? ReplyRenderer::companyListOf(open)
                                           : ReplyRenderer::loadedCompanyCollectionOf(open);
  }
  // A request for a company object names the company in its id; ledger and stock item objects,
  // like the other types, name it in the company field.
  const bool companyObject = r.type == QLatin1String("Object") && r.subtype != QLatin1String("Ledger") &&
                             r.subtype != QLatin1String("Stock Item");
  const QString wanted = companyObject ? r.id : r.company;
  const Served* named = companyNamed(wanted);
  if (named && named->open) return named->renderer->answer(body);
  // A company Tally knows but has not loaded cannot be made current.
  if (named && !companyObject)
    return ReplyRenderer::lineErrorReply(QStringLiteral("Could not set 'SVCurrentCompany' to '%1'").arg(wanted));
  // Any other company's books answer a name that is not theirs with nothing.
  for (const auto& c : companies_)
    if (c->name != wanted) return c->renderer->answer(body);
  // Reached when the loop found no company of another name: the sole company is closed and its own
  // object is asked for. Empty books under a name no ordinary request carries then give the reply.
  static const sample_books::Books nobody = [] {
    sample_books::Books b;
    b.company.name = "\x01";
    return b;
  }();
  static const ReplyRenderer nothing(nobody);
  return nothing.answer(body);
}

QByteArray TallyStandin::carryOut(const QByteArray& body) {
  const auto import = importRequestOf(body);
  if (!import) return answer(body);
  Served* company = companyNamed(import->company);
  if (!company || !company->open)
    return importResponse({0, 1, 0, 0, QStringLiteral("Could not set 'SVCurrentCompany' to '%1'").arg(import->company)});
  // The import works on the entry's books in place, so the renderer has to be told when they
  // changed, before it answers again.
  ImportOutcome outcome = importInto(company->books, *company->imports, body);
  if (outcome.changed) company->renderer->booksChanged();
  return outcome.reply;
}

void TallyStandin::onConnection() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    // The entry must exist before data is read, as onReadable ignores a socket without one. It
    // also makes openConnections count the socket until it disconnects.
    buffers_.insert(socket, {});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      buffers_.remove(socket);
      socket->deleteLater();
    });
  }
}

void TallyStandin::onReadable(QTcpSocket* socket) {
  auto it = buffers_.find(socket);
  if (it == buffers_.end()) return;
  it->append(socket->readAll());
  const qsizetype headerEnd = it->indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  // Stays 0 without a Content-Length header, so such a request is complete as soon as its headers
  // are.
  qsizetype length = 0;
  for (const QByteArray& line : it->left(headerEnd).split('\n')) {
    const QByteArray l = line.trimmed();
    if (l.toLower().startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
  }
  // Waits for the rest of the body. With the headers ending at 100 and a length of 50, 154 bytes
  // are needed: 100, the 4 of the blank line and 50.
  if (it->size() < headerEnd + 4 + length) return;
  const QByteArray body = it->mid(headerEnd + 4, length);
  // Head and body are recorded together, so the same index in both lists means the same request,
  // and before respond, so requests that get no answer are listed too.
  heads_.append(it->left(headerEnd));
  it->clear();
  requests_.append(body);
  respond(socket, body);
}

void TallyStandin::respond(QTcpSocket* socket, const QByteArray& body) {
  Fault fault = Fault::None;
  if (fault_ != Fault::None && faultCount_ != 0 && (faultOn_.isEmpty() || body.contains(faultOn_)) &&
      (!isListFault(fault_) || isVoucherList(body))) {
    fault = fault_;
    // A count of 2 falls to 1, then to 0, which disarms the fault; a negative count is never
    // lowered. The local copy keeps the fault for this request after fault_ is reset.
    if (faultCount_ > 0 && --faultCount_ == 0) fault_ = Fault::None;
  }
  switch (fault) {
    case Fault::Silence:
      return;  // the connection stays open; nothing is ever written
    case Fault::LostReply:
      carryOut(body);
      socket->disconnectFromHost();
      return;
    case Fault::HttpStatus: {
      const QByteArray text = QByteArrayLiteral("Internal error");
      socket->write(head(faultStatus_, text.size()) + text);
      socket->disconnectFromHost();
      return;
    }
    case Fault::NotTally: {
      const QByteArray page = QByteArrayLiteral("<html><body><h1>It works!</h1></body></html>");
      socket->write(head(200, page.size()) + page);
      socket->disconnectFromHost();
      return;
    }
    case Fault::TallyErrorReply: {
      const auto parsed = parseRequest(body);
      const QByteArray reply = ReplyRenderer::lineErrorReply(
          QStringLiteral("Could not set 'SVCurrentCompany' to '%1'").arg(parsed ? parsed->company : QString()));
      socket->write(head(200, reply.size()) + reply);
      socket->disconnectFromHost();
      return;
    }
    case Fault::Redirect:
      socket->write(QByteArrayLiteral("HTTP/1.1 ") + statusLine(faultStatus_) + QByteArrayLiteral("\r\nLocation: ") +
                    redirectTarget_ + QByteArrayLiteral("\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
      socket->disconnectFromHost();
      return;
    case Fault::EndlessTrickle: {
      socket->write(head(200, -1) + QByteArrayLiteral("<ENVELOPE>"));
      // The timer belongs to the socket, so the trickle ends when the socket is deleted.
      auto* timer = new QTimer(socket);
      connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
      timer->start(trickleGapMs_);
      return;
    }
    case Fault::Flood: {
      // Refilled as the client drains it: the client's appetite, not this side's memory, sets the pace.
      static const QByteArray chunk = QByteArray("<ENVELOPE>") + QByteArray(1024 * 1024 - 10, 'x');
      // Tops the queue up to at least 4 MiB and below 5, in chunks of 1 MiB, and runs again
      // whenever the client has taken some. A failed write ends the round.
      auto refill = [socket] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size())
          if (socket->write(chunk) < 0) return;
      };
      socket->write(head(200, -1));
      connect(socket, &QTcpSocket::bytesWritten, socket, refill);
      refill();
      return;
    }
    case Fault::StatusZero: {
      const QByteArray reply = QByteArrayLiteral(
          "<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>0</STATUS></HEADER><BODY><DATA></DATA></BODY></ENVELOPE>");
      socket->write(head(200, reply.size()) + reply);
      socket->disconnectFromHost();
      return;
    }
    default:
      break;
  }
  // The remaining faults spoil a real reply, so an import sent under one of them still changes the
  // books.
  QByteArray reply = carryOut(body);
  if (fault == Fault::InvalidUtf8) reply = withInvalidUtf8(reply);
  if (fault == Fault::ShortList) reply = withoutLastVouchers(reply, shortBy_);
  if (fault == Fault::BlankGuid || fault == Fault::OddGuid) reply = withMiddleGuid(reply, fault == Fault::BlankGuid);
  if (fault == Fault::CutOff || fault == Fault::CutOffDeclared) {
    // Cut inside an element: just after the first '<' past the middle.
    qsizetype cut = reply.indexOf('<', reply.size() / 2);
    // Keeps the '<' and one character after it: in a reply of 100 bytes with '<' at 53, the cut is
    // at 55.
    cut = cut < 0 ? reply.size() / 2 : cut + 2;
    socket->write(head(200, fault == Fault::CutOffDeclared ? reply.size() : -1) + reply.left(cut));
    socket->flush();
    socket->disconnectFromHost();
    return;
  }
  if (fault == Fault::Trickle) {
    socket->write(head(200, reply.size()));
    // Rounded up so that eight pieces cover the reply: 100 bytes give pieces of 13, seven full and
    // a last one of 9. In a very short reply the last pieces are empty.
    const qsizetype piece = reply.size() / 8 + 1;
    for (int i = 0; i < 8; ++i) {
      // The delays all count from now, so they grow with i: a gap of 100 sends at 100, 200 and on
      // to 800 ms. With the socket as context, shots still due are dropped once it is deleted.
      QTimer::singleShot(trickleGapMs_ * (i + 1), socket, [socket, part = reply.mid(i * piece, piece), last = i == 7] {
        socket->write(part);
        if (last) socket->disconnectFromHost();
      });
    }
    return;
  }
  socket->write(head(200, reply.size()) + reply);
  socket->disconnectFromHost();
}

}  // namespace tally_standin
