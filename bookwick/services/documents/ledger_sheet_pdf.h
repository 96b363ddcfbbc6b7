#pragma once
// One ledger statement as a printable A4 sheet: a compact company heading, the ledger's facts and headline
// balance, one table of the period's entries between an opening and a closing band, a running header from the
// second page on and a footer on every page. Marked like every other PDF while a sample company is open.
#include "services/api/vl_company_identity.h"
#include "services/drilldown_data/ledger_family.h"
#include "services/drilldown_data/ledger_statement.h"
#include "services/pdf_kit/pdf_kit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class LedgerSheetPdf {
 public:
  LedgerSheetPdf() = delete;

  // Fails with the load error when a face cannot be loaded; nothing is drawn with a substitute.
  static QCoro::Task<QByteArray> build(VlCompanyIdentity company, QString partyLine,
                                       UniversalLedgerStatement statement);

  // The sheet's blocks and page as `build` lays them out (the bench and tests count pages with them).
  static QList<pdf_kit::NodePtr> blocks(const VlCompanyIdentity& company, const QString& partyLine,
                                        const UniversalLedgerStatement& statement);
  static pdf_kit::PageTheme page(const VlCompanyIdentity& company, const UniversalLedgerStatement& statement);

  // The word under the headline figure: the pooled customer account, else the family's word for the side the
  // figure is on (zero counts as credit).
  static QString balanceWord(LedgerFamily family, qsizetype entries, double totalDebit, double totalCredit,
                             double figure);
  // "0.00" within 0.005 of zero, else the size with paise, a space and "Cr" (positive) or "Dr".
  static QString balance(double amount);

  // Where the two faces are read from (the app's assets unless a test points elsewhere); forgets held faces.
  static void setFontAssets(QString regular, QString semiBold);

 private:
  static void fonts();
};
