#pragma once
// A Tally stand-in: answers the program's XML export requests over HTTP on 127.0.0.1 for the companies it
// has open, each with its own generated books, and misbehaves on demand. Companies can be opened and closed
// while it runs, as a person does in Tally.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QStringList>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_books_import.h"
#include "standins/tally/tally_reply_render.h"

namespace tally_standin {

enum class Fault {
  None,
  HttpStatus,       // an error status (500 unless set) with a short body
  TallyErrorReply,  // status 200 with Tally's LINEERROR reply
  Silence,          // takes the request and never answers
  CutOff,           // status 200, no length, the body cut mid-element and the connection closed
  CutOffDeclared,   // status 200 declaring the full length, then half the body and the connection closed
  InvalidUtf8,      // a good reply with bytes that are not UTF-8 inside a text
  Trickle,          // a good reply sent in eight pieces, `trickleGap` apart (a slow but live Tally)
  NotTally,         // status 200 with a plain page of another program that took the port
  StatusZero,       // status 200 with a reply whose HEADER says STATUS 0 and nothing else
  EndlessTrickle,   // status 200 declaring no length, then one byte every `trickleGap`, never ending
  Flood,            // status 200 declaring no length, then bytes as fast as the client takes them, forever
  Redirect,         // a redirect (307 unless set) to `redirectTarget`, with no body
  LostReply,        // the request is carried out (an import is kept), then the connection closes unanswered
  // Voucher lists only (other requests neither get nor count these):
  ShortList,        // a well-formed list missing its last `shortBy` vouchers
  BlankGuid,        // one voucher of the list (the middle one) with an empty GUID
  OddGuid,          // one voucher of the list (the middle one) with a GUID of another shape
};

// "silence", "cutoff", ... (case ignored; "None" excluded) or nullopt.
std::optional<Fault> faultNamed(const QString& name);
// The names faultNamed accepts, in declaration order.
QStringList faultNames();

// Generated books whose company carries its own name (the generator names every company alike). With
// `upToYmd` (yyyyMMdd) the books run up to that day (sample_books::generateUpTo).
sample_books::Books booksNamed(std::uint64_t seed, const std::string& companyName,
                               sample_books::Size size = sample_books::Size::Small, const std::string& upToYmd = {});

class TallyStandin : public QObject {
  Q_OBJECT
 public:
  // One company, open: the books given.
  explicit TallyStandin(sample_books::Books books, QObject* parent = nullptr);
  ~TallyStandin() override;

  // Listens on 127.0.0.1 (port 0: any free port). False when the port cannot be had.
  bool start(quint16 port = 0);
  void stop();
  quint16 port() const;
  QString url() const;

  // The next `count` requests (all, when negative) get `fault`; then replies are good again.
  void setFault(Fault fault, int count = -1, int httpStatus = 500);
  void setTrickleGap(int milliseconds) { trickleGapMs_ = milliseconds; }
  // How many vouchers a short-list reply leaves out.
  void setShortBy(int vouchers) { shortBy_ = vouchers; }
  void setRedirectTarget(QByteArray url) { redirectTarget_ = std::move(url); }
  // As setFault, but only requests whose body holds `bodyPart` get the fault (and count).
  void setFaultOn(Fault fault, QByteArray bodyPart, int count = -1, int httpStatus = 500);
  // The first company's books as they now are (an edit in Tally); replies from now on come from them.
  void replaceBooks(sample_books::Books books);

  // Another company with its own books, open unless said otherwise. A company of the same name takes the
  // place of the one there (Tally keys companies by name).
  void addCompany(sample_books::Books books, bool open = true);
  // Opens or closes a company by name while running; false when no company has that name.
  bool openCompany(const QString& name);
  bool closeCompany(const QString& name);
  void closeAll();
  // The open companies' names, in the order they were added.
  QStringList openCompanies() const;
  // The books of the company of that name, open or not; null when there is none.
  const sample_books::Books* booksOf(const QString& name) const;

  int requestCount() const { return static_cast<int>(requests_.size()); }
  const QList<QByteArray>& requests() const { return requests_; }
  // The header block (request line and headers) of each request, in order.
  const QList<QByteArray>& requestHeads() const { return heads_; }
  // The first company's books.
  const sample_books::Books& books() const { return companies_.front()->books; }
  // Connections accepted and not yet closed.
  int openConnections() const { return static_cast<int>(buffers_.size()); }

 private:
  void onConnection();
  void onReadable(QTcpSocket* socket);
  void respond(QTcpSocket* socket, const QByteArray& body);
  // The reply from the companies as they now stand.
  QByteArray answer(const QByteArray& body) const;
  // An import request applied to its company's books, or the answer to any other request.
  QByteArray carryOut(const QByteArray& body);

  struct Served {
    sample_books::Books books;
    std::unique_ptr<ReplyRenderer> renderer;  // over `books`, which never moves (the entry is on the heap)
    bool open = true;
    QString name;
    std::unique_ptr<ImportState> imports;  // made with the books
  };
  Served* companyNamed(const QString& name) const;

  std::vector<std::unique_ptr<Served>> companies_;
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QList<QByteArray> requests_;
  QList<QByteArray> heads_;
  Fault fault_ = Fault::None;
  int faultCount_ = 0;
  int faultStatus_ = 500;
  QByteArray faultOn_;
  int trickleGapMs_ = 100;
  int shortBy_ = 1;
  QByteArray redirectTarget_ = "http://127.0.0.1:9/";
};

}  // namespace tally_standin
