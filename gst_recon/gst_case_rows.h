#pragma once
// Case rows and the shared scoring machinery of the decision surface: readers that accept a books row under
// either key set, half-to-even money, tolerances, keys, the 24-key case row and identity/document points.
// Amounts, keys and points must equal the server engine's to the digit.
#include "core/json.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gst_recon {

double crMoney(const Json& value);
double crMoney(double value);
double crMoneyAt(const Json& row, const char* key);  // a missing key reads 0
double crValueTol(double v);
double crGstTol(double v);
using GstTolFn = double (*)(double);
bool crCloseTol(GstTolFn tol, double a, double b);
bool crClose(double a, double b);
double crEffectivePortalTotal(const Json& portalRow);
bool crIsInformation(const Json& portalRow);

QString crBookType(const Json& book);
QString crBookVno(const Json& book);
QString crBookDate(const Json& book);
QString crBookParty(const Json& book);
QString crBookGstin(const Json& book);
double crBookValue(const Json& book);
double crBookGst(const Json& book);
QString crBookRef(const Json& book);
QString crBookKey(const Json& book);
QString crPortalKey(const Json& portalRow);
QString crPan(const QString& gstin);
QString crFixed2(double amount);  // fixed point, two decimals, no grouping

Json crCase(const std::vector<Json>& books, const QString& confidence, const QString& kind, const std::vector<Json>& portals,
            const QString& proposal, qint64 score);
// The same from rows held elsewhere, read where they are.
Json crCaseAt(const std::vector<const Json*>& books, const QString& confidence, const QString& kind,
              const std::vector<const Json*>& portals, const QString& proposal, qint64 score);

// One bill's or one voucher's side of a one-bill, one-voucher case, as crCaseAt writes it (texts as stored):
// read once and shared by every case of that bill or voucher. keyPy is the key as the case id's document
// quotes it.
struct CrCasePortalSide {
  std::string gstin, supplier, invoiceNo, date, key, keyPy;
  double filed = 0, compare = 0, gst = 0;
  // keyText, where given, receives the key as crPortalKey gives it.
  static CrCasePortalSide of(const Json& portalRow, QString* keyText = nullptr);
  // The same from what a reader took of the row already: its GSTIN as s() reads it, trimmed and upper-cased;
  // its supplier, number and date as s() reads them, the number normalised (normalizeDocNo); its value and tax
  // as crMoneyAt reads them, and crMoney of its taxable value plus tax.
  static CrCasePortalSide of(const QString& gstin, const QString& supplier, const QString& invoiceNo, const QString& normalizedNo,
                             const QString& date, double value, double sum, double tax, QString* keyText = nullptr);
};
struct CrCaseBookSide {
  std::string type, vno, date, party, ref, key, keyPy;
  double value = 0, gst = 0;
  static CrCaseBookSide of(const Json& bookRow);
};
// A case's kind and proposal as crCaseAt writes them, with the kind as the id's document quotes it.
struct CrCaseKind {
  std::string kind, kindPy, proposal;
  CrCaseKind(const QString& kind, const QString& proposal);
};
// crCaseAt({book}, confidence, kind, {portal}, proposal, score) from the sides read once: the same members,
// in the same order, with the same bytes. `id` is crPairCaseId's for the three.
Json crPairCase(const CrCaseBookSide& book, std::string confidence, const CrCaseKind& kind, const CrCasePortalSide& portal,
                qint64 score, std::string id);
std::string crPairCaseId(const CrCaseBookSide& book, const CrCaseKind& kind, const CrCasePortalSide& portal);
// The first n (at most 32) bytes of the text's SHA-256 digest.
void crSha256Prefix(std::string_view text, unsigned char* out, size_t n);

QString refIso(const QString& s);
QString crMonth(const QString& s);
bool crSameMonth(const QString& a, const QString& b);
qint64 crDateGap(const QString& a, const QString& b);
qint64 crRound(double x);

QSet<QString> crNameTokens(const QString& name);
std::optional<double> crNameSimilarity(const QString& portalName, const QString& booksParty);
// What the name similarity reads of one name, for readers that compare each name against many others.
struct CrNameParts {
  QString letters;              // its digits and letters
  std::vector<QString> tokens;  // crNameTokens, in order: two names' shared words are found in one pass
  bool noParty = false;   // blank or an account ledger: as the books' party it compares with nothing
  static CrNameParts of(const QString& name);
};
std::optional<double> crNameSimilarity(const CrNameParts& portalName, const CrNameParts& booksParty);
struct GstIdentityPoints {
  bool plausible = false;
  int identity = 0;
  int name = 0;
};
GstIdentityPoints crIdentityPoints(const Json& portalRow, const Json& bookRow);
// The same from each side's readings: the bill's GSTIN trimmed and upper-cased and its PAN, the voucher's GSTIN
// and PAN, their names' similarity and whether the voucher's party is an account ledger.
GstIdentityPoints crIdentityPointsOf(const QString& billGstin, const QString& billPan, const QString& voucherGstin,
                                     const QString& voucherPan, std::optional<double> nameSimilarity, bool accountLedger);
std::optional<double> crDocSimilarity(const QString& a, const QString& b);
// A document number read once (normalised form and invoice-number core) for comparing against many others.
struct CrDocNo {
  QString raw, normalized;
  mutable std::optional<QString> core_;  // read on first use: most comparisons end before it
  static CrDocNo read(const QString& raw);
  const QString& core() const;
};
std::optional<double> crDocSimilarity(const CrDocNo& a, const CrDocNo& b);
int crDocPoints(const QStringList& portalDocNos, const QStringList& booksRefs);
int crEditDistance(const QString& a, const QString& b);
bool crIsVisualPair(QChar x, QChar y);
QStringList crDocSegments(const QString& s);
QString crInvoiceNumberCore(const QString& s);

// The books key readers as plain functions, for callers that map them over lists.
QStringList crMap(const std::vector<Json>& rows, QString (*reader)(const Json&));

}  // namespace gst_recon
