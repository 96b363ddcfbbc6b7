// End to end over the medium sample books uploaded into the cloud stand-in as the sync sends them, with the
// company row written into the app database as the program writes it: the program's VoucherDocuments builds
// tax invoices, voucher records and ledger statements whose figures are the books' own.
#include "database/database_helper.h"
#include "services/documents/demo_export_marker.h"
#include "services/documents/tax_invoice_pdf.h"
#include "services/drilldown_data/voucher_masthead.h"
#include "services/exporters/invoice_amount_words.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "services/documents/ledger_sheet_pdf.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/recording_share_sheet.h"
#include "widgets/universal_drilldown/ledger_desktop_view.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"
#include "widgets/universal_drilldown/voucher/voucher_documents.h"

#include <gtest/gtest.h>
#include <map>

namespace voucher_documents_books_test {

using namespace sales_bill_cloud;

// The books are generated once and live until the process ends, so the voucher pointers that
// salesWith hands out and the tests keep in their tables stay valid, and each test reads the same
// figures.
const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

// The one filter for vouchers that may feed an expected figure. The statement test walks the books
// with it and then compares its sum with ledgerClosings, so loosening it here would break that
// tie.
bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }
// Paise are whole numbers and become rupees only here, through the program's own formatter, so a
// check compares printed text with printed text: 1180000 paise is handed over as 11800.0.
QString moneyOf(sb::Paise p) { return TaxInvoicePdf::money(double(p) / 100.0); }

// The annexure's total tax agrees with the books' duty lines to a paisa (the HSN rows are recomputed per row).
bool annexureTotalAgrees(const pdf_probe::Probe& probe, sb::Paise duty) {
  // The exact figure is tried first, then a paisa either side. A duty of 180000 paise accepts
  // 1,800.00, 1,799.99 and 1,800.01, while a gap of two paise fails.
  for (sb::Paise p : {duty, duty - 1, duty + 1})
    if (probe.hasLine({QStringLiteral("Total"), moneyOf(p)})) return true;
  return false;
}

class VoucherDocumentsMatchBooks : public SalesBillCloud {
 public:
  VoucherDocumentsMatchBooks() {
    // Code that reaches the database through the global instance must find this test's helper, so
    // it is set before anything is uploaded or built.
    DatabaseHelper::setInstance(&helper);
    cloud_standin::registerDrilldownRoutes(standin, cloud, std::make_shared<cloud_standin::DrilldownSwitches>());
    const sb::Books& books = mediumBooks();
    // the stock items too: their latest HSN codes and rates reach the invoice as "stockRates"
    uploadSameBooks(books, true);
    const sb::Company& c = books.company;
    std::string address;
    // The separator goes in front of each line but the first: "12 A" and "Pune" give "12 A, Pune",
    // and no lines give an empty address.
    for (const std::string& line : c.addressLines) address += (address.empty() ? "" : ", ") + line;
    run(helper.upsertCompanyRow(Json{{"company_guid", c.guid}, {"master_id", 1}, {"company_name", c.name},
                                     {"starting_from", c.startingFrom}, {"ending_at", c.endingAt},
                                     {"address", address}, {"pincode", c.pincode}, {"state", c.stateName},
                                     {"phone_number", c.phoneNumber}, {"email", c.email},
                                     {"income_tax_number", c.incomeTaxNumber}, {"gsttin", c.gstin}}));
    // Ledgers that are not duty ledgers are stored too, with an empty head. Finding a name in the
    // map is therefore not enough, and the readers below also test for empty.
    for (const sb::Ledger& l : books.ledgers) dutyHead[l.name] = l.gstDutyHead;
  }
  // The helper is a member and is destroyed after this body, so the global pointer is cleared
  // first. The marker source is global as well: left set, it would mark the files of the next
  // test.
  ~VoucherDocumentsMatchBooks() override {
    DatabaseHelper::setInstance(nullptr);
    DemoExportMarker::setSource({});
  }
  // The sales invoices that count, with their duty heads.
  std::vector<const sb::Voucher*> salesWith(bool interState, size_t most) const {
    std::vector<const sb::Voucher*> out;
    for (const sb::Voucher& v : mediumBooks().vouchers) {
      // Stock lines are required as well as the invoice flag, so an invoice with ledger lines
      // alone is passed over.
      if (!counts(v) || !v.isInvoice || v.voucherType != "Sales" || v.stockLines.empty()) continue;
      bool hasHead = false, other = false;
      for (const sb::LedgerLine& l : v.ledgerLines) {
        // One arm is a stored string and the other a new one, so the result is a temporary that
        // the reference keeps alive. The count test comes first because at() throws on a missing
        // name.
        const std::string& h = dutyHead.count(l.ledgerName) ? dutyHead.at(l.ledgerName) : std::string();
        if (h.empty()) continue;
        ((h == "IGST") == interState ? hasHead : other) = true;
      }
      // A voucher qualifies when it has duty lines and all of them are of the wanted kind. With
      // interState false, a bill with CGST and SGST passes, one that also has IGST sets other and
      // is dropped, and one with no duty line never sets hasHead.
      if (hasHead && !other) out.push_back(&v);
      if (out.size() >= most) break;
    }
    return out;
  }
  // What the party owes, in paise without its sign, taken from the first party line. The sign is
  // dropped because the figure is compared with printed totals. A voucher with no party line gives
  // 0.
  sb::Paise partyLine(const sb::Voucher& v) const {
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.isPartyLedger) return l.amount < 0 ? -l.amount : l.amount;
    return 0;
  }
  // Each duty line loses its sign before it is added, so CGST and SGST lines of 90000 paise each
  // give 180000, the figure the annexure's total is held against.
  sb::Paise dutyTotal(const sb::Voucher& v) const {
    sb::Paise sum = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (dutyHead.count(l.ledgerName) && !dutyHead.at(l.ledgerName).empty()) sum += l.amount < 0 ? -l.amount : l.amount;
    return sum;
  }
  // Runs the program's invoice builder to its end. An empty result means no document was made, so
  // callers assert on it before they read the bytes.
  std::optional<VlPdfDoc> invoice(const sb::Voucher& v) {
    return run(VoucherDocuments::instance().invoiceDocument(company, qs(mediumBooks().company.name), qs(v.guid)));
  }

  // As a member it exists before the constructor body publishes its address and is still alive
  // when the destructor body withdraws it.
  DatabaseHelper helper{DatabaseHelper::Options{home.path(), QString()}};
  std::map<std::string, std::string> dutyHead;
};

TEST_F(VoucherDocumentsMatchBooks, InvoicesAndRecordsCarryTheBooksFigures) {
  // These tallies are only printed. Either table is accepted for an invoice, as long as its total
  // agrees.
  int hsnTables = 0, bookedTables = 0;
  const auto local = salesWith(false, 4);
  // A loop over an empty list would pass without checking a single invoice, so the list is tested
  // first.
  ASSERT_FALSE(local.empty());
  for (const sb::Voucher* v : local) {
    SCOPED_TRACE(v->voucherNumber);
    const std::optional<VlPdfDoc> doc = invoice(*v);
    ASSERT_TRUE(doc.has_value());
    const pdf_probe::Probe probe(doc->bytes);
    const QString flat = probe.flat();
    EXPECT_TRUE(flat.contains(QStringLiteral("TAX INVOICE")));
    EXPECT_TRUE(flat.contains(qs(mediumBooks().company.name)));
    EXPECT_TRUE(flat.contains(qs(v->partyLedgerName)) || flat.contains(qs(v->voucherNumber)));
    // The expected total is the party's line, not a sum of the stock lines, so tax and round-off
    // are already in it.
    EXPECT_TRUE(probe.hasLine({QStringLiteral("Total"), moneyOf(partyLine(*v))})) << flat.toStdString();
    EXPECT_TRUE(annexureTotalAgrees(probe, dutyTotal(*v))) << probe.text(0, true).toStdString();
    // Every duty line of a local bill has a head other than IGST, so the integrated tax label has
    // no place on it. The inter-state loop below makes the mirrored check.
    EXPECT_FALSE(flat.contains(QStringLiteral("Integrated Tax")));
    (flat.contains(QStringLiteral("Taxable Value")) ? hsnTables : bookedTables)++;
  }
  const auto inter = salesWith(true, 4);
  for (const sb::Voucher* v : inter) {
    SCOPED_TRACE(v->voucherNumber);
    const std::optional<VlPdfDoc> doc = invoice(*v);
    ASSERT_TRUE(doc.has_value());
    const pdf_probe::Probe probe(doc->bytes);
    const QString flat = probe.flat();
    EXPECT_FALSE(flat.contains(QStringLiteral("Central Tax")));
    EXPECT_FALSE(flat.contains(QStringLiteral("State Tax")));
    EXPECT_TRUE(probe.hasLine({QStringLiteral("Total"), moneyOf(partyLine(*v))}));
    EXPECT_TRUE(annexureTotalAgrees(probe, dutyTotal(*v)));
    (flat.contains(QStringLiteral("Taxable Value")) ? hsnTables : bookedTables)++;
  }
  std::printf("[ invoices ] %d took the HSN table, %d the booked one (%zu local, %zu inter-state)\n", hsnTables,
              bookedTables, local.size(), inter.size());

  // A payment's voucher record lists its ledger lines with the books' totals.
  const sb::Voucher* payment = nullptr;
  for (const sb::Voucher& v : mediumBooks().vouchers)
    if (counts(v) && v.voucherType == "Payment" && v.ledgerLines.size() >= 2) {
      payment = &v;
      break;
    }
  ASSERT_TRUE(payment);
  // The detail takes the same road as a card on screen, asked from the cloud and parsed from the
  // reply. The record is built from that, while the checks below go back to the books' own lines.
  const Json reply = run(client->rpc(QStringLiteral("getVoucherDetail"),
                                     Json{{"companyGuid", json::toStd(company)}, {"voucherGuid", payment->guid}}));
  const std::optional<VoucherDetail> detail =
      VoucherDetailService::fromPayload(reply, UniversalVoucherRequest{company, QString(), qs(payment->guid)});
  ASSERT_TRUE(detail.has_value());
  const std::optional<VlPdfDoc> record = run(VoucherDocuments::instance().build(company, QString(), *detail));
  ASSERT_TRUE(record.has_value());
  const pdf_probe::Probe probe(record->bytes);
  const QString flat = probe.flat();
  sb::Paise debits = 0;
  for (const sb::LedgerLine& l : payment->ledgerLines) {
    EXPECT_TRUE(flat.contains(qs(l.ledgerName))) << l.ledgerName;
    // Debits are negative in the books, so subtracting one adds its size: lines of -50000 and
    // 50000 paise leave debits at 50000, printed as 500.00. Credits are skipped because the Dr
    // cell is the one compared.
    if (l.amount < 0) debits -= l.amount;
  }
  EXPECT_TRUE(probe.hasLine({QStringLiteral("Total"), QStringLiteral("Dr"), moneyOf(debits)})) << flat.toStdString();
  EXPECT_TRUE(record->fileName.startsWith(QStringLiteral("Payment_")));

  // With a sample company open, every file is marked.
  DemoExportMarker::setSource([] {
    return std::optional<DemoExportMarker::Sample>(DemoExportMarker::Sample{
        QStringLiteral("Aarav Electronics"), QStringLiteral("Electronics retail"), QStringLiteral("FY 2024-25 and FY 2025-26")});
  });
  // The same voucher and detail are built again with the source set. This has to follow the
  // unmarked checks, since the file name prefix would break the one for "Payment_". The source
  // stays set until the destructor clears it.
  const std::optional<VlPdfDoc> markedInvoice = invoice(*local.front());
  const std::optional<VlPdfDoc> markedRecord = run(VoucherDocuments::instance().build(company, QString(), *detail));
  ASSERT_TRUE(markedInvoice && markedRecord);
  for (const VlPdfDoc* doc : {&*markedInvoice, &*markedRecord}) {
    EXPECT_TRUE(doc->fileName.startsWith(QStringLiteral("SAMPLE_"))) << doc->fileName.toStdString();
    const pdf_probe::Probe marked(doc->bytes);
    EXPECT_TRUE(marked.flat().contains(QStringLiteral("SAMPLE DATA")));
    const QImage img = marked.image(1, 40);
    int amber = 0;
    // Samples every second pixel of every second row in the middle third of the page: a picture
    // 300 high is read on rows 100, 102 and so on up to 198.
    for (int y = img.height() / 3; y < 2 * img.height() / 3; y += 2)
      for (int x = 0; x < img.width(); x += 2) {
        const QColor c(img.pixel(x, y));
        // Amber is bright with less blue than red. White (255, 255, 255) and grey text have no gap
        // between the two and fail, while (250, 240, 225) has a gap of 25 and counts.
        if (c.red() > 240 && c.red() - c.blue() > 12) ++amber;
      }
    // Asking for more than 50 samples means a few tinted pixels at the edge of a glyph cannot pass
    // for the watermark.
    EXPECT_GT(amber, 50);
  }
}

// The voucher card's total and words and the invoice's total and words are what the party owes: a bill rounded
// down carries its round-off on the party's side, which must not swell the card's total.
TEST_F(VoucherDocumentsMatchBooks, VoucherCardTiesToTheParty) {
  enum Rounding { down, up, none };
  // Tells the rounding from signs alone, since a voucher's lines sum to zero. A sale of 100.40
  // rounded down has party -10000, goods 10040 and round-off -40: party and round-off share a
  // sign, so it is down. Rounded up from 99.60, the round-off is +40 against -10000, so it is up.
  // The same test holds for a purchase, where the signs are turned over.
  const auto roundingOf = [](const sb::Voucher& v) {
    sb::Paise party = 0, round = 0;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.isPartyLedger) party = l.amount;
      if (l.ledgerName == "Round Off") round = l.amount;
    }
    return round == 0 ? none : (round < 0) == (party < 0) ? down : up;
  };
  // The first invoice of each kind and rounding, so both signs of a round-off and none are in the table.
  std::map<std::pair<std::string, int>, const sb::Voucher*> table;
  // try_emplace leaves a key that is already there alone, so the first voucher in book order
  // stands for each pair of type and rounding.
  for (const sb::Voucher& v : mediumBooks().vouchers)
    if (counts(v) && v.isInvoice && !v.stockLines.empty() && (v.voucherType == "Sales" || v.voucherType == "Purchase"))
      table.try_emplace({v.voucherType, roundingOf(v)}, &v);
  // All six pairs must be present. Without this, books that lack one kind of rounding would shrink
  // the table and the loop below would pass without trying that case.
  for (const std::string kind : {"Sales", "Purchase"})
    for (int r : {down, up, none}) ASSERT_TRUE(table.count({kind, r})) << kind << " rounding " << r;

  for (const auto& [key, v] : table) {
    // A voucher with no number of its own is named by its reference in the trace.
    SCOPED_TRACE(v->voucherType + " " + (v->voucherNumber.empty() ? v->reference : v->voucherNumber) + " rounding " +
                 std::to_string(key.second));
    const sb::Paise owed = partyLine(*v);
    const QString words = InvoiceAmountWords::sentence(double(owed) / 100.0).value_or(QString());
    // An empty sentence must stop the test here, because contains() is true for an empty string
    // and the last check on the invoice would then prove nothing.
    ASSERT_FALSE(words.isEmpty());

    const Json reply = run(client->rpc(QStringLiteral("getVoucherDetail"),
                                       Json{{"companyGuid", json::toStd(company)}, {"voucherGuid", v->guid}}));
    const std::optional<VoucherDetail> card =
        VoucherDetailService::fromPayload(reply, UniversalVoucherRequest{company, QString(), qs(v->guid)});
    ASSERT_TRUE(card.has_value());
    const std::optional<VoucherSummaryCell> total = voucher_view::headlineCell(*card);
    ASSERT_TRUE(total.has_value());
    // The card and the PDF print money through different formatters, so the same paise are
    // compared through inr here and through moneyOf further down.
    EXPECT_EQ(total->value, VoucherDetailService::inr(double(owed) / 100.0));
    EXPECT_EQ(card->amountInWords, words);
    if (!card->taxLines.isEmpty())  // the breakup closes on the party's figure too
      EXPECT_EQ(card->taxLines.back().amount, VoucherDetailService::inr(double(owed) / 100.0));
    for (const VoucherSummaryCell& c : card->summary) EXPECT_NE(c.label, QStringLiteral("Party account"));

    const std::optional<VlPdfDoc> doc = invoice(*v);
    ASSERT_TRUE(doc.has_value());
    const pdf_probe::Probe probe(doc->bytes);
    EXPECT_TRUE(probe.hasLine({QStringLiteral("Total"), moneyOf(owed)})) << probe.flat().toStdString();
    EXPECT_TRUE(probe.flat().contains(words)) << probe.flat().toStdString();
  }
}

// A line discount is booked as an amount (these books take a twentieth off the line): the card and the invoice
// show it as the rate it is, never the amount with a percent sign.
TEST_F(VoucherDocumentsMatchBooks, LineDiscountShownAsItsRate) {
  const sb::Voucher* sale = nullptr;
  // The loop runs to the end of the books, and the test on sale keeps the first match from being
  // replaced.
  for (const sb::Voucher& v : mediumBooks().vouchers)
    if (!sale && counts(v) && v.isInvoice && v.voucherType == "Sales" &&
        std::any_of(v.stockLines.begin(), v.stockLines.end(), [](const sb::StockLine& l) { return l.discount > 0; }))
      sale = &v;
  ASSERT_TRUE(sale);
  SCOPED_TRACE(sale->voucherNumber);
  const Json reply = run(client->rpc(QStringLiteral("getVoucherDetail"),
                                     Json{{"companyGuid", json::toStd(company)}, {"voucherGuid", sale->guid}}));
  const std::optional<VoucherDetail> card =
      VoucherDetailService::fromPayload(reply, UniversalVoucherRequest{company, QString(), qs(sale->guid)});
  ASSERT_TRUE(card.has_value());
  // Items and stock lines are paired by index below, so equal sizes must be certain first. This
  // asserts rather than expects, as going on with more items than lines would read past the end of
  // stockLines.
  ASSERT_EQ(card->items.size(), qsizetype(sale->stockLines.size()));
  const std::optional<VlPdfDoc> doc = invoice(*sale);
  ASSERT_TRUE(doc.has_value());
  const pdf_probe::Probe probe(doc->bytes);
  for (qsizetype i = 0; i < card->items.size(); ++i) {
    const sb::StockLine& line = sale->stockLines[size_t(i)];
    const VoucherItem& item = card->items[i];
    // A line without a discount carries no value at all, which is not the same as a text of "0%".
    if (line.discount == 0) {
      EXPECT_EQ(item.discount, std::nullopt) << line.itemName;
      continue;
    }
    // A twentieth is 5 in 100, so 50.00 off a line of 1,000.00 must read "5%".
    EXPECT_EQ(item.discount, QStringLiteral("5%")) << line.itemName;
    EXPECT_TRUE(probe.hasLine({QStringLiteral("5%"), moneyOf(line.amount < 0 ? -line.amount : line.amount)}))
        << probe.flat().toStdString();
    // A discount of 5000 paise printed as if it were a rate would read "50.00%", and that text
    // must appear nowhere in the invoice.
    EXPECT_FALSE(probe.flat().contains(moneyOf(line.discount) + QStringLiteral("%")));
  }
}

// The bank's statement for the second year, shared by the ledger door as the program shares it: the letterhead
// from the company row, the statement read back opens, moves and closes on the books to the paisa.
TEST_F(VoucherDocumentsMatchBooks, TheLedgerDoorSharesTheBanksStatementAsTheBooksHoldIt) {
  const sb::Books& books = mediumBooks();
  const std::string bank = "HDFC Bank A/c 50100012345";
  // One year after the books open. Books that start on 20240401 give a period from 20250401 to
  // 20260331, and stepping back a day from the next start keeps the end right whatever the month's
  // length.
  const QDate start = QDate::fromString(qs(books.company.startingFrom), QStringLiteral("yyyyMMdd")).addYears(1);
  const UniversalDrilldownPeriod period{start.toString(QStringLiteral("yyyyMMdd")),
                                        start.addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"))};
  // ledgerClosings gives one figure per ledger in the order of books.ledgers, so the ledger's
  // index finds its closing.
  auto closingAt = [&](const QDate& day) {
    const std::vector<sb::Paise> all = sb::ledgerClosings(books, json::toStd(day.toString(QStringLiteral("yyyyMMdd"))));
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (books.ledgers[i].name == bank) return all[i];
    // A lambda that returns a value cannot use the ASSERT macros, which return nothing, so the
    // failure is recorded and a zero is returned.
    ADD_FAILURE() << "no ledger " << bank;
    return sb::Paise(0);
  };
  // A period opens on what the day before it closed with.
  const sb::Paise opening = closingAt(start.addDays(-1));
  const sb::Paise closing = closingAt(start.addYears(1).addDays(-1));
  auto rupees = [](sb::Paise p) { return double(p) / 100.0; };

  UniversalDrilldownService drilldown(nullptr, &helper);
  UniversalLedgerRequest request{company, qs(books.company.name), std::nullopt, qs(bank), period, {}, false};
  const UniversalLedgerStatement statement = run(drilldown.loadLedgerStatement(request));

  // Shares the statement already loaded, with fresh services on each call, so the second call
  // differs only in the marker source. The sheet is held by plain pointer and has to outlive the
  // run, which ends inside this lambda.
  auto shareOnce = [&](RecordingShareSheet& sheet) {
    const LedgerPdfServicesPtr services = LedgerPdfServices::defaults();  // the program's letterhead, builder and cloud call
    services->share = &sheet;
    services->savesToFile = false;  // the phone's road: handed to the share sheet
    QStringList notices;
    run(ledger_pdf::share(statement, services, [&](const QString& t, int) { notices << t; }));
    // Comparing the whole list means that a second notice, such as one for a failure, fails the
    // test too.
    EXPECT_EQ(notices, QStringList{QStringLiteral("Preparing PDF…")});
  };
  RecordingShareSheet sheet;
  shareOnce(sheet);
  ASSERT_EQ(sheet.files.size(), 1u);
  // Spaces and the slash in the ledger's name become underscores in the file name, so "A/c" turns
  // into "A_c", and the period's last day follows.
  EXPECT_EQ(sheet.files[0].subject, QStringLiteral("Ledger_HDFC_Bank_A_c_50100012345_") + period.toYmd + QStringLiteral(".pdf"));
  EXPECT_EQ(sheet.files[0].mimeType, QStringLiteral("application/pdf"));
  const pdf_probe::Probe probe(sheet.files[0].bytes);
  const int pages = probe.pages();
  // The checks further down read page 2 and the last page, so a one-page statement cannot go on.
  ASSERT_GE(pages, 2) << "the busy bank runs over pages";
  EXPECT_EQ(probe.title(), QStringLiteral("Ledger · ") + qs(bank));

  // The letterhead is the company row's.
  const QString first = probe.flat(1);
  EXPECT_TRUE(pdf_probe::inOrder(first, {qs(books.company.name), qs(books.company.addressLines.front()),
                                         QStringLiteral("GSTIN ") + qs(books.company.gstin), qs(bank)}))
      << first.toStdString();
  EXPECT_TRUE(probe.hasLine({ledgerSheetDayMonth(period.fromYmd), QStringLiteral("Opening balance"),
                             LedgerSheetPdf::balance(rupees(opening))},
                            1));

  // Each of the books' movements, in order, with the running balance after it.
  const QStringList lines = probe.text(0, true).split(QLatin1Char('\n'));
  // The search position only moves forward. A row printed out of order, or a single row standing
  // for two equal movements, is therefore not found and the test fails.
  qsizetype at = 0;
  sb::Paise running = opening, debits = 0, credits = 0;
  int movements = 0;
  for (const sb::Voucher& v : books.vouchers) {
    // Dates are yyyyMMdd text, so comparing them as text is comparing them by day, and both ends
    // of the period are included.
    if (!counts(v) || qs(v.date) < period.fromYmd || qs(v.date) > period.toYmd) continue;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.ledgerName != bank) continue;
      // The signed amount moves the balance, while the two totals take its size. From -1000000
      // paise, a debit of -250000 leaves running at -1250000 and adds 250000 to debits.
      running += l.amount;
      (l.amount < 0 ? debits : credits) += l.amount < 0 ? -l.amount : l.amount;
      ++movements;
      // A line of no amount leaves both amount cells empty.
      QStringList parts{ledgerSheetDayMonth(qs(v.date))};
      if (l.amount != 0) parts << ledgerSheetPaise(rupees(l.amount));
      parts << LedgerSheetPdf::balance(rupees(running));
      qsizetype k = at;
      while (k < lines.size() && !pdf_probe::inOrder(lines[k], parts)) ++k;
      ASSERT_LT(k, lines.size()) << parts.join(QStringLiteral(" | ")).toStdString() << ": movement " << movements << " of " << v.voucherNumber << " on " << v.date;
      at = k + 1;
    }
  }
  // Guards against a walk that matched few or no lines, which would leave the loop above with
  // little to prove.
  EXPECT_GT(movements, 60);
  // Checks the expected side against itself: the walk from the opening must land on the closing
  // that the books give for the last day. A failure here points at the walk or the books, not at
  // the sheet.
  EXPECT_EQ(running, closing);
  EXPECT_TRUE(probe.hasLine({QStringLiteral("Closing balance"), ledgerSheetPaise(rupees(debits)),
                             ledgerSheetPaise(rupees(credits)), LedgerSheetPdf::balance(rupees(closing))},
                            pages));
  EXPECT_TRUE(probe.flat(pages).contains(QString::number(movements) + QStringLiteral(" entries")));
  EXPECT_TRUE(probe.hasLine({qs(bank) + QStringLiteral(" · "), qs(books.company.name)}, 2)) << "page 2's running header";
  EXPECT_TRUE(probe.hasLine({QStringLiteral("Page 2 of ") + QString::number(pages)}, 2));
  std::printf("[ statement ] %s: %d movements on %d pages\n", bank.c_str(), movements, pages);

  // With a sample company open the door's file and the sheet are marked.
  DemoExportMarker::setSource([] {
    return std::optional<DemoExportMarker::Sample>(DemoExportMarker::Sample{
        QStringLiteral("Aarav Electronics"), QStringLiteral("Electronics retail"), QStringLiteral("FY 2024-25 and FY 2025-26")});
  });
  // A second sheet, so the marked file is the only one in it and index 0 cannot be the earlier,
  // unmarked one.
  RecordingShareSheet markedSheet;
  shareOnce(markedSheet);
  ASSERT_EQ(markedSheet.files.size(), 1u);
  EXPECT_TRUE(markedSheet.files[0].subject.startsWith(QStringLiteral("SAMPLE_Ledger_HDFC_Bank_")))
      << markedSheet.files[0].subject.toStdString();
  const pdf_probe::Probe marked(markedSheet.files[0].bytes);
  EXPECT_TRUE(marked.flat(1).contains(QStringLiteral("SAMPLE DATA — NOT A CLIENT RECORD")));
  const QImage img = marked.image(1, 40);
  int amber = 0;
  for (int y = img.height() / 3; y < 2 * img.height() / 3; y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      const QColor c(img.pixel(x, y));
      if (c.red() > 240 && c.red() - c.blue() > 12) ++amber;
    }
  EXPECT_GT(amber, 50);
}

}  // namespace voucher_documents_books_test
