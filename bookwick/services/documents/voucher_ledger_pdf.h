#pragma once
// The facts every voucher document starts from (the company's letterhead, the party, what the paper may call
// itself, whether the company issues it as a tax invoice), the safe-text rule for the base font, and the
// one-voucher record: letterhead, numbers, parties, lines, tax, ledger effect, narration and foot.
#include "services/api/typed_apis.h"
#include "services/api/vl_company_identity.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "services/pdf_kit/pdf_kit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class SqlLabDb;

// A built PDF and the file name it goes by (ends with ".pdf").
struct VlPdfDoc {
  QByteArray bytes;
  QString fileName;
};

struct VlPartyIdentity {
  QString mailingAddress;
  QString pincode;
};

class VoucherLedgerPdf {
 public:
  // `cloud` answers the letterhead when the local row has no address (by default over the cloud client).
  explicit VoucherLedgerPdf(SqlLabDb& db, CompanyMetaApi cloud = CompanyMetaApi());

  QCoro::Task<VlCompanyIdentity> companyIdentity(QString companyGuid);
  QCoro::Task<VlPartyIdentity> partyIdentity(QString companyGuid, QString ledgerName);
  QCoro::Task<VlPdfDoc> voucherPdf(QString companyGuid, QString companyName, VoucherDetail detail);

  static QString validGstin(const Json& value);
  // (tag, title)
  static std::pair<QString, QString> docTitle(const VoucherDetail& detail);
  static bool isGstDocument(const VoucherDetail& detail);
  static bool weIssueThis(const VoucherDetail& detail);
  static bool hasUrgentChip(const VoucherDetail& detail);
  static QString safe(QString text);
  static QString parseAddress(const Json& value);
  static QString parseAddress(const QString& value);
  static QString fileSafe(const QString& text);
  static pdf_kit::NodePtr letterhead(const VlCompanyIdentity& identity);

  // The record's blocks and page, laid out by voucherPdf (the bench and tests count pages with them).
  static QList<pdf_kit::NodePtr> recordBlocks(const VlCompanyIdentity& identity, const VoucherDetail& detail);
  static pdf_kit::PageTheme recordPage();

 private:
  static std::optional<QString> struckOff(const VoucherDetail& detail);
  static bool nothingMoved(const VoucherDetail& detail);
  static bool feetDiffer(const VoucherDetail& detail);

  SqlLabDb& db_;
  CompanyMetaApi cloud_;
};
