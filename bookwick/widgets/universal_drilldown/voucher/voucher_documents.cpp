/*
 * Routes a voucher to one of two PDF builders by its kind and also builds ledger statement PDFs.
 * The entry point build() asks documentBuilderFor, then calls one of the virtual methods, so an
 * installed replacement can override either result. Callers reach the object through instance(),
 * which prefers the installed one.
 */
#include "widgets/universal_drilldown/voucher/voucher_documents.h"

#include "services/documents/ledger_sheet_pdf.h"
#include "services/documents/tax_invoice_pdf.h"
#include "sql_lab/sql_lab_db.h"


namespace {
// Not owned: whoever installs an object must install nullptr before destroying it.
VoucherDocuments* g_installedDocuments = nullptr;
}

// Kinds not listed here, including ones added later, go to the invoice builder.
VoucherDocumentBuilder documentBuilderFor(VoucherKind kind) {
  switch (kind) {
    case VoucherKind::stockJournal:
    case VoucherKind::receipt:
    case VoucherKind::payment:
    case VoucherKind::contra:
    case VoucherKind::journal:
      return VoucherDocumentBuilder::voucherRecord;
    default:
      return VoucherDocumentBuilder::invoice;
  }
}

// A failure reaches the card as an error, which it words itself.
QCoro::Task<std::optional<VlPdfDoc>> VoucherDocuments::voucherPdf(QString companyGuid, QString companyName,
                                                                  VoucherDetail detail) {
  // The builder is a local of the coroutine, so it stays alive until the awaited job has finished.
  VoucherLedgerPdf pdf(SqlLabDb::instance());
  auto job = pdf.voucherPdf(std::move(companyGuid), std::move(companyName), std::move(detail));
  VlPdfDoc doc = co_await std::move(job);
  co_return doc;
}

QCoro::Task<std::optional<QByteArray>> VoucherDocuments::ledgerStatementPdf(VlCompanyIdentity letterhead,
                                                                           QString addressLine,
                                                                           UniversalLedgerStatement statement) {
  auto job = LedgerSheetPdf::build(std::move(letterhead), std::move(addressLine), std::move(statement));
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<VlPdfDoc>> VoucherDocuments::invoiceDocument(QString companyGuid, QString companyName,
                                                                       QString voucherGuid) {
  VoucherLedgerPdf ledger(SqlLabDb::instance());
  // The invoice builder works over the ledger one, which is declared first and so is destroyed
  // after it.
  TaxInvoicePdf invoice(ledger);
  auto job = invoice.document(std::move(companyGuid), std::move(companyName), std::move(voucherGuid));
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<VlPdfDoc>> VoucherDocuments::build(QString companyGuid, QString companyName,
                                                             VoucherDetail detail) {
  if (documentBuilderFor(detail.kind) == VoucherDocumentBuilder::voucherRecord) {
    auto job = voucherPdf(std::move(companyGuid), std::move(companyName), std::move(detail));
    co_return co_await std::move(job);
  }
  // Only the guid goes on to the invoice path; the rest of the loaded detail is not used there.
  QString guid = detail.voucherGuid;
  auto job = invoiceDocument(std::move(companyGuid), std::move(companyName), std::move(guid));
  co_return co_await std::move(job);
}

VoucherDocuments& VoucherDocuments::instance() {
  static VoucherDocuments program;
  // Checked on each call, so a replacement takes effect from the next call, but not for references
  // already held.
  return g_installedDocuments ? *g_installedDocuments : program;
}

void VoucherDocuments::setInstance(VoucherDocuments* documents) { g_installedDocuments = documents; }
