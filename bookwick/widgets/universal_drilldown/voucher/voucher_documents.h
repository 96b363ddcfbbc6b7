#pragma once
// The voucher's documents as the card's Share, Save PDF and Print reach them: one interface over the
// voucher-record and invoice builders (tests install their own).
#include "services/api/vl_company_identity.h"
#include "services/documents/voucher_ledger_pdf.h"
#include "services/drilldown_data/ledger_statement.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

enum class VoucherDocumentBuilder { voucherRecord, invoice };
// Receipt, payment, contra, journal and stock journal: the voucher record of the loaded detail; the eight
// other kinds: the invoice builder, which reads the voucher again.
VoucherDocumentBuilder documentBuilderFor(VoucherKind kind);

class VoucherDocuments {
 public:
  virtual ~VoucherDocuments() = default;
  virtual QCoro::Task<std::optional<VlPdfDoc>> voucherPdf(QString companyGuid, QString companyName,
                                                          VoucherDetail detail);
  virtual QCoro::Task<std::optional<VlPdfDoc>> invoiceDocument(QString companyGuid, QString companyName,
                                                               QString voucherGuid);
  // A ledger statement's PDF bytes over the letterhead and the party's address line (a failure reaches the
  // caller as an error; none from a replacement that has nothing to give).
  virtual QCoro::Task<std::optional<QByteArray>> ledgerStatementPdf(VlCompanyIdentity letterhead, QString addressLine,
                                                                    UniversalLedgerStatement statement);
  // The builder the voucher's kind takes.
  QCoro::Task<std::optional<VlPdfDoc>> build(QString companyGuid, QString companyName, VoucherDetail detail);

  static VoucherDocuments& instance();
  static void setInstance(VoucherDocuments* documents);  // caller keeps ownership; nullptr restores the program's
};
