/*
 * Turns a voucher and the GST figures derived from it into an invoice-style PDF. document fetches
 * the voucher over the route, derives the tax figures from the raw reply, asks for the company
 * identity and passes everything to build. build gathers it in a Sheet, bandsOf turns that into an
 * ordered list of bands, and these are laid out either as a flow, with the header bands in the
 * page header, or as one fixed framed sheet. The goods table, the blank ruled columns and the foot
 * all take their columns from columnsOf and fractionsOf, which keeps them in line.
 */
#include "services/documents/tax_invoice_pdf.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/api/cloud_route.h"
#include "services/documents/demo_export_marker.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "services/exporters/invoice_amount_words.h"
#include "sql_lab/fmt.h"

#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace pdf_kit;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kStrip(0xF4, 0xF6, 0xF8);
constexpr qreal kRule = 0.5;

QString safe(const QString& s) { return VoucherLedgerPdf::safe(s); }
// Blank text counts as absent, so a field holding only spaces is treated like one that was not
// sent.
bool has(const std::optional<QString>& v) { return v && !v->trimmed().isEmpty(); }
QString trimmedOf(const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); }

TextStyle ts(qreal size, bool bold = false) {
  TextStyle s = TextStyle::of(size).bolded(bold).colored(kBlack);
  s.lineHeight = 0.9;
  return s;
}

// A part at least `min` points high.
class MinHeight final : public Node {
 public:
  MinHeight(NodePtr child, qreal min) : child_(std::move(child)), min_(min) {}
  qreal heightFor(qreal w, const LayoutContext& c) const override { return std::max(min_, child_->heightFor(w, c)); }
  qreal naturalWidth(const LayoutContext& c) const override { return child_->naturalWidth(c); }
  // The child is drawn at its own height from the top edge; height added to reach the minimum
  // stays empty below it.
  void paint(QPainter& p, const QRectF& r, const LayoutContext& c) const override {
    child_->paint(p, QRectF(r.topLeft(), QSizeF(r.width(), child_->heightFor(r.width(), c))), c);
  }
  void collectText(QStringList& out) const override { child_->collectText(out); }

 private:
  NodePtr child_;
  qreal min_;
};

// Black rules on the chosen sides of a part.
class Framed final : public Node {
 public:
  Framed(NodePtr child, bool top) : child_(std::move(child)), top_(top) {}
  qreal heightFor(qreal w, const LayoutContext& c) const override { return child_->heightFor(w, c); }
  qreal naturalWidth(const LayoutContext& c) const override { return child_->naturalWidth(c); }
  void paint(QPainter& p, const QRectF& r, const LayoutContext& c) const override {
    child_->paint(p, r, c);
    // The rules are drawn after the child, so a filled background cannot cover them, and inside
    // its rectangle, so framing adds nothing to heightFor. The top rule is optional because a part
    // below another framed part already has that part's bottom rule above it.
    p.fillRect(QRectF(r.left(), r.top(), kRule, r.height()), kBlack);
    p.fillRect(QRectF(r.right() - kRule, r.top(), kRule, r.height()), kBlack);
    p.fillRect(QRectF(r.left(), r.bottom() - kRule, r.width(), kRule), kBlack);
    if (top_) p.fillRect(QRectF(r.left(), r.top(), r.width(), kRule), kBlack);
  }
  void collectText(QStringList& out) const override { child_->collectText(out); }

 private:
  NodePtr child_;
  bool top_;
};

// 'r' is right and 'c' is centre; any other character falls back to left.
Qt::Alignment alignOf(char a) { return a == 'r' ? Qt::AlignRight : a == 'c' ? Qt::AlignHCenter : Qt::AlignLeft; }

// One table cell: safe text, 5 in from the sides and 4 from top and bottom, at least 18 high.
TableCell textCell(const QString& s, char align = 'l', bool bold = false, qreal size = 8) {
  const NodePtr t = text(safe(s), ts(size, bold).aligned(alignOf(align)));
  return TableCell{std::make_shared<MinHeight>(box(t, BoxStyle{}.padded(Insets::hv(5, 4))), 18), 1, VAlign::center};
}
TableCell nodeCell(NodePtr n) { return TableCell{std::move(n), 1, VAlign::top}; }

// `rows` switches the rules between rows and `outer` the border around the table. A table that
// sits inside a Framed band can leave the border to the frame.
TableStyle grid(bool rows = true, bool outer = false) {
  TableStyle s;
  s.gridWidth = kRule;
  s.gridColor = kBlack;
  s.outerBorder = outer;
  s.innerHorizontal = rows;
  return s;
}

QList<Width> widthsOf(const QList<double>& fractions) {
  QList<Width> out;
  for (double f : fractions) out << Width::flex(f);
  return out;
}

enum class BandKind { header, body, footer };
// One horizontal slice of the sheet. Header bands go into the page header when the invoice flows
// over pages, the other kinds into the flow. `boxed` asks for a frame; the title is the band that
// goes without one.
struct Band {
  BandKind kind;
  NodePtr content;
  QList<NodePtr> parts;  // what the flow may place apart; none: the content
  bool boxed;
};

// The second half of the pair is the title, printed large and in capitals; the first half is a
// small line under it and is left out when blank.
NodePtr titleBand(const std::pair<QString, QString>& heading) {
  QList<NodePtr> col{text(safe(heading.second).toUpper(), ts(12).aligned(Qt::AlignHCenter))};
  if (!heading.first.trimmed().isEmpty())
    col << space(2) << text(safe(heading.first), ts(7).aligned(Qt::AlignHCenter));
  return padded(column(col), Insets::only(0, 0, 0, 4));
}

NodePtr noticeBand(const QString& s) {
  return box(text(safe(s), ts(8)), BoxStyle{}.filled(kStrip).padded(Insets::hv(7, 6)));
}

NodePtr labelledBand(const QString& label, QList<NodePtr> views) {
  QList<NodePtr> col{text(safe(label), ts(7)), space(2)};
  col << views;
  return box(column(col), BoxStyle{}.padded(Insets::hv(7, 6)));
}

NodePtr proseBand(const QString& label, const QString& s) { return labelledBand(label, {text(safe(s), ts(8))}); }

// Blank entries are dropped before joining, so a missing phone or e-mail leaves no empty line in
// an address block.
QString joinLines(const QList<std::optional<QString>>& texts) {
  QStringList kept;
  for (const auto& t : texts)
    if (has(t)) kept << safe(t->trimmed());
  return kept.join(QLatin1Char('\n'));
}

// ---- identity band ----

struct Fact {
  QString label;
  std::optional<QString> value;
};

// Finds a fact by its label, ignoring case and outer spaces. The id fields are searched before the
// info blocks, and a match with a blank value does not end the search. Among several keys the
// first match in the voucher's order wins, not the first key in the list.
std::optional<QString> factOf(const VoucherDetail& d, QStringList keys) {
  for (QString& k : keys) k = k.trimmed().toLower();
  for (const VoucherIdField& f : d.idFields)
    if (keys.contains(f.label.trimmed().toLower()) && !f.value.trimmed().isEmpty()) return f.value.trimmed();
  for (const VoucherInfoBlock& b : d.infoBlocks)
    for (const VoucherInfoRow& r : b.rows)
      if (keys.contains(r.label.trimmed().toLower()) && !r.value.trimmed().isEmpty()) return r.value.trimmed();
  return std::nullopt;
}

// Empty when the voucher lacks the fact; otherwise the text goes through shortDate, whose result
// may be empty too.
std::optional<QString> dateOf(const VoucherDetail& d, const QString& key) {
  const auto f = factOf(d, {key});
  return f ? TaxInvoicePdf::shortDate(*f) : std::nullopt;
}

// The label is printed even without a value, so the form keeps its full set of cells; the minimum
// of 24 gives an unfilled cell the room of a label and a value line.
NodePtr factCell(const Fact& f) {
  QList<NodePtr> col{text(safe(f.label), ts(7))};
  if (has(f.value)) col << space(1) << text(safe(f.value->trimmed()), ts(8));
  return std::make_shared<MinHeight>(box(column(col), BoxStyle{}.padded(Insets::hv(5, 4))), 24);
}

NodePtr factGroup(const QList<std::pair<Fact, Fact>>& rows) {
  if (rows.isEmpty()) return space(0);
  QList<TableRow> out;
  for (const auto& [l, r] : rows) out << TableRow{{nodeCell(factCell(l)), nodeCell(factCell(r))}, false, std::nullopt, 0, kBlack};
  return table({Width::flex(1), Width::flex(1)}, out, grid());
}

// Tax invoices and purchase records both take the default wording.
QString numberLabel(InvoiceProfile p) {
  switch (p) {
    case InvoiceProfile::creditNote: return QStringLiteral("Credit Note No.");
    case InvoiceProfile::debitNote: return QStringLiteral("Debit Note No.");
    case InvoiceProfile::despatch: return QStringLiteral("Voucher No.");
    default: return QStringLiteral("Invoice No.");
  }
}
QString referenceLabel(InvoiceProfile p) {
  return p == InvoiceProfile::taxInvoice || p == InvoiceProfile::purchaseRecord ? QStringLiteral("Supplier's Ref")
                                                                                : QStringLiteral("Reference");
}

// Returns seven rows whatever the voucher holds, and identityBand divides by that number, so a row
// added here must be counted there too. Printed labels and lookup keys are not always the same:
// the second "Dated" is looked up as "Buyer's Order Date", and "Buyers Order No." as "Buyer's
// Order No.".
QList<std::pair<Fact, Fact>> particulars(const VoucherDetail& d, InvoiceProfile p) {
  const std::optional<QString> number =
      d.voucherNumber.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(d.voucherNumber.trimmed());
  return {
      {{numberLabel(p), number}, {QStringLiteral("Dated"), dateOf(d, QStringLiteral("Date"))}},
      {{QStringLiteral("Delivery Note"), factOf(d, {QStringLiteral("Delivery Note")})},
       {QStringLiteral("Mode/Terms of Payment"),
        factOf(d, {QStringLiteral("Mode/Terms of Payment"), QStringLiteral("Terms of Payment")})}},
      {{referenceLabel(p), factOf(d, {QStringLiteral("Ref"), QStringLiteral("Reference")})},
       {QStringLiteral("Other Reference(s)"), factOf(d, {QStringLiteral("Other Reference")})}},
      {{QStringLiteral("Buyers Order No."), factOf(d, {QStringLiteral("Buyer's Order No.")})},
       {QStringLiteral("Dated"), dateOf(d, QStringLiteral("Buyer's Order Date"))}},
      {{QStringLiteral("Despatch Doc No."), factOf(d, {QStringLiteral("Despatch Doc No.")})},
       {QStringLiteral("Delivery Note Date"), dateOf(d, QStringLiteral("Delivery Note Date"))}},
      {{QStringLiteral("Despatched through"), factOf(d, {QStringLiteral("Despatched through")})},
       {QStringLiteral("Destination"), factOf(d, {QStringLiteral("Destination")})}},
      {{QStringLiteral("e-Way Bill No."), factOf(d, {QStringLiteral("e-Way bill")})},
       {QStringLiteral("Date"), dateOf(d, QStringLiteral("e-Way bill date"))}},
  };
}

// Takes the part after the last "·" or "|", so "Party · Buyer" becomes "Buyer". When nothing
// follows the separator, as in "Party |", the whole role is used instead.
QString blockName(const QString& role) {
  static const QRegularExpression split(QStringLiteral("[·|]"));
  const QString last = role.split(split).last().trimmed();
  return last.isEmpty() ? role.trimmed() : last;
}

// A blank country counts as domestic, which keeps the country line off the block.
bool isForeign(const std::optional<QString>& country) {
  const QString c = trimmedOf(country);
  return !c.isEmpty() && c.toLower() != QLatin1String("india");
}

// A consignee given on its own takes precedence over a party whose role mentions one. No match
// gives no block.
std::optional<VoucherParty> consigneeOf(const VoucherDetail& d) {
  if (d.consignee) return d.consignee;
  for (const VoucherParty& p : d.parties)
    if (p.role.contains(QLatin1String("consignee"), Qt::CaseInsensitive)) return p;
  return std::nullopt;
}

// The first named party that is not a consignee. Skipping consignee roles keeps the party that
// consigneeOf finds by role from being printed a second time as the buyer.
std::optional<VoucherParty> buyerOf(const VoucherDetail& d) {
  for (const VoucherParty& p : d.parties)
    if (!p.role.contains(QLatin1String("consignee"), Qt::CaseInsensitive) && !p.name.trimmed().isEmpty()) return p;
  return std::nullopt;
}

// An absent or blank value yields nothing at all, so joinLines never prints a label on its own.
std::optional<QString> prefixed(const QString& label, const std::optional<QString>& v) {
  if (!has(v)) return std::nullopt;
  return label + v->trimmed();
}

NodePtr partyBlock(const VoucherParty& p) {
  // The state code is only printed behind a state name, as in "State Name : Kerala, Code : 32"; a
  // code without a name is left out.
  std::optional<QString> stateLine;
  if (has(p.state))
    stateLine = QStringLiteral("State Name : ") + p.state->trimmed() +
        (has(p.stateCode) ? QStringLiteral(", Code : ") + p.stateCode->trimmed() : QString());
  const QString lines = joinLines({p.name, p.addressLines, prefixed(QStringLiteral("Pincode : "), p.pincode),
                                   prefixed(QStringLiteral("GSTIN/UIN : "), p.gstin), stateLine,
                                   prefixed(QStringLiteral("Place of supply : "), p.placeOfSupply),
                                   isForeign(p.country) ? prefixed(QStringLiteral("Country : "), p.country) : std::nullopt,
                                   prefixed(QStringLiteral("Contact Name : "), p.contactName),
                                   prefixed(QStringLiteral("E-Mail : "), p.email),
                                   prefixed(QStringLiteral("Mobile no. : "), p.mobile)});
  return box(column({text(safe(blockName(p.role)), ts(7)), text(lines, ts(8))}), BoxStyle{}.padded(Insets::hv(5, 4)));
}

NodePtr sellerBlock(const VlCompanyIdentity& id, const std::optional<QString>& logo) {
  // The pin code is read out of the address text, as the identity is not asked for a separate one;
  // without a match its line is dropped.
  const auto pin = TaxInvoicePdf::pinOf(id.addressLine);
  const NodePtr lines = text(joinLines({id.companyName, id.addressLine, prefixed(QStringLiteral("Phone no. : "), id.phone),
                                        pin ? std::optional<QString>(QStringLiteral("Pin code : ") + *pin) : std::nullopt,
                                        prefixed(QStringLiteral("GSTIN : "), id.gstin),
                                        prefixed(QStringLiteral("E-Mail : "), id.email)}),
                             ts(8));
  NodePtr content = lines;
  // The logo is base64 text. If the decoded bytes are not an image, the block keeps its text lines
  // and the drop is logged, so a bad logo does not stop the invoice.
  if (logo && !logo->trimmed().isEmpty()) {
    QImage img;
    if (img.loadFromData(QByteArray::fromBase64(logo->trimmed().toLatin1())))
      content = row({{image(img, QSizeF(46, 46)), Width::fixed(46)}, {lines, Width::flex()}}, 8);
    else
      vlog::print(QStringLiteral("TaxInvoicePdf: image dropped (the logo is not an image)"));
  }
  return box(content, BoxStyle{}.padded(Insets::hv(5, 4)));
}

// Two columns: the seller, consignee and buyer on the left, the voucher's facts on the right. Each
// left block shares a table row with one right block, so both lists must come out equally long.
NodePtr identityBand(const TaxInvoicePdf::Sheet& s) {
  QList<NodePtr> left{sellerBlock(s.identity, s.settings.logo)};
  if (const auto c = consigneeOf(s.detail)) left << partyBlock(*c);
  if (const auto b = buyerOf(s.detail)) left << partyBlock(*b);
  const auto rows = particulars(s.detail, s.profile);
  const Fact terms{QStringLiteral("Terms of Delivery"), factOf(s.detail, {QStringLiteral("Terms of Delivery")})};
  QList<NodePtr> right;
  // With the seller alone there is a single row, so the seven fact rows and the delivery terms go
  // into one group beside it. The empty Fact fills the cell next to the terms.
  if (left.size() == 1) {
    QList<std::pair<Fact, Fact>> all = rows;
    all << std::pair<Fact, Fact>{terms, Fact{}};
    right << factGroup(all);
  } else {
    // The seven fact rows are shared among all left blocks but the last, which gets the delivery
    // terms. With seller and buyer, per is 7 and the seller faces all of them. With a consignee as
    // well, per is ceil(7 / 2) = 4, so the groups hold rows 1 to 4 and 5 to 7.
    const int per = int(std::ceil(7.0 / double(left.size() - 1)));
    for (int g = 0; g < left.size() - 1; ++g) right << factGroup(rows.mid(g * per, per));
    right << factCell(terms);
  }
  QList<TableRow> out;
  for (int i = 0; i < left.size(); ++i)
    out << TableRow{{nodeCell(left[i]), nodeCell(right.value(i, space(0)))}, false, std::nullopt, 0, kBlack};
  return table({Width::flex(1), Width::flex(1)}, out, grid());
}

// ---- goods and foot ----

enum class Col { sr, description, hsn, gstPct, quantity, rate, per, disc, amount };
struct ColumnDef {
  Col col;
  const char* header;
  double weight;
};
// Print order, header and relative width of the goods columns. The weights need no fixed sum
// because fractionsOf divides by the total of the columns kept. The header texts also serve as
// keys in goodsFractions, so each must stay unique.
const ColumnDef kCols[] = {{Col::sr, "Sr No.", 4},        {Col::description, "Description of Goods/Services", 20},
                         {Col::hsn, "HSN/SAC", 9},      {Col::gstPct, "GST %", 7},
                         {Col::quantity, "Quantity", 6}, {Col::rate, "Rate", 9},
                         {Col::per, "per", 7},          {Col::disc, "Disc. %", 6},
                         {Col::amount, "Amount", 11}};

// Quantity, rate and per are dropped when no item has a value for them, and GST % follows the
// setting; the other columns are printed even if blank. Tables that must line up have to call this
// with the same voucher and the same flag.
QList<ColumnDef> columnsOf(const VoucherDetail& d, bool gstPercent) {
  auto any = [&](auto f) { return std::any_of(d.items.begin(), d.items.end(), f); };
  QList<ColumnDef> out;
  for (const ColumnDef& c : kCols) {
    if (c.col == Col::gstPct && !gstPercent) continue;
    if (c.col == Col::quantity && !any([](const VoucherItem& i) { return has(i.qty); })) continue;
    if (c.col == Col::rate && !any([](const VoucherItem& i) { return has(i.rate); })) continue;
    if (c.col == Col::per && !any([](const VoucherItem& i) { return !TaxInvoicePdf::unitOf(i).isEmpty(); })) continue;
    out << c;
  }
  return out;
}

// Rescales the weights of the kept columns to a sum of 1. All nine weigh 79, so the description
// gets 20 / 79, about 0.253; without GST % it gets 20 / 72, about 0.278.
QList<double> fractionsOf(const QList<ColumnDef>& cols) {
  double sum = 0;
  for (const ColumnDef& c : cols) sum += c.weight;
  QList<double> out;
  for (const ColumnDef& c : cols) out << (sum > 0 ? c.weight / sum : 1.0 / double(cols.size()));
  return out;
}

// Maps an HSN code to its tax rate for the GST % column. Nothing is returned unless the HSN rows
// are reconciled, which leaves that column's cells blank.
QHash<QString, double> slabByHsn(const InvoiceGst& gst) {
  QHash<QString, double> out;
  if (!gst.hsnReconciled) return out;
  QSet<QString> mixed;
  for (const HsnTaxRow& r : gst.hsnRows) {
    if (r.hsn.isEmpty()) continue;
    auto it = out.find(r.hsn);
    if (it == out.end()) out.insert(r.hsn, r.rate);
    else if (*it != r.rate) mixed.insert(r.hsn);
  }
  // Codes with more than one rate are removed only after the loop. With rates 5, 12 and 5 for one
  // code, removing it at the second row would let the third insert 5 again and show a rate that
  // does not hold for every line.
  for (const QString& m : mixed) out.remove(m);
  return out;
}

TableCell itemCell(const VoucherItem& it, int position, Col col, const QHash<QString, double>& slabs) {
  switch (col) {
    case Col::sr: return textCell(QString::number(position));
    // The name may be followed by two smaller lines, so this cell is aligned to the top and built
    // by hand instead of through textCell.
    case Col::description: {
      QList<NodePtr> lines{text(safe(it.name), ts(8))};
      if (has(it.hsnDescription)) lines << text(safe(it.hsnDescription->trimmed()), ts(7));
      if (has(it.detail)) lines << text(safe(it.detail->trimmed()), ts(7));
      return TableCell{box(column(lines), BoxStyle{}.padded(Insets::hv(5, 4))), 1, VAlign::top};
    }
    case Col::hsn: return textCell(trimmedOf(it.hsnCode), 'c');
    case Col::gstPct: {
      // A code without one definite rate gets an empty cell, not a zero, which would read as a nil
      // rate.
      const auto s = slabs.find(trimmedOf(it.hsnCode));
      return textCell(s == slabs.end() ? QString() : TaxInvoicePdf::pct(*s), 'r');
    }
    case Col::quantity: return textCell(trimmedOf(it.qty), 'r');
    case Col::rate: return textCell(TaxInvoicePdf::rateOf(it), 'r');
    case Col::per: return textCell(TaxInvoicePdf::unitOf(it));
    case Col::disc: return textCell(trimmedOf(it.discount), 'r');
    case Col::amount: return textCell(it.amount, 'r');
  }
  return textCell(QString());
}

// Header row and one row per item, numbered from 1 in the voucher's order. A voucher without items
// still gets the header row.
std::shared_ptr<const Table> goodsTable(const TaxInvoicePdf::Sheet& s) {
  const QList<ColumnDef> cols = columnsOf(s.detail, s.settings.includeGstPercentColumn);
  const QHash<QString, double> slabs = slabByHsn(s.gst);
  QList<TableRow> rows;
  TableRow head;
  head.header = true;
  for (const ColumnDef& c : cols) head.cells << textCell(QString::fromUtf8(c.header), 'c', false, 7);
  rows << head;
  int n = 0;
  for (const VoucherItem& it : s.detail.items) {
    TableRow r;
    ++n;
    for (const ColumnDef& c : cols) r.cells << itemCell(it, n, c.col, slabs);
    rows << r;
  }
  return table(widthsOf(fractionsOf(cols)), rows, grid(true, true));
}

// One blank row, 40 high, with vertical rules only. Placed between the goods and the foot on a
// single-page sheet, it carries the column lines on through the empty space.
NodePtr columnRules(const TaxInvoicePdf::Sheet& s) {
  const QList<ColumnDef> cols = columnsOf(s.detail, s.settings.includeGstPercentColumn);
  TableRow r;
  for (int i = 0; i < cols.size(); ++i) r.cells << nodeCell(space(40));
  QList<Width> widths;
  // Shares are whole numbers out of 10000; a description column at 20 / 79 becomes 2532.
  for (double f : fractionsOf(cols)) widths << Width::flex(std::round(f * 10000));
  return table(widths, {r}, grid(false, false));
}

// Sets the foot rows in the goods columns, label under the description and amount under the
// amount, with every other cell blank. Returns nothing when footRows is empty, so the caller adds
// no table.
std::optional<std::shared_ptr<const Table>> footTable(const TaxInvoicePdf::Sheet& s) {
  const QList<std::pair<QString, QString>> foot = TaxInvoicePdf::footRows(s.detail, s.gst);
  if (foot.isEmpty()) return std::nullopt;
  const QList<ColumnDef> cols = columnsOf(s.detail, s.settings.includeGstPercentColumn);
  QList<TableRow> rows;
  for (const auto& [label, amount] : foot) {
    TableRow r;
    for (const ColumnDef& c : cols) {
      if (c.col == Col::description) r.cells << textCell(label, 'r');
      else if (c.col == Col::amount) r.cells << textCell(amount, 'r');
      else r.cells << textCell(QString());
    }
    // These labels are matched word for word with the ones footRows writes; rewording one there
    // without changing it here would lose the rule above that row.
    if (label == QLatin1String("Total") || label == QLatin1String("Net of lines") || label == QLatin1String("Total of lines"))
      r.topRule = 1, r.topRuleColor = kBlack;
    rows << r;
  }
  return table(widthsOf(fractionsOf(cols)), rows, grid(false, true));
}

// ---- annexure ----

NodePtr annexureHead(const QList<double>& fractions, const QList<std::pair<QString, QStringList>>& groups) {
  // Draws the two-level heading that a plain table row cannot express. `at` walks through the
  // column fractions of the table below, and each group takes as many as it has sub-headings, or
  // one if it has none. The groups must therefore use up the fractions exactly, in the same order.
  QList<RowItem> items;
  int at = 0;
  for (int g = 0; g < groups.size(); ++g) {
    const auto& [label, subs] = groups[g];
    const int span = subs.size() >= 2 ? int(subs.size()) : 1;
    // A group is as wide as the columns beneath it: State Tax with Rate and Amount at 0.1 each has
    // a share of 0.2, which becomes a flex width of 2000.
    double share = 0;
    for (int k = 0; k < span; ++k) share += fractions.value(at + k);
    at += span;
    NodePtr cell;
    if (span >= 2) {
      QList<RowItem> subItems;
      for (int k = 0; k < subs.size(); ++k) {
        if (k > 0) subItems << RowItem{rule(15, kBlack, kRule), Width::fixed(kRule)};
        subItems << RowItem{box(text(subs[k], ts(7).aligned(Qt::AlignHCenter)), BoxStyle{}.padded(Insets::hv(2, 3))), Width::flex()};
      }
      // The label's minimum of 14.5 plus the 0.5 rule fills the upper 15 of the 30 high heading
      // and leaves the lower 15 for the sub-headings, the height of the rule between them.
      cell = column({std::make_shared<MinHeight>(box(text(label, ts(7).aligned(Qt::AlignHCenter)), BoxStyle{}.padded(Insets::hv(2, 3))), 15 - kRule),
                     rule(kRule, kBlack), row(subItems)});
    } else {
      cell = box(text(label, ts(7).aligned(Qt::AlignHCenter)), BoxStyle{}.padded(Insets::hv(2, 9)));
    }
    if (g > 0) items << RowItem{rule(30, kBlack, kRule), Width::fixed(kRule)};
    items << RowItem{std::make_shared<MinHeight>(cell, 30), Width::flex(std::round(share * 10000))};
  }
  return std::make_shared<MinHeight>(row(items), 30);
}

// Tax by HSN code, with one line per HSN row and a total. An inter-state supply shows integrated
// tax alone; any other basis shows the state or union territory part beside the central part.
NodePtr hsnTable(const InvoiceGst& gst) {
  const bool inter = gst.basis == GstBasis::interState;
  // A single booked union territory leg is enough to change the heading; the amounts still come
  // from the `state` figures.
  const bool ut = std::any_of(gst.bookedLegs.begin(), gst.bookedLegs.end(),
                              [](const BookedTaxLeg& l) { return l.head == GstHead::unionTerritory; });
  const QStringList rateAmount{QStringLiteral("Rate"), QStringLiteral("Amount")};
  QList<double> fr;
  QList<std::pair<QString, QStringList>> groups{{QStringLiteral("HSN/SAC"), {}}, {QStringLiteral("Taxable Value"), {}}};
  if (inter) {
    // Five fractions here and seven in the other branch, matching the cells each row adds below. A
    // change to the columns has to be made in the fractions, the groups, the item rows and the
    // total row together.
    fr = {0.25, 0.15, 0.15, 0.15, 0.3};
    groups << std::pair{QStringLiteral("Integrated Tax"), rateAmount};
  } else {
    fr = {0.25, 0.15, 0.1, 0.1, 0.1, 0.1, 0.2};
    groups << std::pair{ut ? QStringLiteral("UT Tax") : QStringLiteral("State Tax"), rateAmount}
           << std::pair{QStringLiteral("Central Tax"), rateAmount};
  }
  groups << std::pair{QStringLiteral("Total Tax Amount"), QStringList{}};
  QList<TableRow> rows;
  double taxable = 0, central = 0, state = 0, integrated = 0, total = 0;
  for (const HsnTaxRow& r : gst.hsnRows) {
    // Cess is counted in the row's total tax although it has no column of its own.
    const double tax = r.central + r.state + r.integrated + r.cess;
    taxable += r.taxable, central += r.central, state += r.state, integrated += r.integrated, total += tax;
    TableRow row;
    row.cells << textCell(r.hsn) << textCell(TaxInvoicePdf::money(r.taxable), 'r');
    // The row holds the full rate, so the two-part layout prints half for each part: at 18 both
    // the state and the central rate read 9.
    if (inter)
      row.cells << textCell(TaxInvoicePdf::pct(r.rate), 'r') << textCell(TaxInvoicePdf::money(r.integrated), 'r');
    else
      row.cells << textCell(TaxInvoicePdf::pct(r.rate / 2), 'r') << textCell(TaxInvoicePdf::money(r.state), 'r')
                << textCell(TaxInvoicePdf::pct(r.rate / 2), 'r') << textCell(TaxInvoicePdf::money(r.central), 'r');
    row.cells << textCell(TaxInvoicePdf::money(tax), 'r');
    rows << row;
  }
  TableRow sum;
  sum.topRule = 1;
  sum.topRuleColor = kBlack;
  sum.cells << textCell(QStringLiteral("Total")) << textCell(TaxInvoicePdf::money(taxable), 'r');
  if (inter) sum.cells << textCell(QString()) << textCell(TaxInvoicePdf::money(integrated), 'r');
  else
    sum.cells << textCell(QString()) << textCell(TaxInvoicePdf::money(state), 'r') << textCell(QString())
              << textCell(TaxInvoicePdf::money(central), 'r');
  sum.cells << textCell(TaxInvoicePdf::money(total), 'r');
  rows << sum;
  return column({annexureHead(fr, groups), rule(kRule, kBlack), table(widthsOf(fr), rows, grid())});
}

// Lists the tax ledgers as they were booked, for vouchers whose HSN rows are not reconciled. The
// rate column appears as soon as one leg has a rate; legs without one then get a blank cell, and
// the total row needs its blank cell too.
std::shared_ptr<const Table> bookedTable(const InvoiceGst& gst) {
  const bool withRate = std::any_of(gst.bookedLegs.begin(), gst.bookedLegs.end(), [](const BookedTaxLeg& l) { return l.rate.has_value(); });
  QList<TableRow> rows;
  TableRow head;
  head.header = true;
  head.cells << textCell(QStringLiteral("Tax"), 'l', false, 7);
  if (withRate) head.cells << textCell(QStringLiteral("Rate"), 'r', false, 7);
  head.cells << textCell(QStringLiteral("Amount (Rs)"), 'r', false, 7);
  rows << head;
  double sum = 0;
  for (const BookedTaxLeg& l : gst.bookedLegs) {
    TableRow r;
    r.cells << textCell(l.ledgerName);
    if (withRate) r.cells << textCell(l.rate ? TaxInvoicePdf::pct(*l.rate) : QString(), 'r');
    r.cells << textCell(TaxInvoicePdf::money(l.amount), 'r');
    sum += l.amount;
    rows << r;
  }
  TableRow total;
  total.topRule = 1;
  total.topRuleColor = kBlack;
  total.cells << textCell(QStringLiteral("Total"));
  if (withRate) total.cells << textCell(QString());
  total.cells << textCell(TaxInvoicePdf::money(sum), 'r');
  rows << total;
  const QList<double> fr = withRate ? QList<double>{0.56, 0.14, 0.3} : QList<double>{0.7, 0.3};
  return table(widthsOf(fr), rows, grid(true, true));
}

// Words are made from the party total when there is one, so that they agree with the printed
// Total; otherwise the voucher's own wording is used. An empty result makes bandsOf leave the band
// out.
QString wordsFor(const InvoiceGst& gst, const VoucherDetail& d) {
  if (gst.partyTotal > 0.005) {
    try {
      return InvoiceAmountWords::sentence(gst.partyTotal).value_or(QString()).trimmed();
    } catch (...) {
      // A failure to spell the amount costs only the words band, not the whole invoice.
      return QString();
    }
  }
  return trimmedOf(d.amountInWords);
}

// ---- closing ----

NodePtr signatory(const QString& name) {
  QList<NodePtr> col;
  if (!name.trimmed().isEmpty()) col << text(safe(QStringLiteral("for ") + name.trimmed()), ts(8).aligned(Qt::AlignHCenter));
  // The gap of 26 is the room for a signature above the caption.
  col << space(26) << text(QStringLiteral("Authorised Signatory"), ts(7).aligned(Qt::AlignHCenter));
  return box(column(col), BoxStyle{}.padded(Insets::hv(5, 4)));
}

// The closing bands. The tax numbers appear when known, while the declaration and the signature
// block need `issuer`, since a paper issued by the other party is not ours to sign. The last line
// is printed in all cases.
QList<Band> footerBands(const VlCompanyIdentity& id, const QString& declaration, bool issuer, bool invoiceWording) {
  QList<Band> out;
  const QString panLine = id.pan.trimmed().isEmpty() ? QString() : QStringLiteral("Company's PAN : ") + id.pan.trimmed();
  const QString gstLine =
      id.gstin.trimmed().isEmpty() ? QString() : QStringLiteral("Company's GST No. : ") + id.gstin.trimmed();
  const bool declare = issuer && !declaration.trimmed().isEmpty();
  if (!panLine.isEmpty() || !gstLine.isEmpty() || issuer) {
    QList<TableRow> rows;
    if (!panLine.isEmpty() || !gstLine.isEmpty())
      rows << TableRow{{textCell(panLine), textCell(gstLine)}, false, std::nullopt, 0, kBlack};
    // The row keeps two cells whichever side has something to show, so the 58 to 42 split stays
    // the same; empty nodes fill the unused side.
    NodePtr left = declare ? box(column({text(QStringLiteral("Declaration"), ts(7)), text(safe(declaration.trimmed()), ts(8))}),
                                 BoxStyle{}.padded(Insets::hv(5, 4)))
                           : space(0);
    NodePtr right = issuer ? signatory(id.companyName) : space(16);
    rows << TableRow{{nodeCell(left), nodeCell(right)}, false, std::nullopt, 0, kBlack};
    out << Band{BandKind::footer, table({Width::flex(58), Width::flex(42)}, rows, grid()), {}, true};
  }
  out << Band{BandKind::footer,
              box(text(invoiceWording ? QStringLiteral("This is a Computer Generated Invoice")
                                      : QStringLiteral("This is a Computer Generated Document"),
                       ts(7).aligned(Qt::AlignHCenter)),
                  BoxStyle{}.padded(Insets::hv(5, 4))),
              {},
              true};
  return out;
}

// Present only when the voucher carries a reason; the text then states that the paper is not an
// invoice.
std::optional<QString> struckOffOf(const VoucherDetail& d) {
  if (!d.reason) return std::nullopt;
  return d.reason->title.toUpper() + QStringLiteral(". ") + d.reason->body + QStringLiteral(" This paper is not an invoice.");
}

// Decides what is on the sheet and in which order. The list is built once for the flow and, if
// that fits one page, again with `singlePage` set, which adds the blank ruled columns.
QList<Band> bandsOf(const TaxInvoicePdf::Sheet& s, bool singlePage) {
  QList<Band> out{{BandKind::header, titleBand(TaxInvoicePdf::heading(s.detail, s.profile, s.settings)), {}, false}};
  // Danger chips and the reason text are header bands, so in the flow layout the warning stands on
  // every page and not just the first.
  for (const VoucherChip& c : s.detail.chips)
    if (c.tone == VoucherTone::danger) out << Band{BandKind::header, noticeBand(c.label), {}, true};
  if (const auto so = struckOffOf(s.detail)) out << Band{BandKind::header, noticeBand(*so), {}, true};
  out << Band{BandKind::header, identityBand(s), {}, true};
  const auto goods = goodsTable(s);
  const auto foot = footTable(s);
  QList<NodePtr> stack{goods};
  if (singlePage) stack << columnRules(s);
  if (foot) stack << *foot;
  // The flow gets the goods and the foot as separate pieces, without the blank ruled columns,
  // while `stack` is the joined version for the fixed sheet.
  QList<NodePtr> parts{goods};
  if (foot) parts << *foot;
  out << Band{BandKind::body, column(stack), parts, true};
  if (const QString words = wordsFor(s.gst, s.detail); !words.isEmpty())
    out << Band{BandKind::body, proseBand(QStringLiteral("Amount Chargeable (in words)"), words), {}, true};
  // A despatch paper shows no tax breakdown, nor does a voucher without tax. The HSN table is used
  // only if its rows are reconciled; otherwise the booked legs are listed instead.
  if (s.profile != InvoiceProfile::despatch && s.gst.hasTax()) {
    if (s.gst.hsnReconciled) out << Band{BandKind::body, hsnTable(s.gst), {}, true};
    else out << Band{BandKind::body, bookedTable(s.gst), {}, true};
    const auto tax = InvoiceAmountWords::taxSentence(s.gst.totalTax);
    // A tax total within 0.005 of zero gets no words, as it would print as zero.
    if (tax && std::fabs(s.gst.totalTax) > 0.005)
      out << Band{BandKind::body, proseBand(QStringLiteral("Tax Amount (in words)"), *tax), {}, true};
  }
  const bool wording = s.profile == InvoiceProfile::taxInvoice || s.profile == InvoiceProfile::creditNote ||
      s.profile == InvoiceProfile::debitNote;
  out << footerBands(s.identity, s.settings.declaration, TaxInvoicePdf::weIssue(s.detail, s.profile), wording);
  return out;
}

// The bands one above the other; boxed ones framed, sharing one rule between them.
QList<NodePtr> sheetOf(const QList<Band>& bands) {
  QList<NodePtr> out;
  // Only the first framed band draws its top rule; the next ones rest on the bottom rule of the
  // band above. An unframed band in between does not reset this.
  bool firstBoxed = true;
  for (const Band& b : bands) {
    if (!b.boxed) {
      out << b.content;
      continue;
    }
    out << std::make_shared<Framed>(b.content, firstBoxed);
    firstBoxed = false;
  }
  return out;
}

QList<NodePtr> sheetParts(const QList<Band>& bands) {
  QList<NodePtr> out;
  for (const Band& b : bands) {
    // A band that lists parts hands those to the flow and its content is ignored, which is how the
    // goods table becomes a block of its own.
    const QList<NodePtr> pieces = b.parts.isEmpty() ? QList<NodePtr>{b.content} : b.parts;
    for (const NodePtr& p : pieces) {
      // tables keep their own outer rules so the flow can break them between rows
      if (!b.boxed || std::dynamic_pointer_cast<const Table>(p)) out << p;
      else out << std::make_shared<Framed>(p, false);
    }
  }
  return out;
}

PageTheme invoiceTheme() { return DemoExportMarker::pageTheme(QMarginsF(36, 24, 36, 22)); }

PageTheme flowTheme(const QList<Band>& bands) {
  PageTheme theme = invoiceTheme();
  QList<Band> headers;
  for (const Band& b : bands)
    if (b.kind == BandKind::header) headers << b;
  // The header is prepared once and captured by value, because the callbacks run later, during
  // layout. The sample banner is added for page 1 only; later pages repeat the title, the notices
  // and the identity band.
  const QList<NodePtr> head = sheetOf(headers);
  const QList<NodePtr> firstHead = DemoExportMarker::withBanner(head);
  theme.header = [head, firstHead](int page, int) { return column(page == 1 ? firstHead : head); };
  const NodePtr sampleLine = DemoExportMarker::footerLine();
  theme.footer = [sampleLine](int page, int pages) {
    // The page number is printed from two pages up; a one-page document gets an empty text in its
    // place.
    const NodePtr number = text(pages >= 2 ? QStringLiteral("Page %1 of %2").arg(page).arg(pages) : QString(),
                                ts(7).aligned(Qt::AlignRight));
    return padded(row({{sampleLine ? sampleLine : space(0), Width::flex()}, {number, Width::content()}}, 8, VAlign::center),
                  Insets::only(0, 4, 0, 0));
  };
  return theme;
}

// Header bands are left out here because flowTheme already draws them at the top of each page.
QList<NodePtr> flowBlocks(const QList<Band>& bands) {
  QList<Band> flow;
  for (const Band& b : bands)
    if (b.kind != BandKind::header) flow << b;
  return sheetParts(flow);
}

// A missing member, or an `obj` that is not an object, gives a shared null value, so lookups can
// be followed by a type test without an exception. The result points into `obj`, which must
// outlive it.
const Json& memberOf(const Json& obj, const char* key) {
  static const Json kNull;
  if (!obj.is_object()) return kNull;
  auto it = obj.find(key);
  return it == obj.end() ? kNull : *it;
}

// Keeps the object entries and drops the rest; anything but an array becomes an empty one.
// unreadLines counts the dropped ledger and inventory entries, so the loss is still reported to
// the GST derivation.
Json rowsOf(const Json& v) {
  Json out = Json::array();
  if (!v.is_array()) return out;
  for (const Json& e : v)
    if (e.is_object()) out.push_back(e);
  return out;
}

// Keeps the members whose values are objects. With `flatten`, line breaks are removed from the
// keys and the ends trimmed, so "Steel\r\n Rod " becomes "Steel Rod". If two keys end up the same,
// the later one replaces the earlier.
Json nestedOf(const Json& v, bool flatten) {
  Json out = Json::object();
  if (!v.is_object()) return out;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!it.value().is_object()) continue;
    QString key = QString::fromStdString(it.key());
    if (flatten) key = key.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed();
    out[json::toStd(key)] = it.value();
  }
  return out;
}

}  // namespace

TaxInvoicePdf::TaxInvoicePdf(VoucherLedgerPdf& ledgerPdf, CallRoutePtr route)
    : ledgerPdf_(ledgerPdf), route_(orCloud(std::move(route))) {}

int TaxInvoicePdf::unreadLines(const Json& reply) {
  int n = 0;
  for (const char* key : {"ledgerEntries", "inventoryEntries"}) {
    const Json& list = memberOf(reply, key);
    if (!list.is_array()) continue;
    for (const Json& e : list) {
      if (!e.is_object()) {
        ++n;
        continue;
      }
      const Json& a = memberOf(e, "amount");
      if (a.is_number()) {
        if (!std::isfinite(a.get<double>())) ++n;
      } else if (a.is_string()) {
        const QString t = json::toQString(a.get<std::string>()).trimmed();
        bool ok = false;
        t.toDouble(&ok);
        if (!t.isEmpty() && !ok) ++n;
      }
    }
  }
  return n;
}

QStringList TaxInvoicePdf::goodsColumns(const VoucherDetail& d, bool gstPercent) {
  QStringList out;
  for (const ColumnDef& c : columnsOf(d, gstPercent)) out << QString::fromUtf8(c.header);
  return out;
}

// Finds the columns again by their header text and ignores unknown headers, so the result can be
// shorter than the input. "Sr No." with "Amount" gives 4 / 15 and 11 / 15.
QList<double> TaxInvoicePdf::goodsFractions(const QStringList& headers) {
  QList<ColumnDef> cols;
  for (const QString& h : headers)
    for (const ColumnDef& c : kCols)
      if (h == QString::fromUtf8(c.header)) cols << c;
  return fractionsOf(cols);
}

// The rows under the goods: the sum of the lines, charges, booked taxes, a balancing row and the
// total. The order matters to the reader, as each row leads on to the total at the end.
QList<std::pair<QString, QString>> TaxInvoicePdf::footRows(const VoucherDetail& d, const InvoiceGst& gst) {
  QList<std::pair<QString, QString>> legs;
  for (const InvoiceChargeLeg& c : gst.charges) legs << std::pair{c.ledgerName, money(c.amount)};
  for (const BookedTaxLeg& l : gst.bookedLegs) legs << std::pair{l.ledgerName, money(l.amount)};
  const VoucherSummaryCell* headline = nullptr;
  // The loop runs on, so the last highlighted cell is the headline. The pointer leads into
  // `d.summary` and is used only within this call.
  for (const VoucherSummaryCell& c : d.summary)
    if (c.highlight) headline = &c;
  QList<std::pair<QString, QString>> out;
  // The sum of the lines is left out when a headline is there and no charge or tax comes between,
  // since the total would follow directly.
  if (has(d.itemsTotal) && (!legs.isEmpty() || !headline))
    out << std::pair{d.itemsSigned ? QStringLiteral("Net of lines") : QStringLiteral("Total of lines"), d.itemsTotal->trimmed()};
  out << legs;
  if (gst.partyTotal > 0.005) {
    double charges = 0;
    for (const InvoiceChargeLeg& c : gst.charges) charges += c.amount;
    // What the party total holds beyond goods, charges and tax gets a row of its own, so the
    // printed rows add up. With 1000 of goods, 50 of charges, 189 of tax and a party total of
    // 1239.40, the row shows 0.40. Differences up to 0.005 are taken as rounding noise.
    const double diff = gst.partyTotal - (gst.taxableValue + charges + gst.totalTax);
    if (std::fabs(diff) > 0.005) out << std::pair{QStringLiteral("Other ledgers & round-off"), money(diff)};
  }
  // Without a party total the headline's text is printed as it stands; with neither there is no
  // Total row.
  if (gst.partyTotal > 0.005) out << std::pair{QStringLiteral("Total"), money(gst.partyTotal)};
  else if (headline) out << std::pair{QStringLiteral("Total"), headline->value};
  return out;
}

// Names the left-hand blocks in the order identityBand stacks them. The first entry is empty
// because the seller's block has no role label.
QStringList TaxInvoicePdf::leftBlocks(const VoucherDetail& d) {
  QStringList out{QString()};
  if (const auto c = consigneeOf(d)) out << blockName(c->role);
  if (const auto b = buyerOf(d)) out << blockName(b->role);
  return out;
}

// Tries the flow first, because only a sheet that fits one page can take the fixed layout. The
// settings are the defaults of InvoiceTemplateSettings, and the PDF title is the same for both
// layouts.
QByteArray TaxInvoicePdf::build(const VoucherDetail& detail, const InvoiceGst& gst, InvoiceProfile profile,
                                const VlCompanyIdentity& identity) const {
  const Sheet sheet{detail, profile, identity, gst, InvoiceTemplateSettings{}};
  const QList<Band> flow = bandsOf(sheet, false);
  const PageTheme theme = flowTheme(flow);
  const QList<NodePtr> blocks = flowBlocks(flow);
  if (pageCount(theme, blocks) > 1) return render(theme, blocks, DocumentInfo{safe(heading(detail, profile).second)});
  // One page: a single fixed sheet with ruled blank columns under the goods, unless that no longer fits.
  const QList<NodePtr> single = DemoExportMarker::withBanner(sheetOf(bandsOf(sheet, true)));
  const PageTheme page = invoiceTheme();
  // The ruled blank columns add height, and this layout has its header bands in the body, so it is
  // measured by itself. If it spills over, the flow layout already prepared is used.
  if (pageCount(page, single) > 1) return render(theme, blocks, DocumentInfo{safe(heading(detail, profile).second)});
  return render(page, single, DocumentInfo{safe(heading(detail, profile).second)});
}

// The strings are taken by value because the coroutine still needs them after it has been
// suspended. An empty result covers an unreadable voucher, a kind without an invoice profile and
// any exception; only the exception is logged.
QCoro::Task<std::optional<VlPdfDoc>> TaxInvoicePdf::document(QString companyGuid, QString companyName,
                                                             QString voucherGuid) {
  try {
    Json args = Json::object();
    args["companyGuid"] = json::toStd(companyGuid);
    args["voucherGuid"] = json::toStd(voucherGuid);
    const Json reply = co_await route_->call(QStringLiteral("getVoucherDetail"), std::move(args));
    const std::optional<VoucherDetail> detail =
        VoucherDetailService::fromPayload(reply, UniversalVoucherRequest{companyGuid, companyName, voucherGuid});
    if (!detail) co_return std::nullopt;
    const std::optional<InvoiceProfile> profile = profileFor(detail->kind);
    if (!profile) co_return std::nullopt;
    // The tax figures are derived from the raw reply, not from `detail`. Stock rate keys have
    // their line breaks removed, while ledger master keys are passed on unchanged.
    const InvoiceGst gst = invoice_gst_summary::deriveInvoiceGst(
        rowsOf(memberOf(reply, "inventoryEntries")), rowsOf(memberOf(reply, "ledgerEntries")),
        nestedOf(memberOf(reply, "ledgerMasters"), false), nestedOf(memberOf(reply, "stockRates"), true),
        unreadLines(reply));
    VlCompanyIdentity identity = co_await ledgerPdf_.companyIdentity(companyGuid);
    // The caller's company name fills in only when the identity came back without one, so the
    // seller block and the signature line do not lose their name.
    if (identity.companyName.trimmed().isEmpty() && !companyName.trimmed().isEmpty())
      identity.companyName = companyName.trimmed();
    VlPdfDoc doc;
    doc.bytes = build(*detail, gst, *profile, identity);
    // The heading and number are joined before fileSafe, so both pass through it; the prefix and
    // the extension are added afterwards, unchanged.
    doc.fileName = DemoExportMarker::filePrefix() +
        fileSafe(heading(*detail, *profile).second + QLatin1Char('_') + detail->voucherNumber) + QStringLiteral(".pdf");
    co_return doc;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("TaxInvoicePdf.document failed: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    vlog::print(QStringLiteral("TaxInvoicePdf.document failed: unknown error"));
  }
  co_return std::nullopt;
}
