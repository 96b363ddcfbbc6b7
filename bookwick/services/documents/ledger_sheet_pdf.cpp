/*
 * Prints one ledger statement as an A4 PDF. build loads the fonts, then renders the theme from
 * page with the content from blocks; each of those derives its own Sheet through sheetOf, so the
 * header, footer, headline figure and table follow the same rules. Amounts keep one sign
 * throughout: credit is positive, debit negative. The only state here that outlives a call is the
 * font record in faces(), guarded by its mutex. The sample banner, watermark and footer line come
 * from DemoExportMarker.
 */
#include "services/documents/ledger_sheet_pdf.h"

#include "core/clock.h"
#include "core/errors.h"
#include "services/documents/demo_export_marker.h"
#include "services/drilldown_data/ledger_sheet_formats.h"

#include <QFile>
#include <QFontDatabase>
#include <QMutex>
#include <cmath>

using namespace pdf_kit;

// Named: the library builds as one unit with the other documents, whose parts share these short names.
namespace ledger_sheet_parts {

const QColor kSheetInk(17, 24, 39);
const QColor kSheetMuted(107, 114, 128);
const QColor kSheetRule(226, 228, 232);
const QColor kSheetBand(243, 244, 246);
const QString kSheetDot = QStringLiteral("  ·  ");

struct Faces {
  QMutex mutex;
  QString regularPath = QStringLiteral(":/assets/fonts/Inter-Regular.otf");
  QString semiBoldPath = QStringLiteral(":/assets/fonts/Inter-SemiBold.otf");
  // True only once both fonts are registered from the present paths; read and written under the
  // mutex.
  bool held = false;
};
Faces& faces() {
  static Faces f;
  return f;
}

class FontLoadError : public VelmoraError {
 public:
  explicit FontLoadError(const QString& detail) : VelmoraError(detail) {}
};

// Throws both for a file that cannot be opened and for data Qt does not accept as a font, which
// addApplicationFontFromData reports as -1.
void loadFace(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw FontLoadError(QStringLiteral("The font ") + path + QStringLiteral(" could not be loaded: ") +
                        file.errorString());
  if (QFontDatabase::addApplicationFontFromData(file.readAll()) < 0)
    throw FontLoadError(QStringLiteral("The font ") + path + QStringLiteral(" is not a font."));
}

// Every text is Inter: SemiBold where bold. Lines stand 1.5 pt apart.
TextStyle sheetStyle(qreal size, bool bold = false, QColor color = kSheetInk) {
  TextStyle s = TextStyle::of(size).in(Face::inter).colored(color);
  if (bold) s = s.semi();
  // The gap is a fixed 1.5 pt, so its share of the line shrinks as the text grows: size 8 gives
  // about 1.155, size 15 about 1.083.
  s.lineHeight = 1.0 + 1.5 / (size * 1.21);
  return s;
}

QString oneLine(QString text) { return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed(); }

// The limit is half a paisa: anything smaller is 0.00 at two decimals, so it gets no Cr or Dr and
// leaves its debit or credit cell blank.
bool nearZero(double x) { return std::fabs(x) < 0.005; }

QString entriesWord(qsizetype n) {
  return QString::number(n) + (n == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries"));
}

// The date is the local one: a moment at 20:00 UTC falls on the next day at +05:30.
QString ymdOf(const QDateTime& moment) { return moment.toLocalTime().date().toString(QStringLiteral("yyyyMMdd")); }

bool isProfitAndLoss(LedgerFamily f) {
  return f == LedgerFamily::sales || f == LedgerFamily::purchase || f == LedgerFamily::expense ||
         f == LedgerFamily::income;
}

// What one build works out once.
struct Sheet {
  LedgerFamily family = LedgerFamily::other;
  bool pnl = false;
  double figure = 0;
  // Pointers into the statement's own rows, valid only while that statement lives and its row list
  // is unchanged.
  QList<const UniversalLedgerRow*> entries;
  QString word;
  QString from, to, asOn, asOnYmd, synced, printed;
  QString period() const { return from + QStringLiteral(" to ") + to; }
};

Sheet sheetOf(const UniversalLedgerStatement& s) {
  Sheet out;
  out.family = LedgerFamilyWords::resolve(s.groupKinds, s.groupPath, s.isOwnBranch);
  out.pnl = isProfitAndLoss(out.family);
  // A profit and loss ledger shows the period's net, so credits of 500 and debits of 120 give 380;
  // any other shows the closing balance.
  out.figure = out.pnl ? s.totalCredit - s.totalDebit : s.closing;
  out.entries.reserve(s.rows.size());
  // Balance rows are left out, since the table draws its own opening and closing bands; kept in,
  // they would also be counted as entries.
  for (const UniversalLedgerRow& r : s.rows)
    if (r.kind == UniversalBalanceRowKind::none) out.entries << &r;
  out.word = LedgerSheetPdf::balanceWord(out.family, out.entries.size(), s.totalDebit, s.totalCredit, out.figure);
  out.from = ledgerSheetLongDate(s.period.fromYmd);
  out.to = ledgerSheetLongDate(s.period.toYmd);
  // Without a valid sync time the present moment stands in, for both the as-on and the synced
  // date.
  const QDateTime synced = s.dataAsOn.isValid() ? s.dataAsOn : Clock::instance().nowUtc();
  out.asOnYmd = ledgerSheetAsOnYmd(s.period.toYmd, synced);
  out.asOn = ledgerSheetLongDate(out.asOnYmd);
  out.synced = ledgerSheetLongDate(ymdOf(synced));
  out.printed = ledgerSheetLongDate(ymdOf(Clock::instance().nowUtc()));
  return out;
}

NodePtr cell(const QString& text, bool bold = false, QColor color = kSheetInk, bool right = false, qreal size = 8.5) {
  TextStyle s = sheetStyle(size, bold, color);
  if (right) s = s.aligned(Qt::AlignRight);
  return box(pdf_kit::text(text, s), BoxStyle().padded(Insets::hv(3, 4.5)));
}

TableRow tableRow(QList<NodePtr> cells, std::optional<QColor> fill = std::nullopt) {
  TableRow r;
  for (NodePtr& c : cells) r.cells << TableCell{std::move(c)};
  r.fill = fill;
  r.bottomRule = 0.5;
  r.bottomRuleColor = kSheetRule;
  return r;
}

// The balance comes before debit and credit in the parameters but after them in the row: the cells
// must follow the six columns of entriesTable, with the voucher cell left blank.
TableRow bandRow(const QString& date, const QString& label, const QString& sublabel, const QString& balance,
                 const QString& dr = {}, const QString& cr = {}) {
  QList<NodePtr> labels{pdf_kit::text(label, sheetStyle(8.5, true))};
  if (!sublabel.isEmpty()) labels << pdf_kit::text(sublabel, sheetStyle(7.5, false, kSheetMuted));
  return tableRow({cell(date, false, kSheetMuted), box(column(labels), BoxStyle().padded(Insets::hv(3, 4.5))), cell({}),
              cell(dr, true, kSheetInk, true), cell(cr, true, kSheetInk, true), cell(balance, true, kSheetInk, true)},
             kSheetBand);
}

QString amountCell(double amount) { return nearZero(amount) ? QString() : ledgerSheetPaise(amount); }

NodePtr entriesTable(const UniversalLedgerStatement& s, const Sheet& sheet) {
  QList<TableRow> rows;
  rows.reserve(sheet.entries.size() + 3);
  QList<NodePtr> heading;
  for (const char* h : {"Date", "Particulars", "Voucher"}) heading << cell(QString::fromLatin1(h), false, kSheetMuted, false, 7.5);
  for (const char* h : {"Debit", "Credit", "Balance"}) heading << cell(QString::fromLatin1(h), false, kSheetMuted, true, 7.5);
  rows << tableRow(heading);
  if (!sheet.pnl)
    rows << bandRow(ledgerSheetDayMonth(s.period.fromYmd), QStringLiteral("Opening balance"), {},
                    LedgerSheetPdf::balance(s.opening));
  // Each row adds its credit and takes off its debit: an opening of 1000, then a debit of 300 and
  // a credit of 50, runs 700 and 750, both Cr. A profit and loss ledger starts from 0.
  double running = sheet.pnl ? 0 : s.opening;
  for (const UniversalLedgerRow* r : sheet.entries) {
    running += r->credit - r->debit;
    // The voucher text is made before the particulars because it also fills that column when the
    // particulars are blank.
    QString voucher = r->voucherKind.isEmpty() ? r->voucherType : r->voucherKind;
    if (!r->voucherNumber.isEmpty()) voucher += QLatin1Char(' ') + r->voucherNumber;
    QString particulars = oneLine(r->particulars);
    if (particulars.isEmpty()) particulars = voucher;
    rows << tableRow({cell(ledgerSheetDayMonth(r->date), false, kSheetMuted), cell(particulars), cell(voucher, false, kSheetMuted),
                 cell(amountCell(r->debit), false, kSheetInk, true), cell(amountCell(r->credit), false, kSheetInk, true),
                 cell(LedgerSheetPdf::balance(running), false, kSheetMuted, true)});
  }
  // The closing balance and both totals are the statement's figures, not the running sum, so this
  // band agrees with the headline figure.
  rows << bandRow(ledgerSheetDayMonth(sheet.asOnYmd), QStringLiteral("Closing balance"),
                  entriesWord(sheet.entries.size()), LedgerSheetPdf::balance(sheet.pnl ? sheet.figure : s.closing),
                  ledgerSheetPaise(s.totalDebit), ledgerSheetPaise(s.totalCredit));
  // The table's own grid is turned off because tableRow already gives each row a rule beneath it.
  TableStyle style;
  style.gridWidth = 0;
  style.outerBorder = false;
  style.innerVertical = false;
  style.innerHorizontal = false;
  // The fixed columns take 54 + 104 + 76 + 76 + 100 = 410 pt; on A4 with the 36 pt side margins
  // set in page, about 113 pt is left for the particulars.
  return table({Width::fixed(54), Width::flex(), Width::fixed(104), Width::fixed(76), Width::fixed(76),
                Width::fixed(100)},
               std::move(rows), style);
}

// Empty parts are dropped before joining, so a missing phone number leaves no doubled or trailing
// dot.
QString joined(const QStringList& parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.isEmpty()) kept << p;
  return kept.join(kSheetDot);
}

}  // namespace ledger_sheet_parts

using namespace ledger_sheet_parts;

QString LedgerSheetPdf::balance(double amount) {
  if (nearZero(amount)) return QStringLiteral("0.00");
  return ledgerSheetPaise(amount) + (amount > 0 ? QStringLiteral(" Cr") : QStringLiteral(" Dr"));
}

QString LedgerSheetPdf::balanceWord(LedgerFamily family, qsizetype entries, double totalDebit, double totalCredit,
                                    double figure) {
  // Asked first, so a pooled ledger gets this text whatever the sign of its figure.
  if (LedgerFamilyWords::isPooled(family, entries, totalDebit, totalCredit))
    return QStringLiteral("Billed · nothing received on this ledger");
  struct Words {
    const char* credit;
    const char* debit;
  };
  // Indexed by the numeric value of the LedgerFamily, so the rows must stand in the enum's order,
  // one for each family. A family added to the enum needs its row at the same place, or the later
  // ones pick up the wrong words.
  static const Words kWords[] = {
      {"Advance from them", "Owes you"},            // debtors
      {"You owe", "Advance with supplier"},         // creditors
      {"Overdrawn", "In the bank"},                 // bank
      {"Drawn", "In credit"},                       // bankOd
      {"Negative cash", "In hand"},                 // cash
      {"Payable", "Credit available"},              // taxes
      {"Sold", "Returns over sales"},               // sales
      {"Returns over purchases", "Bought"},         // purchase
      {"Recovered", "Spent"},                       // expense
      {"Earned", "Paid back"},                      // income
      {"Received back over", "Given"},              // loansAdvances
      {"Sold over cost", "Held"},                   // assets
      {"Owed to lender", "Repaid over"},            // loans
      {"Owner's money", "Drawn"},                   // capital
      {"You owe the branch", "Branch owes you"},    // branch
      {"Balance", "Balance"},                       // other
  };
  // A debtor ledger at -500 reads "Owes you", at 500 "Advance from them"; zero takes the credit
  // word.
  const Words& w = kWords[int(family)];
  return QString::fromUtf8(figure >= 0 ? w.credit : w.debit);
}

// Clearing held makes the next fonts() call load the new paths; fonts registered earlier are not
// removed.
void LedgerSheetPdf::setFontAssets(QString regular, QString semiBold) {
  Faces& f = faces();
  QMutexLocker lock(&f.mutex);
  f.regularPath = std::move(regular);
  f.semiBoldPath = std::move(semiBold);
  f.held = false;
}

// The lock is kept through the loading, so two builds at once cannot both register the fonts. held
// is set last: if either face throws, it stays false and the next call tries both again.
void LedgerSheetPdf::fonts() {
  Faces& f = faces();
  QMutexLocker lock(&f.mutex);
  if (f.held) return;
  loadFace(f.regularPath);
  loadFace(f.semiBoldPath);
  f.held = true;
}

QList<NodePtr> LedgerSheetPdf::blocks(const VlCompanyIdentity& company, const QString& partyLine,
                                      const UniversalLedgerStatement& s) {
  const Sheet sheet = sheetOf(s);
  QList<NodePtr> out;
  out << text(company.companyName, sheetStyle(12, true));
  if (!company.addressLine.isEmpty()) out << text(company.addressLine, sheetStyle(8, false, kSheetMuted));
  out << text(joined({company.gstin.isEmpty() ? QString() : QStringLiteral("GSTIN ") + company.gstin, company.phone,
                      company.email}),
              sheetStyle(8, false, kSheetMuted));
  out << space(14) << rule(0.8, kSheetInk) << space(12);
  out << text(QStringLiteral("Ledger"), sheetStyle(8, false, kSheetMuted));
  out << text(oneLine(s.ledgerName), sheetStyle(15, true));
  const QString credit = s.billCreditPeriod.trimmed();
  const QString facts = joined({s.groupPath.isEmpty() ? QString() : s.groupPath.last().trimmed(),
                                s.mailingState.trimmed(),
                                s.gstin.trimmed().isEmpty() ? QString() : QStringLiteral("GSTIN ") + s.gstin.trimmed(),
                                credit.isEmpty() ? QString() : credit.toLower() + QStringLiteral(" credit")});
  if (!facts.isEmpty()) out << text(facts, sheetStyle(8, false, kSheetMuted));
  if (!partyLine.isEmpty()) out << text(partyLine, sheetStyle(8, false, kSheetMuted));
  out << space(10);
  // The word is followed by the whole period for a profit and loss ledger, whose figure covers a
  // span, and by a single date for the others, whose figure is a balance on a day.
  const NodePtr figure = column({text(ledgerSheetMoney(sheet.figure), sheetStyle(18, true)),
                                 text(sheet.word + kSheetDot + (sheet.pnl ? sheet.period() : sheet.asOn),
                                      sheetStyle(8.5, false, kSheetMuted))});
  const NodePtr span = column({text(sheet.period(), sheetStyle(8.5).aligned(Qt::AlignRight)),
                               text(entriesWord(sheet.entries.size()), sheetStyle(8, false, kSheetMuted).aligned(Qt::AlignRight))},
                              0, Qt::AlignRight);
  out << row({RowItem{figure, Width::flex()}, RowItem{span, Width::content()}}, 12, VAlign::bottom);
  out << space(14) << entriesTable(s, sheet) << space(16);
  out << text(QStringLiteral("Printed ") + sheet.printed +
                  QStringLiteral(" from Velmora. Debit and credit are as Tally holds them."),
              sheetStyle(7.5, false, kSheetMuted));
  return DemoExportMarker::withBanner(out);
}

PageTheme LedgerSheetPdf::page(const VlCompanyIdentity& company, const UniversalLedgerStatement& s) {
  const Sheet sheet = sheetOf(s);
  PageTheme theme = DemoExportMarker::pageTheme(QMarginsF(36, 34, 36, 30));
  const QString name = s.ledgerName;
  const QString companyName = company.companyName;
  const QString period = sheet.period();
  // The header and footer run later, during rendering, so they capture copies of their text;
  // references to these locals would dangle by then.
  theme.header = [name, companyName, period](int page, int) -> NodePtr {
    // The first page already opens with the company and ledger names from blocks.
    if (page < 2) return nullptr;
    return padded(row({RowItem{text(name + kSheetDot + period, sheetStyle(7.5, false, kSheetMuted).oneLine()), Width::flex()},
                       RowItem{text(companyName, sheetStyle(7.5, false, kSheetMuted).aligned(Qt::AlignRight).oneLine()),
                               Width::content()}},
                      12),
                  Insets::only(0, 0, 0, 8));
  };
  const QString note = QStringLiteral("Ledger as per the books synced on ") + sheet.synced + QStringLiteral(". ") +
                       (sheet.pnl ? QStringLiteral("A profit and loss ledger carries no opening; the balance is this "
                                                   "period's total.")
                                  : QStringLiteral("Balance worked out from the opening plus every entry."));
  const NodePtr sampleLine = DemoExportMarker::footerLine();
  theme.footer = [note, sampleLine](int page, int pages) -> NodePtr {
    const NodePtr line = row(
        {RowItem{text(note, sheetStyle(7, false, kSheetMuted)), Width::flex()},
         RowItem{text(QStringLiteral("Page %1 of %2").arg(page).arg(pages), sheetStyle(7, false, kSheetMuted).aligned(Qt::AlignRight)),
                 Width::content()}},
        12);
    return padded(column({line, sampleLine}), Insets::only(0, 8, 0, 0));
  };
  return theme;
}

// The arguments are taken by value so that the coroutine owns them; the row pointers in each Sheet
// point into this copy of the statement.
QCoro::Task<QByteArray> LedgerSheetPdf::build(VlCompanyIdentity company, QString partyLine,
                                              UniversalLedgerStatement statement) {
  // Comes before any text is laid out, since the styles ask for the Inter faces. A load failure
  // leaves through the task as an exception, and no PDF is made.
  fonts();
  const DocumentInfo info(QStringLiteral("Ledger · ") + statement.ledgerName, company.companyName);
  co_return render(page(company, statement), blocks(company, partyLine, statement), info);
}
