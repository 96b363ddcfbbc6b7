#pragma once
// Writes one voucher into Tally and says whether Tally took it. Before every import it asks Tally for the
// company's voucher that carries the payload's remote id on its date, so a retried write never makes a
// second voucher; after an import that did not plainly succeed (no reply in time, a bad status, an
// unreadable or refusing reply) it asks once more before answering. Unreachable and refusing Tallies are results, not failures.
#include "services/tally_writer/tally_voucher_records.h"
#include "services/tally_writer/tally_writer_post.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace tally_writer {

class TallyVoucherWriterService {
 public:
  explicit TallyVoucherWriterService(TallyWriterOptions options = {});

  // Fail (before anything is sent) with the batch check's FormatError.
  QCoro::Task<TallyWriteResult> postSalesVoucher(SalesVoucherPayload voucher);
  QCoro::Task<TallyWriteResult> postVoucher(VoucherPayload voucher);

  // A random version-4 UUID text from the secure source; throws RefusalError when there is none.
  static QString generateRemoteId();

  // The accounting voucher's import request.
  static QString buildEnvelope(const VoucherPayload& voucher);
  // Tally's verdict on an import reply (writes the verdict lines).
  static TallyWriteResult parseResponse(const QString& text);

  // Where the raw copies of the last post are kept (the app-support logs folder, owner-only).
  static QString lastRequestPath();
  static QString lastResponsePath();

  const QString& endpoint() const { return post_.endpoint(); }
  // How it reaches Tally: a check before a write goes the same way to the same Tally.
  const std::shared_ptr<TallyTransport>& transport() const { return post_.transport(); }

 private:
  struct Key {
    QString company;
    QString date;
    QString remoteId;
  };
  struct Lookup;
  QCoro::Task<TallyWriteResult> sendAndParse(QString request, Key key);
  QCoro::Task<Lookup> findByRemoteId(const Key& key);

  static void printRawRequestXml(const QString& request);
  static void writeRawRequestXmlFile(const QString& request);
  static void printRawResponseXml(int status, const QString& body);

  TallyWriterPost post_;
};

}  // namespace tally_writer
