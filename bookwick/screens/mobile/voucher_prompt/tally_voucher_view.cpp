/*
 * Turns a voucher reading into the flat list of rows that draws a Tally-like page, and keeps that
 * page's zoom, position and focus. page() joins the voucher itself, the detail panels, a note on
 * bill dates and the details that stay in the app; layoutOf() decides which of three builders
 * fills the voucher's middle. The builders hold no state and work from the reading alone.
 * TallyZoom only computes transforms, while TallyVoucherViewState stores the current one and feeds
 * it back in. Bringing a part into view takes two calls: show() notes its name, and laidOut()
 * moves there once the boxes have been measured.
 */
#include "screens/mobile/voucher_prompt/tally_voucher_view.h"

#include "core/json.h"
#include "services/exporters/invoice_amount_words.h"
#include "services/voucher_understanding/voucher_understanding.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using Rows = std::vector<TallyRow>;

// A member as text (strings as they are, numbers in their JSON form), empty when absent or null.
using json::textOf;

// Takes the "name" of a nested object, or empty text when any step is missing or of another type.
// The contains test must come first, because operator[] on a const nlohmann object may not be
// given a missing key.
QString nameIn(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key) || !map[key].is_object()) return {};
  return textOf(map[key], "name");
}

// Only a JSON true counts. A 1 or the text "true" reads as false, and the type test keeps
// get<bool> from throwing on them.
bool flag(const Json& map, const char* key) {
  return map.is_object() && map.contains(key) && map[key].is_boolean() && map[key].get<bool>();
}

// Stock is the default: a line with neither mark is taken as goods.
bool stockLine(const Json& it) { return !flag(it, "account") && !flag(it, "amountOnly"); }

bool purchaseSide(const QString& kind) { return kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note"); }

// Wider than purchaseSide(). This one picks the supplier wording of the detail blocks, while
// purchaseSide() picks the supplier invoice and purchase ledger labels in voucher().
bool receiving(const QString& kind) {
  return purchaseSide(kind) || kind == QLatin1String("Receipt Note") || kind == QLatin1String("Purchase Order");
}

// What a to d hold depends on the kind: a Ledger row has name, rate, percent sign and amount,
// while a Figures row has quantity, rate, unit and amount. The key identifies the row in the list
// model, so it has to be unique on the page.
TallyRow row(TallyRowKind::Kind kind, QString key, QString a = {}, QString b = {}, QString c = {}, QString d = {}) {
  TallyRow r;
  r.kind = kind;
  r.key = std::move(key);
  r.a = std::move(a);
  r.b = std::move(b);
  r.c = std::move(c);
  r.d = std::move(d);
  return r;
}

// The no-break space ties the colon to the label's last word, so a wrapped label never leaves the
// colon alone on a line.
TallyRow field(QString key, QString label, QString value, bool strong = false, QString id = {}) {
  TallyRow r = row(TallyRowKind::Field, std::move(key), std::move(label) + QChar(0x00A0) + QLatin1Char(':'),
                   std::move(value));
  r.strong = strong;
  r.id = std::move(id);
  return r;
}

// A reading without a kind gives an empty string, which equals none of the kinds tested here, so
// the fallback branches apply.
QString kindOf(const VoucherUnderstanding& r) { return r.kind().value_or(QString()); }

}  // namespace

// Formats a plain decimal with two decimals and Indian grouping, working on its digits as text so
// that a long figure loses nothing to floating point. "1234567.891" becomes "12,34,567.89".
QString TallyVoucherView::amount(const QString& value) {
  // Empty text, "1,200", "+5", ".5" and "1e3" do not match and give an empty result, which callers
  // show as a blank column.
  static const QRegularExpression plain(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d+))?$"));
  const auto m = plain.match(value);
  if (!m.hasMatch()) return {};
  QString whole = m.captured(2);
  QString decimals = m.captured(3);
  // The third decimal alone decides: "2.675" goes up to 2.68 and "2.6749" stays at 2.67. It must
  // be read before the next line cuts the decimals to two. The sign is kept apart, so -2.675
  // becomes -2.68.
  const bool up = decimals.size() > 2 && decimals[2] >= QLatin1Char('5');
  decimals = (decimals + QStringLiteral("00")).left(2);
  if (up) {
    // Half up on the figure's digits, carried through the whole part; its width grows only when it must.
    QString digits = whole + decimals;
    // Walks from the last digit to the left: a nine turns to zero and passes the carry on, and the
    // first other digit takes it and ends the walk.
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
      if (digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        continue;
      }
      digits[i] = QChar(digits[i].unicode() + 1);
      break;
    }
    // Every digit was a nine, so the carry needs a new place: 99.995 has the digits 9999, which
    // become 0000 and then 10000, that is 100.00.
    if (i < 0) digits.prepend(QLatin1Char('1'));
    whole = digits.left(digits.size() - 2);
    decimals = digits.right(2);
  }
  QString grouped = whole.right(3);
  // After the last three digits the rest is cut into pairs from the right. The min and max handle
  // a single leading digit: for 123456 the second round has end at 1 and takes just "1", giving
  // "1,23,456".
  for (qsizetype end = whole.size() - 3; end > 0; end -= 2)
    grouped.prepend(whole.mid(std::max<qsizetype>(0, end - 2), std::min<qsizetype>(2, end)) + QLatin1Char(','));
  return m.captured(1) + grouped + QLatin1Char('.') + decimals;
}

// Reads only the first ten characters, so a timestamp such as "2024-04-05T10:30" counts as its
// date. A missing or impossible date gives empty text.
QString TallyVoucherView::tallyDate(const std::optional<QString>& iso) {
  const QDate d = iso ? QDate::fromString(iso->left(10), Qt::ISODate) : QDate();
  if (!d.isValid()) return {};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The day is not padded but the two-digit year is: 5 April 2009 reads "5-Apr-09".
  return QStringLiteral("%1-%2-%3").arg(d.day()).arg(QLatin1String(months[d.month() - 1])).arg(d.year() % 100, 2, 10,
                                                                                                QLatin1Char('0'));
}

QString TallyVoucherView::tallyWeekday(const std::optional<QString>& iso) {
  const QDate d = iso ? QDate::fromString(iso->left(10), Qt::ISODate) : QDate();
  if (!d.isValid()) return {};
  static const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  // QDate numbers the days from Monday as 1 to Sunday as 7, hence the step down to the array
  // index.
  return QLatin1String(days[d.dayOfWeek() - 1]);
}

// The order of the tests matters. Journal and Contra are settled first, whatever items they carry;
// then items that do not make an invoice; then payments and receipts with many lines. Particulars
// is what remains for a voucher without items.
TallyLayout TallyVoucherView::layoutOf(const VoucherUnderstanding& r) {
  const QString kind = kindOf(r);
  const auto items = r.items();
  // An invoice needs both a quote and at least one stock line. Items without a quote, or with
  // account lines only, are shown as entries instead.
  const bool invoice = r.quote().has_value() && std::any_of(items.begin(), items.end(), stockLine);
  if (kind == QLatin1String("Journal") || kind == QLatin1String("Contra")) return TallyLayout::Accounting;
  if (!items.empty() && !invoice) return TallyLayout::Accounting;
  // With two review lines a payment or receipt keeps the Particulars layout. From the third line
  // on it is listed as separate debit and credit entries.
  if ((kind == QLatin1String("Payment") || kind == QLatin1String("Receipt")) && r.reviewLines().size() > 2)
    return TallyLayout::Accounting;
  return invoice ? TallyLayout::Invoice : TallyLayout::Particulars;
}

// "Agst Ref" names the bill being settled, while "New Ref" takes the voucher's own reference. Any
// other type, and an "Agst Ref" without a bill name, is shown as the type alone.
QString TallyVoucherView::billWise(const VoucherUnderstanding& r) {
  const QString type = textOf(r.data(), "billType");
  const QString name = textOf(r.data(), "billName");
  if (type == QLatin1String("Agst Ref") && !name.isEmpty()) return QStringLiteral("Agst Ref ") + name;
  // The outer trim drops the space left after "New Ref" when there is no reference.
  if (type == QLatin1String("New Ref")) return (QStringLiteral("New Ref ") + r.reference().value_or(QString()).trimmed()).trimmed();
  return type;
}

// Gives one row for each tax ledger when the totals hold a figure under each ledger's own key, and
// otherwise one row for each kind of tax with its names and rates joined.
std::vector<TallyRow> TallyVoucherView::taxRows(const VoucherUnderstanding& r) {
  Rows rows;
  const Json totals = r.totals();
  const auto ledgers = r.taxLedgers();
  // One missing figure sends all the ledgers to the grouped form, so separate and summed amounts
  // are not mixed. With no ledgers at all the grouped path has nothing to walk and returns no
  // rows.
  bool every = !ledgers.empty();
  for (const auto& [key, name] : ledgers)
    if (textOf(totals, key.toUtf8().constData()).isEmpty()) every = false;
  // A key such as "CGST@9" splits at the sign into the kind "CGST" and the rate "9". A key without
  // the sign is all kind and has no rate, and its row then shows no percent sign either.
  const auto rateOf = [](const QString& key) {
    const qsizetype at = key.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QString() : key.mid(at + 1);
  };
  const auto kindOfKey = [](const QString& key) {
    const qsizetype at = key.indexOf(QLatin1Char('@'));
    return at < 0 ? key : key.left(at);
  };
  if (every) {
    int i = 0;
    for (const auto& [key, name] : ledgers) {
      const QString rate = rateOf(key);
      rows.push_back(row(TallyRowKind::Ledger, QStringLiteral("tax.%1").arg(i++), name, rate,
                         rate.isEmpty() ? QString() : QStringLiteral("%"),
                         amount(textOf(totals, key.toUtf8().constData()))));
    }
    return rows;
  }
  // Keeps the kinds in the order they were first met, because a QMap would hand them back sorted
  // by key.
  QStringList kinds;
  QMap<QString, QStringList> names, rates;
  for (const auto& [key, name] : ledgers) {
    const QString k = kindOfKey(key);
    if (!kinds.contains(k)) kinds << k;
    // Keys "CGST@9" and "CGST@14" on one ledger make a single row: the ledger's name once, the
    // rates as "9 + 14".
    if (!names[k].contains(name)) names[k] << name;
    if (const QString rate = rateOf(key); !rate.isEmpty()) rates[k] << rate;
  }
  int i = 0;
  for (const QString& k : kinds) {
    const QStringList rs = rates.value(k);
    // The summed figure is stored under the kind in lower case, so "CGST" is looked up as "cgst".
    // If it is absent, the amount stays blank.
    rows.push_back(row(TallyRowKind::Ledger, QStringLiteral("tax.%1").arg(i++), names[k].join(QStringLiteral(", ")),
                       rs.join(QStringLiteral(" + ")), rs.isEmpty() ? QString() : QStringLiteral("%"),
                       amount(textOf(totals, k.toLower().toUtf8().constData()))));
  }
  return rows;
}

// Lays out the main panel from top to bottom: title, band, header fields, the body for the layout,
// the amount in words and the narration. The body builders leave the panel fields alone; they are
// filled in for all rows at the end.
std::vector<TallyRow> TallyVoucherView::voucher(const VoucherUnderstanding& r, const QString& companyName,
                                                const std::optional<QString>& balanceBefore) {
  Rows rows;
  const QString kind = kindOf(r);
  const TallyLayout layout = layoutOf(r);
  const Json& data = r.data();
  rows.push_back(row(TallyRowKind::Title, QStringLiteral("title"), QStringLiteral("Accounting Voucher Creation"), companyName));
  // Only an object's "number" member counts. Without one the band says that Tally gives the
  // number, and is not set strong.
  const QString number = data.contains("voucherNumber") && data["voucherNumber"].is_object()
                             ? textOf(data["voucherNumber"], "number").trimmed()
                             : QString();
  TallyRow band = row(TallyRowKind::Band, QStringLiteral("band"), r.name("voucherType").value_or(kind),
                      number.isEmpty() ? QStringLiteral("No. given by Tally") : QStringLiteral("No. ") + number,
                      tallyDate(r.dateIso()), tallyWeekday(r.dateIso()));
  band.strong = !number.isEmpty();
  rows.push_back(std::move(band));

  // Header fields.
  if (const QString reference = r.reference().value_or(QString()).trimmed(); !reference.isEmpty()) {
    if (purchaseSide(kind)) {
      QString value = reference;
      const auto billDate = r.detail(QStringLiteral("supplierBill"), QStringLiteral("billDate"));
      // A bill date whose source is the entry date is left out, so the row does not present the
      // voucher's own date as the supplier's. A date that cannot be read is left out as well.
      if (billDate && r.detailSource(QStringLiteral("supplierBill"), QStringLiteral("billDate")) != QStringLiteral("entry date"))
        if (const QString d = tallyDate(*billDate); !d.isEmpty())
          value += QStringLiteral("    Date") + QChar(0x00A0) + QStringLiteral(": ") + d;
      rows.push_back(field(QStringLiteral("reference"), QStringLiteral("Supplier Invoice No."), value));
    } else {
      rows.push_back(field(QStringLiteral("reference"), QStringLiteral("Reference no."), reference));
    }
  }
  const auto items = r.items();
  // A voucher with items names its party and goods ledger here whatever its layout. A journal or
  // contra without items gets no account row, because its accounts stand among the entries.
  if (layout == TallyLayout::Invoice || !items.empty()) {
    rows.push_back(field(QStringLiteral("party"), QStringLiteral("Party A/c name"), r.name("party").value_or(QString()), true));
    // In the Particulars layout this balance goes beside the party's name in the body instead.
    if (balanceBefore) rows.push_back(field(QStringLiteral("balance"), QStringLiteral("Cur Bal"), *balanceBefore));
    if (!textOf(data, "billType").isEmpty()) rows.push_back(field(QStringLiteral("billWise"), QStringLiteral("Bill-wise"), billWise(r)));
    rows.push_back(field(QStringLiteral("goods"), purchaseSide(kind) ? QStringLiteral("Purchase ledger") : QStringLiteral("Sales ledger"),
                         r.name("goodsLedger").value_or(QString())));
  } else if (kind != QLatin1String("Journal") && kind != QLatin1String("Contra")) {
    TallyRow account = field(QStringLiteral("account"), QStringLiteral("Account"), r.name("cashBank").value_or(QString()));
    // Reuses the label and value that field() built and changes only how the row is drawn.
    account.kind = TallyRowKind::Compact;
    rows.push_back(std::move(account));
  }

  const Json totals = r.totals();
  if (layout == TallyLayout::Particulars) particularsRows(rows, r, kind, balanceBefore);
  else if (layout == TallyLayout::Invoice) invoiceRows(rows, r, items, totals);
  else entryRows(rows, r);

  // The amount in words: the quote's gross, else the amount.
  const bool quoted = r.quote().has_value();
  if (quoted || r.amount()) {
    // A quote wins even when its gross is empty: the words are then blank, though the voucher may
    // have an amount of its own.
    const QString figure = quoted ? textOf(totals, "gross") : r.amount().value_or(QString());
    bool ok = false;
    // The double serves only the wording. The figures shown elsewhere are formatted from their
    // text by amount().
    const double v = figure.toDouble(&ok);
    const auto words = ok && !figure.isEmpty() ? InvoiceAmountWords::sentence(v) : std::nullopt;
    rows.push_back(row(TallyRowKind::Words, QStringLiteral("words"), words.value_or(QString())));
  }
  QString narration;
  if (const auto payload = r.payload()) narration = textOf(*payload, "narration");
  // The payload's narration comes first and the detail only fills in for an empty one. The row is
  // added even when both are empty.
  if (narration.isEmpty()) narration = r.detail(QStringLiteral("narration"), QStringLiteral("text")).value_or(QString());
  rows.push_back(field(QStringLiteral("narration"), QStringLiteral("Narration"), narration));
  // "whole" is also the focus name that the view state uses for the page with no part singled out.
  for (TallyRow& x : rows) x.panel = QStringLiteral("whole");
  for (TallyRow& x : rows)
    if (x.kind == TallyRowKind::Band) x.id = QStringLiteral("tally.number");
  if (!rows.empty()) {
    rows.front().panelFirst = true;
    rows.back().panelLast = true;
  }
  return rows;
}

// A receipt's or payment's particulars: the party with its bills, the other lines, the total.
void TallyVoucherView::particularsRows(std::vector<TallyRow>& rows, const VoucherUnderstanding& r, const QString& kind,
                                       const std::optional<QString>& balanceBefore) {
  const Json& data = r.data();
  // The party line and the total both show the voucher's own amount. Nothing is added up from the
  // bills or the lines below.
  const QString figure = amount(r.amount().value_or(QString()));
  rows.push_back(row(TallyRowKind::Head, QStringLiteral("head"), QStringLiteral("Particulars"), {}, {}, QStringLiteral("Amount")));
  TallyRow party = row(TallyRowKind::Party, QStringLiteral("partyLine"), r.name("party").value_or(QString()), {}, {}, figure);
  party.strong = true;
  if (balanceBefore) party.b = QStringLiteral("Cur Bal: ") + *balanceBefore;
  rows.push_back(std::move(party));
  const auto bills = r.billAllocations();
  // A payment debits the party and a receipt credits it, so the bills carry the matching side.
  const QString side = kind == QLatin1String("Payment") ? QStringLiteral(" Dr") : QStringLiteral(" Cr");
  int i = 0;
  for (const Json& b : bills) {
    const QString type = textOf(b, "bill_type");
    TallyRow alloc = row(TallyRowKind::Alloc, QStringLiteral("alloc.%1").arg(i++),
                         type == QLatin1String("Agst Ref") ? QStringLiteral("Agst Ref  ") + textOf(b, "name") : type, {}, {},
                         amount(textOf(b, "amount")) + side);
    alloc.indent = true;
    rows.push_back(std::move(alloc));
  }
  // Without allocations the voucher's single bill type and name stand in, with no amount. The key
  // "alloc.0" cannot clash, since the loop above has then added nothing.
  if (bills.empty())
    if (const QString type = textOf(data, "billType"); !type.isEmpty()) {
      const QString name = textOf(data, "billName");
      TallyRow alloc = row(TallyRowKind::Alloc, QStringLiteral("alloc.0"), name.isEmpty() ? type : type + QStringLiteral("  ") + name);
      alloc.indent = true;
      rows.push_back(std::move(alloc));
    }
  i = 0;
  for (const auto& line : r.ledgerLines())
    rows.push_back(row(TallyRowKind::Line, QStringLiteral("line.%1").arg(i++), nameIn(line.line, "ledger"), {}, {},
                       amount(textOf(line.line, "amount"))));
  TallyRow total = row(TallyRowKind::Total, QStringLiteral("total"), QStringLiteral("Total"), {}, {}, figure);
  total.id = QStringLiteral("tally.total");
  rows.push_back(std::move(total));
}

// An invoice's items with their figures, godowns and batches, then its ledgers, taxes and round-off.
void TallyVoucherView::invoiceRows(std::vector<TallyRow>& rows, const VoucherUnderstanding& r, const std::vector<Json>& items,
                                   const Json& totals) {
  const Json& data = r.data();
  // Quote lines pair with items by position, so both loops below index by the place in the
  // complete item list, whichever lines they skip.
  const auto quote = r.quoteLines();
  rows.push_back(row(TallyRowKind::Head, QStringLiteral("head"), QStringLiteral("Name of Item")));
  rows.push_back(row(TallyRowKind::Columns, QStringLiteral("columns"), QStringLiteral("Quantity"), QStringLiteral("Rate"),
                     QStringLiteral("per"), QStringLiteral("Amount")));
  // Only objects are kept, so the member lookups in the batch loop need no further type test on
  // the plan itself.
  std::vector<Json> plans;
  if (data.contains("batchPlans") && data["batchPlans"].is_array())
    for (const Json& p : data["batchPlans"])
      if (p.is_object()) plans.push_back(p);
  int stock = 0;
  QString onlyQuantity;
  for (size_t i = 0; i < items.size(); ++i) {
    const Json& it = items[i];
    // Account and amount-only lines wait for the second loop. The index is not renumbered: stock,
    // account, stock gives the keys item.0, ledger.1 and item.2.
    if (!stockLine(it)) continue;
    ++stock;
    // When the quote has fewer lines than the voucher, an empty object stands in and the rate and
    // amount come out blank.
    const Json q = i < quote.size() ? quote[i] : Json::object();
    const QString unit = textOf(it, "unit");
    const QString quantity = (textOf(it, "quantity") + QLatin1Char(' ') + unit).trimmed();
    // Overwritten by each stock line, and used in the total only when there was exactly one.
    onlyQuantity = quantity;
    TallyRow name = row(TallyRowKind::Item, QStringLiteral("item.%1").arg(i), nameIn(it, "item"));
    name.strong = true;
    rows.push_back(std::move(name));
    rows.push_back(row(TallyRowKind::Figures, QStringLiteral("item.%1.figures").arg(i), quantity,
                       amount(textOf(q, "netRate")), unit, amount(textOf(q, "taxable"))));
    if (const QString godown = nameIn(it, "godown"); !godown.isEmpty())
      rows.push_back(row(TallyRowKind::Godown, QStringLiteral("item.%1.godown").arg(i), QStringLiteral("Godown : ") + godown));
    if (it.contains("batchAllocations") && it["batchAllocations"].is_array()) {
      // Counts only the entries that are objects, so the batch keys run on without gaps.
      int b = 0;
      for (const Json& batch : it["batchAllocations"]) {
        if (!batch.is_object()) continue;
        const QString k = QStringLiteral("item.%1.batch.%2").arg(i).arg(b++);
        TallyRow head = row(TallyRowKind::Batch, k, QStringLiteral("Batch : ") + textOf(batch, "batch_name"));
        head.indent = true;
        rows.push_back(std::move(head));
        TallyRow figures = row(TallyRowKind::Figures, k + QStringLiteral(".figures"),
                               (textOf(batch, "qty") + QLatin1Char(' ') + unit).trimmed(), {}, {},
                               amount(textOf(batch, "amount")));
        figures.indent = true;
        rows.push_back(std::move(figures));
        const QString godownGuid = textOf(batch, "godown_guid");
        for (const Json& p : plans) {
          // Compared as a double, so an index stored as 1 or as 1.0 matches item 1 alike.
          if (!p.contains("itemIndex") || !p["itemIndex"].is_number() || p["itemIndex"].get<double>() != double(i)) continue;
          if (!p.contains("godownOptions") || !p["godownOptions"].is_array()) continue;
          // A batch knows its godown only by guid, and the readable label comes from the options
          // of this item's plan. An empty guid, or one not among the options, adds no godown row.
          for (const Json& o : p["godownOptions"])
            if (o.is_object() && !godownGuid.isEmpty() && textOf(o, "value") == godownGuid) {
              TallyRow g = row(TallyRowKind::Godown, k + QStringLiteral(".godown"), QStringLiteral("Godown : ") + textOf(o, "label"));
              g.indent = true;
              rows.push_back(std::move(g));
            }
        }
        // A null quantity counts as absent. The unit after the figure is the item's additional
        // unit, not the unit used for the main quantity.
        if (batch.contains("alternate_qty") && !batch["alternate_qty"].is_null()) {
          const QString extra = it.contains("item") && it["item"].is_object() ? textOf(it["item"], "additionalUnit") : QString();
          TallyRow alt = row(TallyRowKind::Godown, k + QStringLiteral(".alternate"),
                             QStringLiteral("Alternate quantity : ") + textOf(batch, "alternate_qty") + QLatin1Char(' ') + extra);
          alt.indent = true;
          rows.push_back(std::move(alt));
        }
      }
    }
  }
  rows.push_back(row(TallyRowKind::Gap, QStringLiteral("gap.items")));
  Rows ledgerRows;
  const QString goods = r.name("goodsLedger").value_or(QString());
  for (size_t j = 0; j < items.size(); ++j) {
    const Json& it = items[j];
    if (stockLine(it)) continue;
    QString name = nameIn(it, "ledger");
    // An account line without a ledger of its own is booked under the voucher's goods ledger.
    if (name.isEmpty()) name = goods;
    QString figure = j < quote.size() ? textOf(quote[j], "taxable") : QString();
    // Where the quote has no taxable figure for the line, the line's own rate is shown as its
    // amount.
    if (figure.isEmpty()) figure = textOf(it, "rate");
    ledgerRows.push_back(row(TallyRowKind::Ledger, QStringLiteral("ledger.%1").arg(j), name, {}, {}, amount(figure)));
  }
  // The taxes follow the account lines and the round-off comes last, so the rows read down towards
  // the total.
  for (auto& t : taxRows(r)) ledgerRows.push_back(std::move(t));
  QString adjustment = textOf(totals, "adjustment");
  // A missing adjustment becomes "0", which parses and then fails the non-zero test below, so no
  // round-off row appears.
  if (adjustment.isEmpty()) adjustment = QStringLiteral("0");
  bool ok = false;
  const double adj = adjustment.toDouble(&ok);
  // Shown only for a non-zero adjustment with a round-off ledger to name. "-0.40" has its minus
  // cut off and reads "(-)0.40".
  if (ok && adj != 0)
    if (const auto roundOff = r.name("roundOffLedger"))
      ledgerRows.push_back(row(TallyRowKind::Ledger, QStringLiteral("roundOff"), *roundOff, {}, {},
                               adjustment.startsWith(QLatin1Char('-')) ? QStringLiteral("(-)") + amount(adjustment.mid(1))
                                                                       : amount(adjustment)));
  // Keeps a space above the total when there is no ledger, tax or round-off row to fill it.
  if (ledgerRows.empty()) rows.push_back(row(TallyRowKind::Gap, QStringLiteral("gap.ledgers")));
  for (auto& l : ledgerRows) rows.push_back(std::move(l));
  // Quantities are not added up, since lines may be in different units; the total repeats a
  // quantity only when there is one stock line.
  TallyRow total = row(TallyRowKind::Total, QStringLiteral("total"), QStringLiteral("Total"),
                       stock == 1 ? onlyQuantity : QString(), {}, amount(textOf(totals, "gross")));
  total.id = QStringLiteral("tally.total");
  total.strong = true;
  rows.push_back(std::move(total));
}

// A journal's or contra's entries with their bills and the debit and credit totals.
void TallyVoucherView::entryRows(std::vector<TallyRow>& rows, const VoucherUnderstanding& r) {
  rows.push_back(row(TallyRowKind::Head, QStringLiteral("head"), QStringLiteral("Particulars · Debit / Credit")));
  int i = 0;
  for (const Json& l : r.reviewLines()) {
    // Any side other than "debit" is shown as Cr.
    const QString side = textOf(l, "side") == QLatin1String("debit") ? QStringLiteral("Dr") : QStringLiteral("Cr");
    // Held apart from i, which has already moved on when the bill keys below need this entry's
    // number.
    const int n = i++;
    rows.push_back(row(TallyRowKind::Line, QStringLiteral("entry.%1").arg(n), side + QStringLiteral("  ") + textOf(l, "name"), {}, {},
                       amount(textOf(l, "amount"))));
    if (l.contains("billAllocations") && l["billAllocations"].is_array()) {
      int b = 0;
      for (const Json& a : l["billAllocations"]) {
        if (!a.is_object()) continue;
        const QString type = textOf(a, "bill_type");
        // An "On Account" bill refers to no particular bill, so its name is not shown.
        TallyRow alloc = row(TallyRowKind::Alloc, QStringLiteral("entry.%1.bill.%2").arg(n).arg(b++),
                             type == QLatin1String("On Account") ? type : type + QStringLiteral("  ") + textOf(a, "name"), {}, {},
                             amount(textOf(a, "amount")));
        alloc.indent = true;
        rows.push_back(std::move(alloc));
      }
    }
  }
  // Both totals come from the reading and are not summed from the rows above. A missing one leaves
  // just the word.
  TallyRow sums = row(TallyRowKind::Totals, QStringLiteral("totals"),
                      QStringLiteral("Debit  ") + amount(r.debitTotal().value_or(QString())),
                      QStringLiteral("Credit  ") + amount(r.creditTotal().value_or(QString())));
  rows.push_back(std::move(sums));
}

// Turns the detail categories into titled blocks: drops repeats, sorts them into page order, fills
// each with the values bound for Tally or its masters, then words the titles for the buying or the
// selling side.
std::vector<TallyBlock> TallyVoucherView::blocks(const VoucherUnderstanding& r) {
  std::vector<VoucherDetailCategory> categories;
  for (const VoucherDetailCategory& c : r.detailCategories()) {
    // voucher() already shows these two in its narration and reference rows.
    if (c.key == QLatin1String("narration") || c.key == QLatin1String("supplierBill")) continue;
    // A later category with the same key replaces the earlier one but keeps its place.
    auto same = std::find_if(categories.begin(), categories.end(), [&](const VoucherDetailCategory& x) { return x.key == c.key; });
    if (same != categories.end())
      *same = c;
    else
      categories.push_back(c);
  }
  static const QStringList order = {QStringLiteral("billTo"), QStringLiteral("shipTo"),   QStringLiteral("bank"),
                                    QStringLiteral("dispatch"), QStringLiteral("eway"),   QStringLiteral("einvoice"),
                                    QStringLiteral("order"),  QStringLiteral("linked"),   QStringLiteral("export")};
  // A key missing from the list ranks as 9, after "export" at 8. The sort is stable, so several
  // unknown ones keep the order they came in.
  std::stable_sort(categories.begin(), categories.end(), [](const VoucherDetailCategory& a, const VoucherDetailCategory& b) {
    const qsizetype x = order.indexOf(a.key), y = order.indexOf(b.key);
    return (x < 0 ? order.size() : x) < (y < 0 ? order.size() : y);
  });
  const QString kind = kindOf(r);
  const bool receives = receiving(kind);
  std::vector<TallyBlock> out;
  for (const VoucherDetailCategory& c : categories) {
    TallyBlock b;
    b.key = c.key;
    for (const VoucherDetailField& f : c.fields) {
      const auto value = r.detail(c.key, f.key);
      if (!value) continue;
      const QString place = r.detailPlace(c, f);
      // Details with another place are not shown as part of the Tally entry; kept() lists those
      // that stay in the app.
      if (place != QLatin1String("tally") && place != QLatin1String("master")) continue;
      b.rows.emplace_back(f.label, f.keyboard == QLatin1String("date") ? tallyDate(*value) : *value);
    }
    // Tested before the bank and amount rows are added, so those two alone do not open a bank
    // block.
    if (b.rows.empty()) continue;
    if (c.key == QLatin1String("bank")) {
      // The bank goes in front of the detail rows and the amount after them.
      if (const auto bank = r.name("cashBank")) b.rows.insert(b.rows.begin(), {QStringLiteral("Bank"), *bank});
      if (const auto a = r.amount()) b.rows.emplace_back(QStringLiteral("Amount"), amount(*a));
    }
    const bool receiptSide = receives || c.title.startsWith(QLatin1String("receipt"), Qt::CaseInsensitive);
    // This block and the next share the title "Party Details" and both have a subtitle. That is
    // what lets panels() put them under one heading.
    if (c.key == QLatin1String("billTo")) {
      b.title = QStringLiteral("Party Details");
      b.label = QStringLiteral("Party");
      b.subtitle = receives ? QStringLiteral("Supplier (Bill from)") : QStringLiteral("Buyer (Bill to)");
    } else if (c.key == QLatin1String("shipTo")) {
      b.title = QStringLiteral("Party Details");
      b.subtitle = receives ? c.title : QStringLiteral("Consignee (Ship to)");
    } else if (c.key == QLatin1String("bank")) {
      b.title = QStringLiteral("Bank Allocations");
      b.label = QStringLiteral("Bank");
    } else if (c.key == QLatin1String("dispatch")) {
      b.title = receiptSide ? QStringLiteral("Receipt Details") : QStringLiteral("Dispatch Details");
      b.label = receiptSide ? QStringLiteral("Goods received") : QStringLiteral("Dispatch");
    } else if (c.key == QLatin1String("eway")) {
      b.title = QStringLiteral("e-Way Bill Details");
      b.label = QStringLiteral("e-Way Bill");
    } else if (c.key == QLatin1String("einvoice")) {
      b.title = QStringLiteral("e-Invoice Details");
      b.label = QStringLiteral("e-Invoice");
    } else if (c.key == QLatin1String("order")) {
      b.title = QStringLiteral("Order Details");
      b.label = QStringLiteral("Order");
    } else if (c.key == QLatin1String("linked")) {
      b.title = QStringLiteral("Original Invoice Details");
      b.label = QStringLiteral("Original bill");
    } else if (c.key == QLatin1String("export")) {
      b.title = QStringLiteral("Export Details");
      b.label = QStringLiteral("Export");
    } else {
      b.title = c.title;
      b.label = c.title;
    }
    out.push_back(std::move(b));
  }
  return out;
}

// Groups neighbouring blocks of the same title. Only the last panel is compared, so this relies on
// blocks() having sorted them: billTo and shipTo stand side by side.
std::vector<TallyPanel> TallyVoucherView::panels(const std::vector<TallyBlock>& blocks) {
  std::vector<TallyPanel> out;
  for (const TallyBlock& b : blocks) {
    // Reading blocks.front() is sound because a panel is created with its first block already in
    // it. A panel whose first block has no subtitle is not extended, as its parts could not be
    // told apart.
    if (!out.empty() && out.back().title == b.title && out.back().blocks.front().subtitle) {
      out.back().blocks.push_back(b);
      continue;
    }
    out.push_back({b.title, {b}});
  }
  return out;
}

// With fewer than two blocks there is nothing to jump between. The consignee gets no chip because
// it sits in the party's panel. Each name has to equal a panel's name(), since the view state
// looks up the part's box by it.
std::vector<TallyChip> TallyVoucherView::chips(const std::vector<TallyBlock>& blocks) {
  std::vector<TallyChip> out;
  if (blocks.size() < 2) return out;
  for (const TallyBlock& b : blocks)
    if (b.key != QLatin1String("shipTo")) out.push_back({QStringLiteral("d.") + b.key, b.label});
  return out;
}

// Builds one sentence about the dates that were filled in from the bill date, such as "Order date
// is taken as the bill date; change it on the entry if it differs." With two or more, the names
// are joined by "and" and the verbs turn plural.
std::optional<QString> TallyVoucherView::billDateNote(const VoucherUnderstanding& r) {
  QStringList said;
  for (const VoucherDetailCategory& c : r.detailCategories())
    for (const VoucherDetailField& f : c.fields) {
      if (f.keyboard != QLatin1String("date") || !r.detail(c.key, f.key)) continue;
      if (r.detailSource(c.key, f.key) != QStringLiteral("bill date")) continue;
      const QString place = r.detailPlace(c, f);
      // Only dates that go to Tally are mentioned; one kept in the app alone needs no warning
      // here.
      if (place != QLatin1String("tally") && place != QLatin1String("master")) continue;
      said << f.say.value_or(f.label);
    }
  if (said.isEmpty()) return std::nullopt;
  const bool one = said.size() == 1;
  return said.join(QStringLiteral(" and ")) + (one ? QStringLiteral(" is") : QStringLiteral(" are")) +
         QStringLiteral(" taken as the bill date; change ") + (one ? QStringLiteral("it") : QStringLiteral("them")) +
         QStringLiteral(" on the entry if ") + (one ? QStringLiteral("it differs") : QStringLiteral("they differ")) +
         QLatin1Char('.');
}

// Collects the details that stay in the app, as label and value pairs, with dates in the same form
// as on the voucher.
std::vector<std::pair<QString, QString>> TallyVoucherView::kept(const VoucherUnderstanding& r) {
  std::vector<std::pair<QString, QString>> out;
  for (const VoucherDetailCategory& c : r.detailCategories())
    for (const VoucherDetailField& f : c.fields) {
      const auto value = r.detail(c.key, f.key);
      if (!value || r.detailPlace(c, f) != QLatin1String("velmora")) continue;
      // A value merely filled in from the entry date tells the reader nothing new, so it is passed
      // over.
      if (r.detailSource(c.key, f.key) == QStringLiteral("entry date")) continue;
      out.emplace_back(f.label, f.keyboard == QLatin1String("date") ? tallyDate(*value) : *value);
    }
  return out;
}

// Builds the page in reading order: the voucher, the detail panels, the bill date note, then the
// kept details. Each panel is completed on its own first, so that its name and its first and last
// marks can be set in one go.
std::vector<TallyRow> TallyVoucherView::page(const VoucherUnderstanding& r, const QString& companyName,
                                             const std::optional<QString>& balanceBefore) {
  Rows rows = voucher(r, companyName, balanceBefore);
  for (const TallyPanel& p : panels(blocks(r))) {
    const QString name = p.name();
    Rows panel;
    TallyRow title = row(TallyRowKind::PanelTitle, name + QStringLiteral(".title"), p.title);
    title.id = QStringLiteral("tally.block.") + p.blocks.front().key;
    panel.push_back(std::move(title));
    for (const TallyBlock& b : p.blocks) {
      if (b.subtitle) {
        TallyRow sub = row(TallyRowKind::Subtitle, name + QStringLiteral(".") + b.key, *b.subtitle);
        sub.id = QStringLiteral("tally.part.") + b.key;
        panel.push_back(std::move(sub));
      }
      int i = 0;
      for (const auto& [label, value] : b.rows) {
        TallyRow f = field(name + QStringLiteral(".") + b.key + QStringLiteral(".%1").arg(i), label, value);
        // The part id goes on exactly one row of each block: the subtitle where there is one,
        // otherwise the first field.
        if (!b.subtitle && i == 0) f.id = QStringLiteral("tally.part.") + b.key;
        ++i;
        panel.push_back(std::move(f));
      }
    }
    for (TallyRow& x : panel) x.panel = name;
    // The title row is there from the start, so front() and back() have a row to mark even before
    // any field is added.
    panel.front().panelFirst = true;
    panel.back().panelLast = true;
    for (auto& x : panel) rows.push_back(std::move(x));
  }
  if (const auto note = billDateNote(r)) {
    TallyRow n = row(TallyRowKind::Note, QStringLiteral("billDateNote"), *note);
    n.id = QStringLiteral("tally.billDateNote");
    n.panel = QStringLiteral("note");
    rows.push_back(std::move(n));
  }
  const auto keptRows = kept(r);
  if (!keptRows.empty()) {
    TallyRow head = row(TallyRowKind::KeptHead, QStringLiteral("kept"), QStringLiteral("SAVED IN VELMORA ONLY"),
                        QStringLiteral("These do not go to Tally or print on the bill."));
    head.id = QStringLiteral("tally.kept");
    head.panel = QStringLiteral("kept");
    head.panelFirst = true;
    rows.push_back(std::move(head));
    int i = 0;
    for (const auto& [label, value] : keptRows) {
      TallyRow k = row(TallyRowKind::Kept, QStringLiteral("kept.%1").arg(i++), label, value);
      k.panel = QStringLiteral("kept");
      rows.push_back(std::move(k));
    }
    // At least one kept row follows the heading here, so this marks the last detail and not the
    // heading.
    rows.back().panelLast = true;
  }
  return rows;
}

// ---- zoom ----

TallyTransform TallyZoom::bring(const QRectF& part, const QSizeF& area, const QSizeF& page) {
  const double H = area.height(), W = area.width();
  // A part at least half as tall as the area is placed with its top 12 below the area's top. A
  // smaller one gets its centre at 0.225 of the height: with an area 800 high and a part centred
  // at 1050, that is 180 - 1050 = -870.
  const double wanted = part.height() >= 0.5 * H ? 12 - part.top() : 0.5 * H * 0.45 - part.center().y();
  const double x = std::clamp(0.0, std::min(0.0, W - page.width()), 0.0);
  // A page shorter than the area stays at the top. The test also keeps the lower bound from rising
  // above the upper one, which std::clamp does not allow.
  const double y = H - page.height() > 0 ? 0 : std::clamp(wanted, H - page.height(), 0.0);
  return {1, x, y};
}

// Gives no transform when the page is already enlarged, which the caller takes as a wish to go
// back to the whole. The margin above 1 lets a barely noticeable zoom still count as none.
std::optional<TallyTransform> TallyZoom::doubleTap(const TallyTransform& now, const QPointF& tap, const QSizeF& area,
                                                   const QSizeF& page) {
  if (now.scale > 1.05) return std::nullopt;
  const double s = kTapScale;
  // Finds the page point under the tap so that it can stay there. With scale 1, y at -100 and a
  // tap at 200, that point is 300; at a target scale of 2 the new y is 200 - 600 = -400, before
  // the limits are applied.
  const QPointF q((tap.x() - now.x) / now.scale, (tap.y() - now.y) / now.scale);
  const double x = std::clamp(tap.x() - s * q.x(), std::min(0.0, area.width() - s * page.width()), 0.0);
  const double c = area.height() - s * page.height();
  const double y = c > 0 ? 0 : std::clamp(tap.y() - s * q.y(), c, 0.0);
  return TallyTransform{s, x, y};
}

// Scrolls up and down only; scale and x pass through. A positive dy moves the page up, until its
// end meets the bottom of the area.
TallyTransform TallyZoom::wheel(const TallyTransform& now, double dy, const QSizeF& area, const QSizeF& page) {
  const double limit = area.height() - page.height() * now.scale;
  const double y = limit >= 0 ? 0 : std::clamp(now.y - dy, limit, 0.0);
  return {now.scale, now.x, y};
}

TallyTransform TallyZoom::held(TallyTransform t, const QSizeF& area, const QSizeF& page) {
  // The scale is limited first because the bounds for x and y depend on it.
  t.scale = std::clamp(t.scale, 1.0, kMaxScale);
  // The min with 0 pins a page smaller than the area to the left edge and keeps the clamp bounds
  // in order.
  const double minX = std::min(0.0, area.width() - page.width() * t.scale);
  const double minY = std::min(0.0, area.height() - page.height() * t.scale);
  t.x = std::clamp(t.x, minX, 0.0);
  t.y = std::clamp(t.y, minY, 0.0);
  return t;
}

// ---- the view's state ----

TallyVoucherViewState::TallyVoucherViewState(QObject* parent)
    : QObject(parent),
      rows_(new KeyedListModel<TallyRow>({{"rowKey", &TallyRow::key},
                                          {"kind", [](const TallyRow& r) { return int(r.kind); }},
                                          {"panel", &TallyRow::panel},
                                          {"a", &TallyRow::a},
                                          {"b", &TallyRow::b},
                                          {"c", &TallyRow::c},
                                          {"d", &TallyRow::d},
                                          {"elementId", &TallyRow::id},
                                          {"strong", &TallyRow::strong},
                                          {"indent", &TallyRow::indent},
                                          {"panelFirst", &TallyRow::panelFirst},
                                          {"panelLast", &TallyRow::panelLast}},
                                         [](const TallyRow& r) { return r.key; }, this)),
      chips_(new KeyedListModel<TallyChip>({{"name", &TallyChip::name}, {"label", &TallyChip::label}},
                                           [](const TallyChip& c) { return c.name; }, this)) {}

KeyedListModelBase* TallyVoucherViewState::rows() const { return rows_; }
KeyedListModelBase* TallyVoucherViewState::chips() const { return chips_; }

// Takes a new reading, or none, which empties the page and the chips. A missing post status marks
// the voucher as a draft.
void TallyVoucherViewState::setReading(const std::optional<VoucherUnderstanding>& r, const QString& companyName,
                                       const std::optional<QString>& postStatus,
                                       const std::optional<QString>& balanceBefore) {
  rowList_ = r ? TallyVoucherView::page(*r, companyName, balanceBefore) : std::vector<TallyRow>{};
  chipList_ = r ? TallyVoucherView::chips(TallyVoucherView::blocks(*r)) : std::vector<TallyChip>{};
  draft_ = !postStatus.has_value();
  status_ = postStatus.value_or(QStringLiteral("Draft · not in Tally yet"));
  // The first fill of a long page shows only the opening rows and leaves the rest to moreRows().
  // Once rows are on screen the complete list is set at once, so an update does not shorten what
  // the reader already sees.
  if (rows_->isEmpty() && rowList_.size() > size_t(kFirstRows))
    rows_->appendRows({rowList_.begin(), rowList_.begin() + kFirstRows});
  else
    rows_->setRows(rowList_);
  chips_->setRows(chipList_);
  // Boxes of parts no longer on the page are forgotten; the focus and the zoom stay.
  QSet<QString> names;
  // Uses the complete list and not the model, so a part whose rows are still to be appended keeps
  // its box.
  for (const TallyRow& x : rowList_) names.insert(x.panel);
  for (auto it = parts_.begin(); it != parts_.end();) it = names.contains(it->first) ? std::next(it) : parts_.erase(it);
  Q_EMIT layoutChanged();
}

// Appends the next slice, starting at the model's row count. This relies on the model holding the
// beginning of rowList_, in the same order. Does nothing once all rows are shown.
void TallyVoucherViewState::moreRows() {
  const size_t have = size_t(rows_->count());
  if (have >= rowList_.size()) return;
  const size_t next = std::min(rowList_.size(), have + size_t(kMoreRows));
  rows_->appendRows({rowList_.begin() + std::ptrdiff_t(have), rowList_.begin() + std::ptrdiff_t(next)});
  Q_EMIT layoutChanged();
}

// bring() cannot move past the end of the page, so a focused part near the end needs spare room
// below it to reach its place: 440 for an area 800 high.
double TallyVoucherViewState::bottomSpace() const {
  return focus_ == QLatin1String("whole") ? 24 : 0.55 * area_.height();
}

// The page is as wide as the area, so at scale 1 there is no sideways travel.
QSizeF TallyVoucherViewState::pageSize() const { return {area_.width(), pageHeight_}; }

void TallyVoucherViewState::setArea(double width, double height) { area_ = QSizeF(width, height); }
void TallyVoucherViewState::setPageHeight(double height) { pageHeight_ = height; }
// The box is in page coordinates at scale 1, which is what bring() expects.
void TallyVoucherViewState::setPartBox(const QString& name, double y, double height) {
  parts_[name] = QRectF(0, y, area_.width(), height);
}

void TallyVoucherViewState::moveTo(TallyTransform t, bool animated) {
  // The animated flag is compared too, so a move to the same place in the other mode is still
  // announced.
  if (t == t_ && animated == animated_) return;
  t_ = t;
  animated_ = animated;
  Q_EMIT transformChanged();
}

// Tapping the chip of the part already in focus goes back to the whole page.
void TallyVoucherViewState::chip(const QString& name) { show(focus_ == name ? QStringLiteral("whole") : name); }

// Sets the focus and counts the request, even when the name is unchanged. The whole page can be
// shown at once, but a part has to wait for laidOut(), because the focus changes bottomSpace() and
// with it the page's height.
void TallyVoucherViewState::show(const QString& name) {
  ++clicks_;
  focus_ = name;
  pendingBring_.reset();
  if (name == QLatin1String("whole")) {
    Q_EMIT focusChanged();
    moveTo({}, true);
    return;
  }
  // Set before the signal, so a handler that calls laidOut() straight away already finds the
  // request.
  pendingBring_ = name;
  Q_EMIT focusChanged();
}

// Carries out the move that show() asked for, provided the focus is still on that part.
void TallyVoucherViewState::laidOut() {
  if (!pendingBring_ || *pendingBring_ != focus_) return;
  const QString name = *pendingBring_;
  // Cleared before the box is looked up, so a request runs once: a part without a box is dropped
  // and not tried again at the next layout.
  pendingBring_.reset();
  const auto it = parts_.find(name);
  if (it == parts_.end() || area_.isEmpty() || pageHeight_ <= 0) return;
  moveTo(TallyZoom::bring(it->second, area_, pageSize()), true);
}

void TallyVoucherViewState::doubleTap(double x, double y) {
  // The limits cannot be worked out until both the area and the page height have been reported.
  if (area_.isEmpty() || pageHeight_ <= 0) return;
  const auto t = TallyZoom::doubleTap(t_, QPointF(x, y), area_, pageSize());
  if (!t) {
    show(QStringLiteral("whole"));
    return;
  }
  // Zooming in by hand leaves the focused part. show() is not used here because it would also
  // reset the zoom.
  if (focus_ != QLatin1String("whole")) {
    focus_ = QStringLiteral("whole");
    pendingBring_.reset();
    Q_EMIT focusChanged();
  }
  moveTo(*t, true);
}

void TallyVoucherViewState::wheel(double dy) {
  if (area_.isEmpty() || pageHeight_ <= 0) return;
  // Not animated, so the page follows the wheel directly; drag() and pinch() do the same.
  moveTo(TallyZoom::wheel(t_, dy, area_, pageSize()), false);
}

void TallyVoucherViewState::pinch(double factor, double cx, double cy) {
  const double s = std::clamp(t_.scale * factor, 1.0, TallyZoom::kMaxScale);
  // The ratio actually reached after the limits, not the factor asked for. At the largest scale it
  // is 1, so pinching further does not shift the page.
  const double k = s / t_.scale;
  // Keeps the page point under the fingers in place. From scale 1 to 1.5 with x at -100 and the
  // centre at 100, the new x is 100 - 200 * 1.5 = -200, and page point 200 is still at 100.
  moveTo(TallyZoom::held({s, cx - (cx - t_.x) * k, cy - (cy - t_.y) * k}, area_, pageSize()), false);
}

// Moves by the finger's travel at the same scale; held() stops the page at its edges.
void TallyVoucherViewState::drag(double dx, double dy) {
  moveTo(TallyZoom::held({t_.scale, t_.x + dx, t_.y + dy}, area_, pageSize()), false);
}
