#pragma once
// The boxed GST document of one synced voucher: title, seller, consignee and buyer beside the invoice
// particulars, the goods with their foot, the amounts in words, an HSN-wise or booked tax annexure, the
// declaration and the signatory. Fits one page: one fixed sheet with ruled blank columns under the goods;
// longer: a numbered flow whose title and identity bands repeat on every page.
#include "core/call_route.h"
#include "models/invoice_template_settings.h"
#include "services/documents/invoice_gst_summary.h"
#include "services/documents/voucher_ledger_pdf.h"
#include "services/pdf_kit/pdf_kit.h"

#include <optional>
#include <qcoro/qcorotask.h>

enum class InvoiceProfile { taxInvoice, purchaseRecord, creditNote, debitNote, despatch };

class TaxInvoicePdf {
 public:
  // Reads the voucher through `route`, the cloud client when none is given.
  explicit TaxInvoicePdf(VoucherLedgerPdf& ledgerPdf, CallRoutePtr route = {});

  // None when the voucher cannot be read, has no profile, or anything fails (logged).
  QCoro::Task<std::optional<VlPdfDoc>> document(QString companyGuid, QString companyName, QString voucherGuid);
  QByteArray build(const VoucherDetail& detail, const InvoiceGst& gst, InvoiceProfile profile,
                   const VlCompanyIdentity& identity) const;

  static std::optional<InvoiceProfile> profileFor(VoucherKind kind);
  static bool weIssue(const VoucherDetail& detail, InvoiceProfile profile);
  static std::pair<QString, QString> heading(const VoucherDetail& detail, InvoiceProfile profile,
                                             const InvoiceTemplateSettings& settings = {});
  static QString fileSafe(const QString& text);

  // Texts of the form.
  static QString money(double amount);
  static QString pct(std::optional<double> rate);
  static QString rateOf(const VoucherItem& line);
  static QString unitOf(const VoucherItem& line);
  static std::optional<QString> pinOf(const QString& text);
  static std::optional<QString> shortDate(const QString& text);
  static int unreadLines(const Json& reply);

  // The goods table's columns (header texts) and their shares of the width.
  static QStringList goodsColumns(const VoucherDetail& detail, bool gstPercent);
  static QList<double> goodsFractions(const QStringList& columns);
  // The foot rows (label, amount text) in order.
  static QList<std::pair<QString, QString>> footRows(const VoucherDetail& detail, const InvoiceGst& gst);
  // The left blocks of the identity band (seller, consignee, buyer) by their headings; the seller's is empty.
  static QStringList leftBlocks(const VoucherDetail& detail);

  struct Sheet {
    VoucherDetail detail;
    InvoiceProfile profile = InvoiceProfile::taxInvoice;
    VlCompanyIdentity identity;
    InvoiceGst gst;
    InvoiceTemplateSettings settings;
  };

 private:
  VoucherLedgerPdf& ledgerPdf_;
  CallRoutePtr route_;
};
