/*
 * Turns a ledger section and its voucher rows into printed text lines and lays those out as a
 * paged table. lines() reads and formats the figures, renderLines() does the layout, and this
 * split lets build() refuse an unreadable figure before it hands the slow part to a worker thread.
 * render() runs the same two steps on the calling thread. The opening and closing lines take their
 * figures from the ledger section; nothing is added up from the rows.
 */
#include "final/customer_analysis/ledger/customer_ledger_pdf.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/pdf_kit/pdf_kit.h"

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrent>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <qcoro/qcorofuture.h>

using namespace pdf_kit;

namespace {

// Keeps an absent figure, which is none, apart from one that is there but unreadable, which
// throws, so a recorded amount is not printed as if there were none.
std::optional<double> figureOf(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  const std::optional<double> n = customerNumber(*v);
  if (!n) throw FormatError(QStringLiteral("A recorded figure could not be read."));
  return n;
}

// A long statement repeats its days and many of its amounts: each is formatted once.
class Formats {
 public:
  // A date that is missing or not a text shares the empty key. The returned reference stays valid
  // while more dates are added, because unordered_map does not move its elements.
  const QString& date(const Json* v) {
    const std::string key = v && v->is_string() ? v->get<std::string>() : std::string();
    auto [it, fresh] = dates_.try_emplace(key);
    if (fresh) it->second = OnbFmt::fullDate(std::optional<QString>(QString::fromStdString(key)));
    return it->second;
  }
  const QString& money(std::optional<double> value) {
    // A null none_ marks the text for "no amount" as not made yet; after the first use it is kept.
    if (!value) return none_.isNull() ? (none_ = CustomerLedgerPdf::money(std::nullopt)) : none_;
    // The key is the bit pattern, so amounts share a text only when they are the same double; 0.0
    // and -0.0 get an entry each.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &*value, sizeof bits);
    auto [it, fresh] = money_.try_emplace(bits);
    if (fresh) it->second = CustomerLedgerPdf::money(value);
    return it->second;
  }

 private:
  std::unordered_map<std::string, QString> dates_;
  std::unordered_map<std::uint64_t, QString> money_;
  QString none_;
};

TextStyle cell(bool bold, Qt::Alignment align) {
  TextStyle s = TextStyle::of(9).in(Face::inter).aligned(align);
  if (bold) s = s.semi();
  return s;
}

}  // namespace

QString CustomerLedgerPdf::money(std::optional<double> value) { return QbMoney::exact(value); }

QString CustomerLedgerPdf::balance(std::optional<double> value) {
  if (!value) return QStringLiteral("Unavailable");
  // The sign moves into the suffix: -1250.5 prints as the money of 1250.5 followed by " Dr".
  const QString size = QbMoney::exact(std::abs(*value));
  if (*value < 0) return size + QStringLiteral(" Dr");
  if (*value > 0) return size + QStringLiteral(" Cr");
  return size;
}

QString CustomerLedgerPdf::fileName(const QString& customerName) {
  static const QRegularExpression controls(QStringLiteral("[\\t\\r\\n\\v\\f]"));
  static const QRegularExpression unwanted(QStringLiteral("[^A-Za-z0-9_\\s-]"));
  QString name = customerName;
  // Done before the filter, whose \s would let tabs and line breaks stay: "A&B", a tab and
  // "Traders" becomes "AB Traders ledger.pdf".
  name.replace(controls, QStringLiteral(" "));
  name.remove(unwanted);
  return name.trimmed() + QStringLiteral(" ledger.pdf");
}

std::vector<CustomerLedgerPdf::Line> CustomerLedgerPdf::lines(const CustomerSnapshotSection& ledger,
                                                              const std::vector<CustomerSnapshotSection>& rows,
                                                              const CustomerSnapshotScope& scope) {
  std::vector<Line> out;
  out.reserve(rows.size() + 2);
  out.push_back({OnbFmt::fullDate(scope.fromDate), QStringLiteral("Opening balance"), {}, {}, {},
                 balance(ledger.number(QStringLiteral("opening_raw")))});
  Formats formats;
  // Rows are printed in the order given, so the caller must ask for them oldest first if the
  // running balance is to follow down the page.
  for (const CustomerSnapshotSection& r : rows) {
    const Json& m = r.map();
    const Json* details = json::find(m, "voucher_details");
    out.push_back({formats.date(json::find(m, "date")), details ? json::textAt(*details, "voucher_type") : QString(),
                   details ? json::textAt(*details, "voucher_number") : QString(), formats.money(figureOf(json::find(m, "debit"))),
                   formats.money(figureOf(json::find(m, "credit"))), balance(figureOf(json::find(m, "running_balance_raw")))});
  }
  out.push_back({OnbFmt::fullDate(scope.toDate), QStringLiteral("Closing balance"), {},
                 money(ledger.number(QStringLiteral("debit_total"))), money(ledger.number(QStringLiteral("credit_total"))),
                 balance(ledger.number(QStringLiteral("closing_raw")))});
  return out;
}

QByteArray CustomerLedgerPdf::render(const QString& companyName, const QString& customerName,
                                     const CustomerSnapshotSection& ledger, const std::vector<CustomerSnapshotSection>& rows,
                                     const CustomerSnapshotScope& scope) {
  return renderLines(companyName, customerName, ledger.text(QStringLiteral("reason")), lines(ledger, rows, scope), scope);
}

QByteArray CustomerLedgerPdf::renderLines(const QString& companyName, const QString& customerName, const QString& reason,
                                          const std::vector<Line>& body, const CustomerSnapshotScope& scope) {
  ensureFonts();
  // The parts add up to 539, against 539.28 points between the side margins (595.28 - 56).
  static const QList<Width> widths = {Width::flex(70), Width::flex(68), Width::flex(91),
                                      Width::flex(92), Width::flex(92), Width::flex(126)};
  // Columns 3 to 5 hold amounts and go to the right. The style chosen for body cells below uses
  // the same limit, so both must change together.
  const auto alignOf = [](int column) { return column >= 3 ? Qt::AlignRight : Qt::AlignLeft; };
  const Insets pad = Insets::hv(3, 7);
  QList<TableRow> table;
  TableRow header;
  header.header = true;
  for (int c = 0; c < kHeaders.size(); ++c)
    header.cells << TableCell{text(kHeaders[c], cell(true, alignOf(c))), 1, VAlign::top, pad};
  table.reserve(qsizetype(body.size()) + 1);
  table << header;
  // Body cells need just these two styles, so they are made once and not again for each cell of a
  // long table.
  const std::array<TextStyle, 2> styles{cell(false, alignOf(0)), cell(false, alignOf(3))};
  for (const Line& l : body) {
    TableRow r;
    r.cells.reserve(l.size());
    for (int c = 0; c < l.size(); ++c) r.cells << TableCell{text(l[c], styles[c >= 3 ? 1 : 0]), 1, VAlign::top, pad};
    table << std::move(r);
  }
  TableStyle none;
  none.gridWidth = 0;
  none.outerBorder = false;
  none.innerVertical = false;
  none.innerHorizontal = false;

  const QString period = QStringLiteral("Customer ledger · ") + OnbFmt::fullDate(scope.fromDate) +
                         QStringLiteral(" to ") + OnbFmt::fullDate(scope.toDate);
  const TextStyle regular = TextStyle::of(10).in(Face::inter);
  PageTheme page;
  page.size = QSizeF(595.28, 841.89);
  page.margins = QMarginsF(28, 28, 28, 28);
  page.header = [companyName, customerName, period, regular](int, int) {
    return column({text(companyName, regular), text(customerName, TextStyle::of(18).in(Face::inter).semi()),
                   text(period, regular), space(14)});
  };
  QList<NodePtr> blocks;
  if (!reason.isEmpty()) blocks << text(reason, TextStyle::of(9).in(Face::inter)) << space(6);
  blocks << pdf_kit::table(widths, table, none);
  return pdf_kit::render(page, blocks, DocumentInfo(customerName + QStringLiteral(" ledger"), companyName));
}

// Takes its arguments by value: a coroutine can outlive the caller's variables, and references
// would dangle after the first suspension.
QCoro::Task<QByteArray> CustomerLedgerPdf::build(QString companyName, QString customerName, CustomerSnapshotSection ledger,
                                                 std::vector<CustomerSnapshotSection> rows, CustomerSnapshotScope scope) {
  // The figures are read here, so an unreadable one fails the build as it is; the layout and painting of a
  // long statement run off the UI thread and land once.
  std::vector<Line> body = lines(ledger, rows, scope);
  // The lambda owns copies of what it uses and touches no screen state, so the work can finish
  // after the screen that asked for it has closed.
  QFuture<QByteArray> work =
      QtConcurrent::run([companyName, customerName, reason = ledger.text(QStringLiteral("reason")), body = std::move(body),
                         scope] { return renderLines(companyName, customerName, reason, body, scope); });
  QByteArray bytes = co_await std::move(work);
  // Empty bytes count as a failure, so the caller does not go on to save or share an empty
  // document.
  if (bytes.isEmpty()) throw VelmoraError(QStringLiteral("The statement could not be written."));
  co_return bytes;
}
