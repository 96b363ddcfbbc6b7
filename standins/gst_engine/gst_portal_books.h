#pragma once
// The portal's side of a company's purchases, made from the sample books: every purchase bill a supplier
// with a GSTIN would have filed, as GSTR-2A and GSTR-2B documents, with mismatches planted from a seed and
// listed in a manifest so a test can tell where each should land. The company's own GSTR-1 and GSTR-3B
// months come with it.
#include "core/json.h"

#include <nlohmann/json.hpp>
#include "standins/sample_books/sample_books.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace gst_engine_standin {

// One planted difference between the books and the portal.
struct PlantedCase {
  QString kind;           // one of kPlantedKinds
  QString supplierGstin;  // as the portal holds it (empty for a bill of entry)
  QString docNo;          // as the portal holds it (empty when the portal has nothing)
  QString voucherNumber;  // the books' voucher (empty when the books have nothing)
  QString period;         // mmyyyy of the document
  QString file;           // the unreadable file's name
};

// neverFiled: a bill in the books the supplier never filed; notInBooks: a portal bill the books lack;
// secondFiling: a bill the books hold filed again under another number (the voucher is the one it repeats);
// valueDiffers, numberDiffers, otherStateGstin: the same bill written differently; amendment: a bill
// amended later (the original superseded); afterCancellation: issued after the supplier's registration was
// cancelled; creditBarred: credit not available; supplier3BNotFiled; only2A: in GSTR-2A, never in 2B;
// copies2A2B: in both, the 2A copy a period later; differs2A2B: in both with different taxable values;
// note: a credit note the supplier filed for a debit note in the books; billOfEntry: an import;
// unreadableFile: a downloaded file that does not parse.
inline const QStringList kPlantedKinds{
    QStringLiteral("neverFiled"),   QStringLiteral("notInBooks"),        QStringLiteral("valueDiffers"),
    QStringLiteral("numberDiffers"), QStringLiteral("otherStateGstin"),  QStringLiteral("amendment"),
    QStringLiteral("afterCancellation"), QStringLiteral("creditBarred"), QStringLiteral("supplier3BNotFiled"),
    QStringLiteral("only2A"),       QStringLiteral("copies2A2B"),        QStringLiteral("differs2A2B"),
    QStringLiteral("note"),         QStringLiteral("billOfEntry"),       QStringLiteral("unreadableFile"),
    QStringLiteral("secondFiling")};

struct PortalBooks {
  QString companyGstin;
  QStringList financialYears;  // "2023-24", ...
  // Every document as the register sends it (source "2A" or "2B", returnPeriod mmyyyy, financialYear).
  std::vector<Json> docs;
  QList<PlantedCase> manifest;
  // The company's own returns by mmyyyy: outward supplies and the 3B it filed (absent months were not filed).
  QHash<QString, Json> gstr1;
  QHash<QString, Json> gstr3b;
  // mmyyyy and form of the file that will not parse.
  QString unreadablePeriod;
  QString unreadableForm;

  Json manifestJson() const;
};

PortalBooks makePortalBooks(const sample_books::Books& books, unsigned seed);

// The financial year ("2024-25") of an mmyyyy period.
QString financialYearOf(const QString& period);
// The twelve mmyyyy periods of a financial year, April first.
QStringList periodsOf(const QString& financialYear);

}  // namespace gst_engine_standin
