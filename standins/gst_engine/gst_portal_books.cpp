/*
 * Turns the books' purchase and debit note vouchers into portal documents, some altered on
 * purpose, and records each alteration in the manifest. Vouchers are first filtered and sorted
 * into purchases and notes, and a seeded shuffle decides which purchases are altered. Each
 * document starts as a JSON object built from voucher amounts, is changed by kind, and is appended
 * to the result with signed amounts. The company's own returns come after all documents, because
 * the credit they claim is summed from the documents already collected. Voucher pointers are held
 * throughout, so the books must stay alive and unchanged during the run.
 */
#include "standins/gst_engine/gst_portal_books.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <string_view>

namespace gst_engine_standin {

namespace {

using sample_books::VoucherKind;

double rupees(sample_books::Paise p) { return double(p) / 100.0; }
double toCents(double v) { return std::round(v * 100.0) / 100.0; }

// Reads a yyyyMMdd string such as 20240405; text in another shape gives an invalid QDate.
QDate dateOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
QString periodOf(const QDate& d) { return d.toString(QStringLiteral("MMyyyy")); }

// The GSTIN check character over its first 14 characters.
QChar checkChar(const QString& first14) {
  static const QString kChars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  int sum = 0;
  for (int i = 0; i < 14; ++i) {
    const int v = int(kChars.indexOf(first14[i]));
    // Characters at odd indexes count double. A Z there has value 35 and product 70, and the next
    // line adds its base-36 digits: 70 / 36 + 70 % 36 = 1 + 34 = 35.
    const int product = v * (i % 2 == 0 ? 1 : 2);
    sum += product / 36 + product % 36;
  }
  // The outer remainder handles a sum that is a multiple of 36: 36 - 0 would index one past the
  // last character, and the remainder turns it into 0.
  return kChars[(36 - sum % 36) % 36];
}

// Moves a GSTIN to another state by swapping its first two characters and keeping the next twelve.
// The check character covers the state code too, so it is computed afresh instead of copied.
QString inState(const QString& gstin, const QString& state) {
  const QString body = state + gstin.mid(2, 12);
  return body + checkChar(body);
}

// One voucher's amounts in rupees, all held without sign. The voucher is pointed to, not copied,
// so it must outlive the Bill.
struct Bill {
  const sample_books::Voucher* v;
  double value = 0, taxable = 0, igst = 0, cgst = 0, sgst = 0;
  double tax() const { return toCents(igst + cgst + sgst); }
};

// Sorts the voucher's lines by ledger: the party line gives the invoice value, duty ledgers give
// tax, and anything else except Round Off counts as taxable. Lines of 1180 for the party, 1000 for
// goods, 90 CGST and 90 SGST give value 1180, taxable 1000 and tax 180.
Bill billOf(const sample_books::Voucher& v, const QHash<QString, QString>& dutyHeads) {
  Bill b{&v};
  for (const auto& line : v.ledgerLines) {
    const QString name = QString::fromStdString(line.ledgerName);
    const double amount = rupees(line.amount);
    if (line.isPartyLedger || name == QString::fromStdString(v.partyLedgerName)) {
      // The party line is the total of the others, so it is set aside here; letting it fall
      // through would add the whole bill to the taxable value.
      b.value = std::abs(amount);
      continue;
    }
    // A ledger without a duty head gives an empty string, which matches none of the tax branches
    // and so ends up as taxable unless it is Round Off.
    const QString head = dutyHeads.value(name);
    if (head == u"IGST")
      b.igst += std::abs(amount);
    else if (head == u"CGST")
      b.cgst += std::abs(amount);
    else if (head.startsWith(u"SGST"))
      b.sgst += std::abs(amount);
    else if (name != u"Round Off")
      b.taxable += std::abs(amount);
  }
  b.taxable = toCents(b.taxable);
  return b;
}

// Builds the undisturbed document that callers then alter. Period and financial year both come
// from the document date, so a caller that moves the filing month must use setPeriod to keep the
// two in step.
Json docOf(const Bill& b, const QString& docNo, const QString& gstin, const QDate& date, const QString& source,
           const QString& docType = QStringLiteral("INV")) {
  const QString period = periodOf(date);
  // The tax charged decides the kind of supply: a bill with any IGST is inter-state, and one
  // without, even an untaxed one, is intra-state.
  const bool inter = b.igst > 0;
  Json d = Json::object();
  d["supplierGstin"] = json::toStd(gstin);
  d["supplierName"] = b.v->partyLedgerName;
  d["docNo"] = json::toStd(docNo);
  d["docDate"] = json::toStd(date.toString(QStringLiteral("dd-MM-yyyy")));
  d["docDateIso"] = json::toStd(date.toString(Qt::ISODate));
  d["docType"] = json::toStd(docType);
  // Section names as the portal's returns write them: lower case, notes under "cdn" in 2A and "cdnr" in 2B.
  d["section"] = docType == u"INV" ? "b2b" : source == u"2A" ? "cdn" : "cdnr";
  d["taxableValue"] = b.taxable;
  d["igst"] = toCents(b.igst);
  d["cgst"] = toCents(b.cgst);
  d["sgst"] = toCents(b.sgst);
  d["cess"] = 0.0;
  d["totalTax"] = b.tax();
  d["invoiceValue"] = b.value;
  d["placeOfSupply"] = inter ? "Other state" : "Own state";
  d["supplyType"] = inter ? "Inter-State" : "Intra-State";
  d["reverseCharge"] = false;
  d["source"] = json::toStd(source);
  d["returnPeriod"] = json::toStd(period);
  d["financialYear"] = json::toStd(financialYearOf(period));
  d["itcAvailable"] = "Yes";
  d["supplierFiledGstr3B"] = "Filed";
  d["supplierFiledGstr1"] = true;
  d["supplierFiledGstr1On"] = json::toStd(date.addDays(11).toString(QStringLiteral("dd-MM-yyyy")));
  d["isAmendment"] = false;
  d["isSuperseded"] = false;
  return d;
}

// Takes the document by value, so the caller's copy keeps its own source. A note's section name
// depends on the source and is switched with it; other sections such as b2b and b2ba stay as they
// are.
Json withSource(Json d, const char* source) {
  d["source"] = source;
  if (d.value("section", "") == "cdn" || d.value("section", "") == "cdnr")
    d["section"] = std::string_view(source) == "2A" ? "cdn" : "cdnr";
  return d;
}

void setPeriod(Json& d, const QDate& month) {
  const QString period = periodOf(month);
  d["returnPeriod"] = json::toStd(period);
  d["financialYear"] = json::toStd(financialYearOf(period));
}

// Sets a new taxable value and moves each tax in proportion, so the rate stays the same. Going
// from 3000 with IGST 540 to 3500 gives IGST 630 and invoice value 4130. The invoice value is
// rebuilt from taxable plus tax, so a round-off in the voucher is no longer part of it.
void scale(Json& d, double taxable) {
  const double old = d["taxableValue"].get<double>();
  // A zero taxable value has no ratio to scale by, so the taxes are then left as they were.
  const double f = old == 0 ? 1 : taxable / old;
  for (const char* k : {"igst", "cgst", "sgst"}) d[k] = toCents(d[k].get<double>() * f);
  d["taxableValue"] = taxable;
  d["totalTax"] = toCents(d["igst"].get<double>() + d["cgst"].get<double>() + d["sgst"].get<double>());
  d["invoiceValue"] = toCents(taxable + d["totalTax"].get<double>());
}

}  // namespace

QString financialYearOf(const QString& period) {
  const int month = period.left(2).toInt();
  const int year = period.mid(2).toInt();
  // January to March belong to the year that began the April before: 032024 gives 2023-24, and
  // 042024 gives 2024-25.
  const int start = month >= 4 ? year : year - 1;
  // The second year is padded to two digits, so 2008 gives 2008-09.
  return QStringLiteral("%1-%2").arg(start).arg((start + 1) % 100, 2, 10, QLatin1Char('0'));
}

QStringList periodsOf(const QString& financialYear) {
  const int start = financialYear.left(4).toInt();
  QStringList out;
  for (int i = 0; i < 12; ++i) {
    const QDate m = QDate(start, 4, 1).addMonths(i);
    out << periodOf(m);
  }
  return out;
}

Json PortalBooks::manifestJson() const {
  Json list = Json::array();
  // Cases keep the order in which they were planted, and each has all six keys, with empty text
  // where a field does not apply.
  for (const PlantedCase& c : manifest)
    list.push_back(Json{{"kind", json::toStd(c.kind)},
                        {"supplierGstin", json::toStd(c.supplierGstin)},
                        {"docNo", json::toStd(c.docNo)},
                        {"voucherNumber", json::toStd(c.voucherNumber)},
                        {"period", json::toStd(c.period)},
                        {"file", json::toStd(c.file)}});
  return list;
}

namespace {

// Signed as the engine signs them: a credit note takes its value and tax back.
void addPortalDoc(PortalBooks& out, Json d) {
  // The sign is applied on entry to the list, after any scaling, so the signed amounts match the
  // final ones. A note with taxable value 1000 is stored with signedTaxableValue -1000, while
  // taxableValue stays positive.
  const double sign = d.value("docType", "") == "CN" ? -1.0 : 1.0;
  d["signedTaxableValue"] = sign * d.value("taxableValue", 0.0);
  d["signedTotalTax"] = sign * d.value("totalTax", 0.0);
  out.docs.push_back(std::move(d));
}

// Supplier, number and period are read from the finished document, so the manifest shows what the
// portal holds after the change. Call it only once the document has its final values.
void notePortalDoc(PortalBooks& out, const QString& kind, const Json& d, const QString& voucher) {
  out.manifest.append({kind, json::textOf(d, "supplierGstin"), json::textOf(d, "docNo"), voucher,
                       json::textOf(d, "returnPeriod"), {}});
}

QHash<QString, QString> portalDutyHeads(const sample_books::Books& books) {
  QHash<QString, QString> dutyHeads;
  for (const auto& l : books.ledgers)
    if (!l.gstDutyHead.empty()) dutyHeads.insert(QString::fromStdString(l.name), QString::fromStdString(l.gstDutyHead));
  return dutyHeads;
}

struct PortalVouchers {
  std::vector<const sample_books::Voucher*> purchases, notes;
};

// Returns pointers into books.vouchers, in book order. Indexes into the purchases list identify
// bills in the planting plan, so that list must not be reordered afterwards.
PortalVouchers portalVouchersOf(const sample_books::Books& books) {
  PortalVouchers found;
  auto& purchases = found.purchases;
  auto& notes = found.notes;
  QSet<QString> refsSeen;
  for (const auto& v : books.vouchers) {
    // Skipped vouchers never reach refsSeen, so a cancelled bill does not block a live one that
    // has the same supplier and reference.
    if (v.isCancelled || v.isOptional || v.isDeleted || v.partyGstin.empty()) continue;
    // One document a supplier and number: a repeated reference would be one bill twice.
    const QString key = QString::fromStdString(v.partyGstin + "|" + v.reference);
    if (refsSeen.contains(key)) continue;
    refsSeen.insert(key);
    if (v.kind == VoucherKind::Purchase) purchases.push_back(&v);
    if (v.kind == VoucherKind::DebitNote) notes.push_back(&v);
  }
  return found;
}

// Which purchase bills get a difference planted, and which: `order` is the shuffled taxed bills, whose tail
// also lends bills to the ones the books lack.
struct PortalPlanting {
  std::vector<size_t> order;
  int perKind = 1;
  QHash<size_t, QString> planted;
};

PortalPlanting plantPortalDifferences(const std::vector<const sample_books::Voucher*>& purchases,
                                      const QHash<QString, QString>& dutyHeads, unsigned seed) {
  PortalPlanting plan;
  auto& order = plan.order;
  auto& planted = plan.planted;
  // The same books and seed repeat the same plan with one standard library. The generator's
  // numbers are fixed by the C++ standard, but how std::shuffle uses them is not, so another
  // library may choose other bills.
  std::mt19937 rng(seed);
  // Differences are planted on bills that carry tax, where they matter to the credit.
  for (size_t i = 0; i < purchases.size(); ++i)
    if (billOf(*purchases[i], dutyHeads).tax() > 0) order.push_back(i);
  std::shuffle(order.begin(), order.end(), rng);

  // The order matters when taxed bills are few: kinds are handed out from the top, and those
  // further down go without once the bills run out.
  static const QStringList kVoucherKinds{
      QStringLiteral("neverFiled"),   QStringLiteral("valueDiffers"),      QStringLiteral("numberDiffers"),
      QStringLiteral("otherStateGstin"), QStringLiteral("amendment"),      QStringLiteral("afterCancellation"),
      QStringLiteral("creditBarred"), QStringLiteral("supplier3BNotFiled"), QStringLiteral("only2A"),
      QStringLiteral("copies2A2B"),   QStringLiteral("differs2A2B")};
  // The size test counts all purchases, taxed or not. With two of each, the eleven kinds use up to
  // 22 bills from the front of the order, and the bills lent from the tail are separate from them
  // when at least 24 are taxed.
  plan.perKind = purchases.size() >= 60 ? 2 : 1;
  const int perKind = plan.perKind;
  size_t next = 0;
  for (const QString& kind : kVoucherKinds)
    for (int k = 0; k < perKind && next < order.size(); ++k) planted.insert(order[next++], kind);
  return plan;
}

// One purchase bill as the portal holds it, with the difference `kind` planted on it (none when empty).
void addPortalPurchase(PortalBooks& out, const sample_books::Voucher& v, const QString& kind,
                       const QHash<QString, QString>& dutyHeads) {
  // Kinds that need their own set of documents add and note them and return early. The others only
  // change the 2B document and fall through to the end, where both copies are made from it and so
  // carry the same difference.
  auto add = [&](Json d) { addPortalDoc(out, std::move(d)); };
  auto note = [&](const QString& k, const Json& d, const QString& voucher) { notePortalDoc(out, k, d, voucher); };
  const Bill b = billOf(v, dutyHeads);
  const QDate date = dateOf(v.date);
  const QString gstin = QString::fromStdString(v.partyGstin);
  const QString ref = QString::fromStdString(v.reference.empty() ? v.voucherNumber : v.reference);
  const QString voucher = QString::fromStdString(v.voucherNumber);
  Json d = docOf(b, ref, gstin, date, QStringLiteral("2B"));
  if (kind.isEmpty()) {
    add(withSource(d, "2A"));
    add(d);
    return;
  }
  if (kind == u"neverFiled") {
    // No document exists to read from, so the entry is written by hand, with the period taken from
    // the voucher's date and the document number left empty.
    out.manifest.append({kind, gstin, {}, voucher, periodOf(date), {}});
    return;
  }
  if (kind == u"valueDiffers") {
    // The gap is a tenth of the taxable value but at least 500 rupees, so small bills differ
    // clearly too: 3000 becomes 3500, and 20000 becomes 22000.
    scale(d, toCents(b.taxable + std::max(500.0, std::round(b.taxable * 0.1))));
  } else if (kind == u"numberDiffers") {
    // A typo in the last digit, as a supplier or a clerk makes it.
    QString typo = ref;
    // A final digit goes up by one and 9 wraps to 0, so B-19 becomes B-10. A number ending in
    // another character gets a 1 added, so 12A becomes 12A1.
    const qsizetype at = typo.size() - 1;
    if (at >= 0 && typo[at].isDigit())
      typo[at] = QChar(u'0' + (typo[at].digitValue() + 1) % 10);
    else
      typo += u'1';
    d["docNo"] = json::toStd(typo);
  } else if (kind == u"otherStateGstin") {
    // State 29 moves to 33 and any other state to 29, so the new GSTIN always differs from the
    // books' one.
    d["supplierGstin"] = json::toStd(inState(gstin, gstin.startsWith(u"29") ? QStringLiteral("33") : QStringLiteral("29")));
  } else if (kind == u"amendment") {
    // The first filing had the wrong value; the amendment a month later restates the books' bill.
    Json original = d;
    // The copy is taken before the amendment fields are set, so the original keeps its own period
    // and section. A taxable value of 1000 is first filed as 1250, then amended back to 1000 in
    // the next month's period.
    scale(original, toCents(b.taxable * 1.25));
    original["isSuperseded"] = true;
    add(withSource(original, "2A"));
    add(original);
    d["isAmendment"] = true;
    d["amendmentType"] = "B2BA";
    d["section"] = "b2ba";
    d["originalDocNo"] = json::toStd(ref);
    d["originalDocDate"] = d["docDate"];
    d["amendedForPeriod"] = json::toStd(periodOf(date));
    setPeriod(d, date.addMonths(1));
  } else if (kind == u"afterCancellation") {
    d["supplierCancelledOn"] = json::toStd(date.addDays(-10).toString(QStringLiteral("dd-MM-yyyy")));
    d["invoicedAfterCancellation"] = true;
  } else if (kind == u"creditBarred") {
    d["itcAvailable"] = "No";
    d["itcNotAvailableReason"] = "Place of supply is in another state than the recipient's";
  } else if (kind == u"supplier3BNotFiled") {
    d["supplierFiledGstr3B"] = "Not filed";
  } else if (kind == u"only2A") {
    d["source"] = "2A";
    add(d);
    note(kind, d, voucher);
    return;
  } else if (kind == u"copies2A2B") {
    Json late = withSource(d, "2A");
    setPeriod(late, date.addMonths(1));
    add(late);
    add(d);
    // The 2B document is the one noted, so the manifest gives the bill's own month and not the
    // later month of the 2A copy.
    note(kind, d, voucher);
    return;
  } else if (kind == u"differs2A2B") {
    Json a = withSource(d, "2A");
    scale(a, toCents(b.taxable + 100));
    add(a);
    add(d);
    note(kind, d, voucher);
    return;
  }
  add(withSource(d, "2A"));
  add(d);
  note(kind, d, voucher);
}

void addPortalBillsBooksLack(PortalBooks& out, const std::vector<const sample_books::Voucher*>& purchases,
                             const std::vector<size_t>& order, int perKind, const QHash<QString, QString>& dutyHeads) {
  auto add = [&](Json d) { addPortalDoc(out, std::move(d)); };
  auto note = [&](const QString& k, const Json& d, const QString& voucher) { notePortalDoc(out, k, d, voucher); };
  // Bills the books lack: another bill of a known supplier, of another value. The same bill filed again under
  // a new number (same value and tax, days later) is planted apart: the engine reads that as a second filing.
  for (int k = 0; k < perKind && !purchases.empty(); ++k) {
    // Counts back from the end of the shuffled order, away from the front where differences were
    // planted.
    const auto& v = *purchases[order[order.size() - 1 - size_t(k)]];
    Bill b = billOf(v, dutyHeads);
    const QDate date = dateOf(v.date).addDays(3);
    const QString gstin = QString::fromStdString(v.partyGstin);
    // Amounts stay unscaled here, so only the number and the date, three days on, set this
    // document apart from the books' bill.
    Json again = docOf(b, QStringLiteral("PB/%1").arg(801 + k), gstin, date, QStringLiteral("2B"));
    add(withSource(again, "2A"));
    add(again);
    note(QStringLiteral("secondFiling"), again, QString::fromStdString(v.voucherNumber));
    Json d = docOf(b, QStringLiteral("PB/%1").arg(701 + k), gstin, date, QStringLiteral("2B"));
    // At 0.6 of the value, a 1000 rupee bill becomes 600 with its tax cut alike, so it does not
    // pass for a second filing of the same bill.
    scale(d, toCents(b.taxable * 0.6));
    add(withSource(d, "2A"));
    add(d);
    note(QStringLiteral("notInBooks"), d, {});
  }
}

void addPortalSupplierNotes(PortalBooks& out, const std::vector<const sample_books::Voucher*>& notes, int perKind,
                            const QHash<QString, QString>& dutyHeads) {
  auto add = [&](Json d) { addPortalDoc(out, std::move(d)); };
  auto note = [&](const QString& k, const Json& d, const QString& voucher) { notePortalDoc(out, k, d, voucher); };
  // Credit notes the suppliers filed for debit notes in the books.
  for (int k = 0; k < perKind && size_t(k) < notes.size(); ++k) {
    const auto& v = *notes[size_t(k)];
    const Bill b = billOf(v, dutyHeads);
    Json d = docOf(b, QString::fromStdString(v.reference.empty() ? v.voucherNumber : v.reference),
                   QString::fromStdString(v.partyGstin), dateOf(v.date), QStringLiteral("2B"), QStringLiteral("CN"));
    add(withSource(d, "2A"));
    add(d);
    note(QStringLiteral("note"), d, QString::fromStdString(v.voucherNumber));
  }
}

// An import under a bill of entry: no supplier GSTIN, a port code, integrated tax only.
void addPortalBillOfEntry(PortalBooks& out, const QDate& first, unsigned seed) {
  auto add = [&](Json d) { addPortalDoc(out, std::move(d)); };
  auto note = [&](const QString& k, const Json& d, const QString& voucher) { notePortalDoc(out, k, d, voucher); };
  const QDate date = first.addMonths(5).addDays(9);
  Json d = Json::object();
  d["supplierGstin"] = "";
  d["supplierName"] = "";
  d["portCode"] = "INNSA1";
  // The remainder keeps the number between 4100000 and 4199998, so it has seven digits whatever
  // the seed.
  d["docNo"] = json::toStd(QStringLiteral("%1").arg(4100000 + int(seed % 99999)));
  d["docDate"] = json::toStd(date.toString(QStringLiteral("dd-MM-yyyy")));
  d["docDateIso"] = json::toStd(date.toString(Qt::ISODate));
  d["docType"] = "BOE";
  d["section"] = "impg";
  d["taxableValue"] = 250000.0;
  d["igst"] = 45000.0;
  d["cgst"] = 0.0;
  d["sgst"] = 0.0;
  d["cess"] = 0.0;
  d["totalTax"] = 45000.0;
  d["invoiceValue"] = 295000.0;
  d["reverseCharge"] = false;
  d["source"] = "2B";
  setPeriod(d, date);
  d["itcAvailable"] = "Yes";
  d["isAmendment"] = false;
  d["isSuperseded"] = false;
  add(d);
  note(QStringLiteral("billOfEntry"), d, {});
}

// The company's own returns: GSTR-1 from its sales, GSTR-3B claiming what 2B made available, the last
// month's 3B not yet filed.
void addPortalOwnReturns(PortalBooks& out, const sample_books::Books& books, const QDate& last) {
  // Holds the invoice count and total value for each period.
  QHash<QString, std::pair<int, double>> sales;
  for (const auto& v : books.vouchers)
    if (v.kind == VoucherKind::Sales && !v.isCancelled && !v.isOptional && !v.isDeleted) {
      auto& s = sales[periodOf(dateOf(v.date))];
      ++s.first;
      for (const auto& line : v.ledgerLines)
        if (line.isPartyLedger) s.second += std::abs(rupees(line.amount));
    }
  QHash<QString, double> available;
  for (const Json& d : out.docs)
    if (d["source"] == "2B" && d["itcAvailable"] == "Yes" && d["isSuperseded"] == false)
      available[json::textOf(d, "returnPeriod")] += d["totalTax"].get<double>();
  const QString lastPeriod = periodOf(last);
  for (const QString& fy : out.financialYears)
    for (const QString& p : periodsOf(fy)) {
      // A month without sales gives a zero count and value, so GSTR-1 still has an entry for it.
      const auto s = sales.value(p);
      out.gstr1.insert(p, Json{{"period", json::toStd(p)}, {"invoices", s.first}, {"value", toCents(s.second)}});
      if (p != lastPeriod)
        out.gstr3b.insert(p, Json{{"period", json::toStd(p)}, {"itcClaimed", toCents(available.value(p))}, {"itcReversed", 0.0}});
    }
}

}  // namespace

PortalBooks makePortalBooks(const sample_books::Books& books, unsigned seed) {
  PortalBooks out;
  out.companyGstin = QString::fromStdString(books.company.gstin);
  const QHash<QString, QString> dutyHeads = portalDutyHeads(books);

  const QDate first = dateOf(books.company.startingFrom);
  const QDate last = dateOf(books.company.endingAt);
  // Steps a year at a time from the opening date: books from April 2023 to March 2025 give 2023-24
  // and 2024-25.
  for (QDate fy = first; fy < last; fy = fy.addYears(1)) out.financialYears << financialYearOf(periodOf(fy));

  const PortalVouchers vouchers = portalVouchersOf(books);
  const auto& purchases = vouchers.purchases;
  const PortalPlanting plan = plantPortalDifferences(purchases, dutyHeads, seed);

  // A bill with nothing planted gets an empty kind from the lookup, which addPortalPurchase takes
  // as a plain filing in both returns.
  for (size_t i = 0; i < purchases.size(); ++i) addPortalPurchase(out, *purchases[i], plan.planted.value(i), dutyHeads);
  addPortalBillsBooksLack(out, purchases, plan.order, plan.perKind, dutyHeads);
  addPortalSupplierNotes(out, vouchers.notes, plan.perKind, dutyHeads);
  addPortalBillOfEntry(out, first, seed);
  addPortalOwnReturns(out, books, last);
  // One 2A file of the first year comes down unreadable.
  out.unreadablePeriod = periodsOf(out.financialYears.value(0)).value(10);
  out.unreadableForm = QStringLiteral("GSTR2A");
  out.manifest.append({QStringLiteral("unreadableFile"), {}, {}, {}, out.unreadablePeriod,
                       QStringLiteral("GSTR2A_%1.json").arg(out.unreadablePeriod)});
  return out;
}

}  // namespace gst_engine_standin
