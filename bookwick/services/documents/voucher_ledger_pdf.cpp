#include "services/documents/voucher_ledger_pdf.h"

#include "core/clock.h"
#include "database/sqlite/sqlite_db.h"
#include "database/sqlite/sqlite_worker.h"
#include "services/api/typed_apis.h"
#include "services/documents/demo_export_marker.h"
#include "sql_lab/sql_lab_db.h"

#include <QRegularExpression>
#include <functional>
#include <nlohmann/json.hpp>

using namespace pdf_kit;

namespace {

const QColor kInk(20, 20, 20);
const QColor kGrey(110, 110, 110);
const QColor kLightGrey(210, 210, 210);
const QColor kLightFill(243, 244, 246);
const QColor kDark(30, 30, 30);
const QColor kTotalMarker(236, 254, 255);  // a row in this colour gets a dark top rule, not a fill

QString trimmed(const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); }

TextStyle t(qreal size, bool bold = false, QColor color = kInk, qreal spacing = 0) {
  return TextStyle::of(size).bolded(bold).colored(color).spaced(spacing);
}

NodePtr sectionLabel(const QString& label) {
  return padded(text(label.toUpper(), t(7, true, kGrey, 1)), Insets::only(0, 10, 0, 4));
}

BoxStyle lightBox() { return BoxStyle{}.bordered(0.7, kLightGrey).rounded(4).padded(Insets::all(8)); }

NodePtr boxed(NodePtr child) { return box(std::move(child), lightBox()); }

NodePtr kv(const QString& label, const QString& value) {
  return column({text(label.toUpper(), t(7, false, kGrey, 0.5)), space(2),
                 text(VoucherLedgerPdf::safe(value), t(9, true))});
}

NodePtr struckOffBand(const QString& sentence) {
  return box(text(sentence, t(8, true)),
             BoxStyle{}.bordered(1, kDark).padded(Insets::hv(8, 6)).spaced(Insets::only(0, 0, 0, 8)));
}

QString joinLines(const QStringList& parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (const QString s = p.trimmed(); !s.isEmpty()) kept << VoucherLedgerPdf::safe(s);
  return kept.join(QLatin1Char('\n'));
}

struct DataRow {
  QStringList cells;
  bool emphasize = false;
  std::optional<QColor> bg;
};

NodePtr cell(const QString& s, TextStyle style, bool right) {
  return box(text(s, style.aligned(right ? Qt::AlignRight : Qt::AlignLeft)), BoxStyle{}.padded(Insets::hv(6, 4)));
}

// A ruled table: headers on the light fill, cells 8 in ink (bold when emphasized), right-aligned columns.
NodePtr ruledTable(const QStringList& headers, const QSet<int>& right, const QList<DataRow>& rows,
                   const QList<Width>& widths) {
  QList<TableRow> out;
  TableRow head;
  head.header = true;
  head.fill = kLightFill;
  for (int i = 0; i < headers.size(); ++i) head.cells << TableCell{cell(headers[i].toUpper(), t(7, true, kGrey, 0.4), right.contains(i))};
  out << head;
  for (const DataRow& r : rows) {
    TableRow row;
    if (r.bg && *r.bg == kTotalMarker) row.topRule = 1.4, row.topRuleColor = kDark;
    else if (r.bg) row.fill = r.bg;
    for (int i = 0; i < r.cells.size(); ++i)
      row.cells << TableCell{cell(VoucherLedgerPdf::safe(r.cells[i]), t(8, r.emphasize), right.contains(i))};
    out << row;
  }
  return table(widths, out);
}

QString shortMonth(int m) {
  static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return QString::fromLatin1(names[std::clamp(m, 1, 12) - 1]);
}

QString generatedStamp() {
  const QDateTime now = Clock::instance().nowUtc().toLocalTime();
  const QDate d = now.date();
  return QStringLiteral("Generated %1-%2-%3 %4:%5")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(shortMonth(d.month()))
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(now.time().hour(), 2, 10, QLatin1Char('0'))
      .arg(now.time().minute(), 2, 10, QLatin1Char('0'));
}

QString kindTitle(const VoucherDetail& d) { return d.typeLabel(); }

}  // namespace

VoucherLedgerPdf::VoucherLedgerPdf(SqlLabDb& db, CompanyMetaApi cloud) : db_(db), cloud_(std::move(cloud)) {}

// ---- identities ----

namespace {

// The company row's nine texts, trimmed; none without a row.
std::optional<QStringList> companyRowOf(SqliteDb& db, const QString& companyGuid) {
  SqliteStatement st = db.prepare(QStringLiteral(
      "SELECT company_name, address, city, pincode, state, phone_number, email, "
      "CASE WHEN TRIM(COALESCE(pan, '')) <> '' THEN TRIM(pan) ELSE TRIM(COALESCE(income_tax_number, '')) END, "
      "TRIM(COALESCE(gsttin, '')) FROM companies WHERE company_guid = ?1 LIMIT 1"));
  st.bindText(1, companyGuid);
  if (!st.step()) return std::nullopt;
  QStringList out;
  for (int i = 0; i < 9; ++i) out << (st.isNull(i) ? QString() : st.columnText(i).trimmed());
  return out;
}

std::optional<VlPartyIdentity> partyRowOf(SqliteDb& db, const QString& companyGuid, const QString& ledgerName) {
  SqliteStatement check =
      db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ledgers'"));
  if (!check.step()) return std::nullopt;
  SqliteStatement st = db.prepare(QStringLiteral(
      "SELECT name, mailing_address, mailing_pincode, is_deleted FROM ledgers WHERE company_guid = ?1"));
  st.bindText(1, companyGuid);
  auto clean = [](QString s) { return s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed(); };
  const QString wanted = clean(ledgerName);
  while (st.step()) {
    const QString deleted = st.isNull(3) ? QString() : st.columnText(3).trimmed();
    if (!deleted.isEmpty() && deleted != QLatin1String("0")) continue;
    if (clean(st.columnText(0)) != wanted) continue;
    return VlPartyIdentity{VoucherLedgerPdf::parseAddress(st.columnText(1)), st.columnText(2).trimmed()};
  }
  return std::nullopt;
}

QString pick(const QString& local, const QString& cloud) { return local.isEmpty() ? cloud : local; }

}  // namespace

QCoro::Task<VlCompanyIdentity> VoucherLedgerPdf::companyIdentity(QString companyGuid) {
  SqliteWorker* worker = co_await db_.database();
  // The job is made before the await: a capturing temporary inside a co_await is destroyed twice by GCC 12.
  std::function<std::optional<QStringList>(SqliteDb&)> job = [companyGuid](SqliteDb& db) {
    return companyRowOf(db, companyGuid);
  };
  auto read = worker->run(std::move(job));
  const std::optional<QStringList> row = co_await std::move(read);
  if (!row) co_return VlCompanyIdentity{};
  const QStringList& r = *row;
  VlCompanyIdentity id;
  id.companyName = r[0];
  QStringList address;
  for (int i : {1, 2, 3, 4})
    if (!r[i].isEmpty()) address << r[i];
  id.addressLine = address.join(QStringLiteral(", "));
  id.state = r[4];
  id.phone = r[5];
  id.email = r[6];
  id.pan = r[7];
  id.gstin = validGstin(json::fromQString(r[8]));
  if (!id.addressLine.isEmpty()) co_return id;
  const std::optional<VlCompanyIdentity> fromCloud = co_await cloud_.fetch(companyGuid);
  if (!fromCloud) co_return id;
  VlCompanyIdentity merged;
  merged.addressLine = fromCloud->addressLine;
  merged.companyName = pick(id.companyName, fromCloud->companyName);
  merged.phone = pick(id.phone, fromCloud->phone);
  merged.email = pick(id.email, fromCloud->email);
  merged.pan = pick(id.pan, fromCloud->pan);
  merged.gstin = pick(id.gstin, fromCloud->gstin);
  merged.state = pick(id.state, fromCloud->state);
  co_return merged;
}

QCoro::Task<VlPartyIdentity> VoucherLedgerPdf::partyIdentity(QString companyGuid, QString ledgerName) {
  // The app database keeps no ledgers today; any failure of this read only means no party address.
  std::optional<VlPartyIdentity> found;
  try {
    SqliteWorker* worker = co_await db_.database();
    std::function<std::optional<VlPartyIdentity>(SqliteDb&)> job = [companyGuid, ledgerName](SqliteDb& db) {
      return partyRowOf(db, companyGuid, ledgerName);
    };
    auto read = worker->run(std::move(job));
    found = co_await std::move(read);
  } catch (...) {
    found = std::nullopt;
  }
  co_return found.value_or(VlPartyIdentity{});
}

// ---- shared rules ----

QString VoucherLedgerPdf::validGstin(const Json& value) { return vlValidGstin(value); }

QString VoucherLedgerPdf::safe(QString s) {
  s.replace(QStringLiteral("₹"), QStringLiteral("Rs "));
  s.replace(QStringLiteral("—"), QStringLiteral("-"));
  s.replace(QStringLiteral("–"), QStringLiteral("-"));
  s.replace(QStringLiteral("’"), QStringLiteral("'"));
  s.replace(QStringLiteral("‘"), QStringLiteral("'"));
  s.replace(QStringLiteral("“"), QStringLiteral("\""));
  s.replace(QStringLiteral("”"), QStringLiteral("\""));
  s.replace(QStringLiteral("·"), QStringLiteral("-"));
  return s;
}

QString VoucherLedgerPdf::parseAddress(const QString& value) {
  const QString s = value.trimmed();
  if (s.isEmpty() || s == QLatin1String("[]")) return QString();
  const Json parsed = Json::parse(json::toStd(s), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return s;
  QStringList parts;
  for (const Json& e : parsed)
    if (const QString p = e.is_null() ? QString() : json::textForm(e).trimmed(); !p.isEmpty()) parts << p;
  return parts.join(QStringLiteral(", "));
}

QString VoucherLedgerPdf::parseAddress(const Json& value) {
  return parseAddress(value.is_null() ? QString() : json::textForm(value));
}

bool VoucherLedgerPdf::hasUrgentChip(const VoucherDetail& d) {
  return std::any_of(d.chips.begin(), d.chips.end(), [](const VoucherChip& c) { return c.tone == VoucherTone::danger; });
}

bool VoucherLedgerPdf::isGstDocument(const VoucherDetail& d) {
  return isGstDocumentKind(d.kind) && d.isInvoice != std::optional<bool>(false);
}

std::optional<QString> VoucherLedgerPdf::struckOff(const VoucherDetail& d) {
  if (!d.reason) return std::nullopt;
  return d.reason->title.toUpper() + QStringLiteral(". ") + d.reason->body + QStringLiteral(" This paper is not an invoice.");
}

bool VoucherLedgerPdf::weIssueThis(const VoucherDetail& d) {
  return !d.reason && !hasUrgentChip(d) && d.kind == VoucherKind::salesInvoice && isGstDocument(d);
}

std::pair<QString, QString> VoucherLedgerPdf::docTitle(const VoucherDetail& d) {
  if (d.reason) return {QStringLiteral("Not part of the accounts"), QStringLiteral("Voucher record — not a valid tax invoice")};
  if (hasUrgentChip(d) && isGstDocument(d)) {
    for (const VoucherChip& c : d.chips)
      if (c.tone == VoucherTone::danger) return {c.label, QStringLiteral("Voucher record — not yet a tax invoice")};
  }
  if (d.kind == VoucherKind::salesInvoice && isGstDocument(d))
    return {QStringLiteral("Original for recipient"), QStringLiteral("Tax Invoice")};
  const QString title = kindTitle(d);
  const QString typeName = d.typeAndCompany.section(QStringLiteral(" · "), 0, 0).trimmed();
  if (!typeName.isEmpty() && !title.toLower().contains(typeName.toLower()) &&
      !typeName.toLower().contains(title.toLower()))
    return {QStringLiteral("Voucher record"), title + QStringLiteral(" · ") + typeName};
  return {QStringLiteral("Voucher record"), title};
}

QString VoucherLedgerPdf::fileSafe(const QString& input) {
  QString s = input.trimmed();
  if (s.isEmpty()) s = QStringLiteral("document");
  static const QRegularExpression refused(QStringLiteral("[<>:\"/\\\\|?*·]"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  s.replace(refused, QStringLiteral(" "));
  s.replace(blanks, QStringLiteral("_"));
  if (s.size() > 70) s.truncate(70);
  return s;
}

NodePtr VoucherLedgerPdf::letterhead(const VlCompanyIdentity& id) {
  QList<NodePtr> left{text(safe(id.companyName), t(16, true))};
  if (!id.addressLine.isEmpty()) left << space(3) << text(safe(id.addressLine), t(8));
  QStringList contact;
  for (const QString& c : {id.phone, id.email})
    if (!c.isEmpty()) contact << c;
  if (!contact.isEmpty()) left << text(safe(contact.join(QStringLiteral(" - "))), t(8));
  QList<NodePtr> right;
  const TextStyle r8 = t(8).aligned(Qt::AlignRight);
  if (!id.gstin.isEmpty()) right << text(QStringLiteral("GSTIN: ") + id.gstin, r8);
  else right << text(QStringLiteral("GSTIN: not in synced books"), r8.colored(kGrey).italics());
  if (!id.pan.isEmpty()) right << text(QStringLiteral("PAN: ") + id.pan, r8);
  if (!id.state.isEmpty()) right << text(QStringLiteral("State: ") + safe(id.state), r8);
  return column({row({{column(left), Width::flex()}, {column(right, 0, Qt::AlignRight), Width::content()}}, 12),
                 space(10), rule(2, kDark)});
}

// ---- the record ----

bool VoucherLedgerPdf::nothingMoved(const VoucherDetail& d) {
  if (d.ledgerLines.isEmpty()) return false;
  static const QRegularExpression notNumber(QStringLiteral("[^0-9.]"));
  for (const std::optional<QString>& total : {d.debitTotal, d.creditTotal}) {
    if (!total) continue;
    QString digits = *total;
    digits.remove(notNumber);
    // A total with no digit ("—") is not a figure that reads as zero: it counts as moved.
    if (!digits.contains(QRegularExpression(QStringLiteral("[0-9]")))) return false;
    if (digits.toDouble() != 0) return false;
  }
  return true;
}

bool VoucherLedgerPdf::feetDiffer(const VoucherDetail& d) {
  const QString a = trimmed(d.debitTotal), b = trimmed(d.creditTotal);
  return !a.isEmpty() && !b.isEmpty() && a != b;
}

PageTheme VoucherLedgerPdf::recordPage() { return DemoExportMarker::pageTheme(QMarginsF(34, 30, 34, 24)); }

namespace {

// The goods or items of a voucher with their total, as one table.
void vlItemBlocks(const VoucherDetail& d, QList<NodePtr>& b) {
  if (d.items.isEmpty()) return;
  b << sectionLabel(d.kind == VoucherKind::salesInvoice ? QStringLiteral("Description of goods") : QStringLiteral("Items"));
  QList<DataRow> rows;
  int n = 0;
  for (const VoucherItem& it : d.items) {
    QStringList taxes;
    for (const VoucherInfoRow& tx : it.taxes) taxes << tx.label + QLatin1Char(' ') + tx.value;
    const QString detail = trimmed(it.detail);
    const QString discount = trimmed(it.discount);
    const QString description = joinLines({it.name, trimmed(it.hsnDescription),
                                           detail.isEmpty() ? QString() : QLatin1Char('(') + detail + QLatin1Char(')'),
                                           trimmed(it.actualQtyNote),
                                           discount.isEmpty() ? QString() : QStringLiteral("Discount ") + discount,
                                           taxes.join(QStringLiteral("  ·  "))});
    rows << DataRow{{QString::number(++n), description, trimmed(it.hsnCode), voucherQtyWithUnit(it.qty, it.unit),
                     trimmed(it.rate), it.amount},
                    false,
                    std::nullopt};
  }
  if (d.itemsTotal)
    rows << DataRow{{QString(), d.itemsSigned ? QStringLiteral("Net of lines") : QStringLiteral("Total of lines"),
                     QString(), QString(), QString(), *d.itemsTotal},
                    true, kLightFill};
  b << ruledTable({QStringLiteral("#"), QStringLiteral("Description"), QStringLiteral("HSN"), QStringLiteral("Qty"),
                   QStringLiteral("Rate"), QStringLiteral("Amount")},
                  {3, 4, 5}, rows,
                  {Width::fixed(18), Width::flex(3), Width::flex(1), Width::flex(1.1), Width::flex(1), Width::flex(1.4)});
}

// The tax lines and totals, with a rate column where any line has one.
void vlTaxBlocks(const VoucherDetail& d, QList<NodePtr>& b) {
  if (d.taxLines.isEmpty()) return;
  const bool withRate = std::any_of(d.taxLines.begin(), d.taxLines.end(),
                                    [](const VoucherTaxLine& l) { return !trimmed(l.rate).isEmpty(); });
  b << sectionLabel(QStringLiteral("Tax & total"));
  QList<DataRow> rows;
  for (const VoucherTaxLine& l : d.taxLines) {
    DataRow r;
    r.cells << l.label;
    if (withRate) r.cells << trimmed(l.rate);
    r.cells << l.amount;
    r.emphasize = l.subtotal || l.total;
    if (l.total) r.bg = kTotalMarker;
    else if (l.subtotal) r.bg = kLightFill;
    rows << r;
  }
  if (withRate)
    b << ruledTable({QStringLiteral("Particulars"), QStringLiteral("Rate"), QStringLiteral("Amount")}, {2}, rows,
                    {Width::flex(3), Width::flex(0.8), Width::flex(1.4)});
  else
    b << ruledTable({QStringLiteral("Particulars"), QStringLiteral("Amount")}, {1}, rows,
                    {Width::flex(3.8), Width::flex(1.4)});
}

}  // namespace

QList<NodePtr> VoucherLedgerPdf::recordBlocks(const VlCompanyIdentity& identity, const VoucherDetail& d) {
  QList<NodePtr> b{letterhead(identity)};
  const auto [tag, title] = docTitle(d);
  b << padded(row({{text(safe(title).toUpper(), t(13, true, kInk, 1.6)), Width::flex()},
                   {text(safe(tag), t(7, false, kGrey).aligned(Qt::AlignRight)), Width::content()}},
                  8, VAlign::bottom),
              Insets::only(0, 9, 0, 9));
  for (const VoucherChip& c : d.chips)
    if (c.tone == VoucherTone::danger) b << struckOffBand(safe(c.label));
  if (const auto s = struckOff(d)) b << struckOffBand(safe(*s));

  QList<NodePtr> numbers{
      kv(d.kind == VoucherKind::salesInvoice ? QStringLiteral("Invoice No") : QStringLiteral("Number"), d.voucherNumber)};
  for (const VoucherIdField& f : d.idFields) numbers << kv(f.label, f.value);
  b << boxed(wrapRow(numbers, 22, 6));

  if (!d.parties.isEmpty() && !d.parties.first().name.trimmed().isEmpty()) {
    QList<RowItem> boxes;
    for (const VoucherParty& p : d.parties) {
      QList<NodePtr> inner{text(p.role.toUpper(), t(7, false, kGrey, 0.5)), space(3), text(safe(p.name), t(11, true))};
      if (!trimmed(p.address).isEmpty()) inner << text(safe(parseAddress(*p.address)), t(8));
      if (!p.ids.isEmpty()) {
        QStringList fields;
        for (const VoucherIdField& f : p.ids) fields << f.label + QLatin1Char(' ') + f.value;
        inner << space(3) << text(safe(fields.join(QStringLiteral("  -  "))), t(8));
      }
      boxes << RowItem{boxed(column(inner)), Width::flex()};
    }
    b << padded(row(boxes, 8), Insets::only(0, 8, 0, 0));
  }

  vlItemBlocks(d, b);

  const VoucherSummaryCell* total = nullptr;
  const VoucherSummaryCell* partyCell = nullptr;
  for (const VoucherSummaryCell& c : d.summary) {
    if (c.highlight) total = &c;
    else if (c.label == QLatin1String("Party account")) partyCell = &c;
  }
  if (total) {
    const QString label = safe(QString(total->label).replace(QStringLiteral("(₹)"), QStringLiteral("Rs")).trimmed());
    QList<NodePtr> inner{row({{text(label, t(9, true, kInk, 0.6)), Width::flex()},
                              {text(safe(total->value), t(11, true).aligned(Qt::AlignRight)), Width::content()}},
                             8, VAlign::center)};
    if (partyCell)
      inner << space(3)
            << row({{text(safe(partyCell->label), t(8, false, kInk, 0.6)), Width::flex()},
                    {text(safe(partyCell->value), t(9, true).aligned(Qt::AlignRight)), Width::content()}},
                   8, VAlign::center);
    if (!trimmed(d.amountInWords).isEmpty())
      inner << space(4) << text(safe(label + QStringLiteral(" in words: ") + *d.amountInWords), t(7, false, kGrey));
    b << box(column(inner), BoxStyle{}.filled(kLightFill).padded(Insets::hv(8, 6)).spaced(Insets::only(0, 8, 0, 0)));
  }

  vlTaxBlocks(d, b);

  if (!d.ledgerLines.isEmpty()) {
    b << sectionLabel(QStringLiteral("Accounting - how this hit the ledgers"));
    QList<DataRow> rows;
    for (const VoucherLedgerLine& l : d.ledgerLines) {
      QString name = l.ledgerName;
      if (!trimmed(l.group).isEmpty()) name += QLatin1Char('\n') + *l.group;
      rows << DataRow{{name, l.side, l.amount.value_or(QStringLiteral("—"))}, false, std::nullopt};
    }
    if (d.debitTotal && d.creditTotal) {
      rows << DataRow{{QStringLiteral("Total"), QStringLiteral("Dr"), *d.debitTotal}, true, kLightFill};
      rows << DataRow{{QString(), QStringLiteral("Cr"), *d.creditTotal}, true, kLightFill};
    }
    b << ruledTable({QStringLiteral("Ledger"), QStringLiteral("Dr/Cr"), QStringLiteral("Amount")}, {2}, rows,
                    {Width::flex(3), Width::fixed(40), Width::flex(1.4)});
    const QString dr = d.debitTotal.value_or(QString()), cr = d.creditTotal.value_or(QString());
    if (d.balanced && !nothingMoved(d) && (!*d.balanced || !feetDiffer(d))) {
      if (!*d.balanced) {
        QString s = QStringLiteral("This voucher does not balance as recorded in Tally. Debits ₹") + dr +
            QStringLiteral(" against credits ₹") + cr;
        if (d.difference) s += QStringLiteral(" — a difference of ₹") + *d.difference;
        b << padded(struckOffBand(safe(s + QLatin1Char('.'))), Insets::only(0, 3, 0, 0));
      } else {
        b << padded(text(safe(QStringLiteral("Debits ₹") + dr + QStringLiteral(" and credits ₹") + cr +
                              QStringLiteral(" agree, as recorded in Tally.")),
                         t(7, false, kGrey)),
                    Insets::only(0, 3, 0, 0));
      }
    }
  }

  for (const VoucherInfoBlock& block : d.infoBlocks) {
    QList<NodePtr> kvs;
    for (const VoucherInfoRow& r : block.rows)
      if (r.label != QLatin1String("Recorded as")) kvs << kv(r.label, r.value);
    if (kvs.isEmpty()) continue;
    b << sectionLabel(block.title) << boxed(wrapRow(kvs, 22, 6));
  }

  if (!trimmed(d.narration).isEmpty()) b << sectionLabel(QStringLiteral("Narration")) << boxed(text(safe(*d.narration), t(8)));

  b << flexibleSpace();
  const bool issue = weIssueThis(d);
  if (issue) {
    const NodePtr sign = column({space(24), rule(0.7, kGrey, 150, Qt::AlignHCenter), space(4),
                                 text(safe(QStringLiteral("for ") + identity.companyName), t(8, true).aligned(Qt::AlignHCenter)),
                                 text(QStringLiteral("Authorised Signatory"), t(7, false, kGrey).aligned(Qt::AlignHCenter))});
    b << padded(row({{space(0), Width::flex()}, {sign, Width::fixed(170)}}), Insets::only(0, 26, 0, 0));
  }
  const QString note = (issue ? QStringLiteral("Computer-generated document per Rule 46, CGST Rules 2017. Signature not "
                                               "required for electronic issue under IT Act, 2000. ")
                              : QStringLiteral("Computer-generated voucher record from the synced Tally books. ")) +
      d.sourceNote;
  const QString stamp = d.auditTrail + QLatin1Char('\n') + generatedStamp();
  b << padded(column({rule(0.7, kLightGrey), space(6),
                      row({{text(safe(note), t(7, false, kGrey)), Width::flex()},
                           {text(safe(stamp), t(7, false, kGrey).aligned(Qt::AlignRight)), Width::content()}},
                          12)}),
              Insets::only(0, 10, 0, 0));
  return DemoExportMarker::withBanner(b);
}

QCoro::Task<VlPdfDoc> VoucherLedgerPdf::voucherPdf(QString companyGuid, QString companyName, VoucherDetail detail) {
  Q_UNUSED(companyName);  // the letterhead comes from the identity
  const VlCompanyIdentity identity = co_await companyIdentity(companyGuid);
  const QList<NodePtr> blocks = recordBlocks(identity, detail);
  PageTheme page = recordPage();
  // Taller than a page: it flows on, numbered, with the signatory and foot at the foot of the last page.
  if (pageCount(page, blocks) > 1)
    page.footer = [](int at, int pages) {
      return padded(text(QStringLiteral("Page %1 of %2").arg(at).arg(pages), t(7, false, kGrey).aligned(Qt::AlignRight)),
                    Insets::only(0, 6, 0, 0));
    };
  VlPdfDoc doc;
  doc.bytes = render(page, blocks, DocumentInfo{safe(docTitle(detail).second)});
  doc.fileName = DemoExportMarker::filePrefix() +
      fileSafe(detail.typeLabel() + QLatin1Char('_') + detail.voucherNumber) + QStringLiteral(".pdf");
  co_return doc;
}
