#pragma once
// Answers the program's Tally export requests for a set of generated books, in the XML shapes Tally
// replies with (and with its habits: &#4; blank marks, Dr/Cr amounts, grouping commas, UDF: tags).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standins/sample_books/sample_books.h"

namespace tally_standin {

// What the stand-in understood of one request.
struct ParsedRequest {
  QString type;      // HEADER/TYPE: Data, Collection, Object
  QString subtype;   // HEADER/SUBTYPE of an Object request: Company, Ledger, Stock Item
  QString id;        // HEADER/ID text (for Object: the object's name)
  QString company;   // SVCURRENTCOMPANY, unescaped
  QString fromDate;  // yyyyMMdd or empty
  QString toDate;
  std::optional<qint64> alterIdAbove;  // from "$AlterID > n"
  QStringList guids;                   // from a GUID formula, in order
  bool hasGuidFormula = false;
  QString ledgerName;  // LEDGERNAME, for the Ledger Vouchers report
  std::optional<QString> remoteId;  // from a "$RemoteID = ..." formula
};

// Empty optional when the text is not XML or has no HEADER.
std::optional<ParsedRequest> parseRequest(const QByteArray& body);

class ReplyRenderer {
 public:
  explicit ReplyRenderer(const sample_books::Books& books);

  // The reply body for a request; Tally's "Unknown Request" reply for anything it does not know.
  QByteArray answer(const QByteArray& requestBody) const;

  static QByteArray unknownRequestReply();
  static QByteArray lineErrorReply(const QString& message);

  // The books changed under the renderer (an import): vouchers were appended or masters added.
  void booksChanged();

  // One ledger or stock item by name, as Tally answers an Object export (its name matched ignoring case,
  // as Tally keys masters).
  QByteArray masterObject(const ParsedRequest& r) const;
  // The vouchers of the window whose remote id is the one asked for.
  QByteArray voucherByRemoteId(const ParsedRequest& r) const;

  // Exposed for tests of the renderer itself.
  QByteArray companyList() const;
  // The loaded companies, as Tally answers a TDL collection of type Company.
  QByteArray loadedCompanyCollection() const;
  // The same two replies for several open companies, in the order given.
  static QByteArray companyListOf(const std::vector<const sample_books::Company*>& companies);
  static QByteArray loadedCompanyCollectionOf(const std::vector<const sample_books::Company*>& companies);
  QByteArray companyDetail(const QString& name) const;
  QByteArray masters(const QString& collection, const ParsedRequest& r) const;
  // The two collections the GST ledger set-up reads: ledgers with tax type and duty head, groups with
  // their reserved names.
  QByteArray gstMasters(const QString& collection, const ParsedRequest& r) const;
  QByteArray voucherTypes() const;
  QByteArray voucherList(const ParsedRequest& r, bool withAlterIds) const;
  QByteArray voucherBatch(const ParsedRequest& r) const;
  // The vouchers of the window counted per voucher type.
  QByteArray voucherCount(const ParsedRequest& r) const;
  QByteArray ledgerClosings(const ParsedRequest& r) const;
  QByteArray stockClosings(const ParsedRequest& r) const;
  QByteArray stockSummary(const ParsedRequest& r) const;
  QByteArray report(const QString& name, const ParsedRequest& r) const;
  // Tally's Ledger Vouchers report of one ledger over the period: its opening, one line per counting voucher
  // line in date order, its closing. A revenue ledger (its primary group is revenue) opens every financial
  // year after the books' first at zero, the year before having closed into profit and loss.
  QByteArray ledgerVouchers(const ParsedRequest& r) const;

 private:
  bool isOurCompany(const QString& name) const;
  // The closings as at a date, worked out once per date: a month's item closings and its stock summary,
  // the ledger closings and the reports all ask for the same month ends, and each working walks every
  // voucher of the books.
  const std::vector<sample_books::Paise>& ledgerClosingsAt(const std::string& dateYmd) const;
  const std::vector<sample_books::ItemClosing>& stockClosingsAt(const std::string& dateYmd) const;

  const sample_books::Books& books_;
  mutable std::map<std::string, std::vector<sample_books::Paise>> ledgerClosings_;
  mutable std::map<std::string, std::vector<sample_books::ItemClosing>> stockClosings_;
  QHash<QString, int> voucherByGuid_;
};

// Indian digit grouping of a paise amount without sign: 12345678 -> "1,23,456.78".
std::string groupedRupees(sample_books::Paise amount);

}  // namespace tally_standin
