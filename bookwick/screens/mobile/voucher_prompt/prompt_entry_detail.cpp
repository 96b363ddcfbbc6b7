// The entry's detail: the summary card, the item, GST and tax rows, the ledger lines and the card heads.
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/prompt_balance.h"
#include "screens/mobile/voucher_prompt/prompt_entry_rows.h"
#include "core/clock.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "core/async.h"
#include "screens/mobile/voucher_prompt/prompt_compose.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include <nlohmann/json.hpp>
#include <QPointer>
#include <QVariantMap>
#include <QRegularExpression>
#include <QSet>

// Text comes back untouched unless it is exactly yyyy-MM-dd and a real day. With currentYear 2025,
// "2025-04-05" becomes "5 Apr" and "2024-04-05" becomes "5 Apr 2024".
QString PromptEntry::detailDay(const QString& text, int currentYear) {
  static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  const QDate d = QDate::fromString(text, Qt::ISODate);
  // Both tests are needed: the pattern refuses any longer or looser form the date parser might
  // take, and isValid refuses a well-formed but impossible day such as 2025-02-30. It also guards
  // the month index below.
  if (!iso.match(text).hasMatch() || !d.isValid()) return text;
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The parts are joined with no-break spaces, so a date cannot be split across two lines.
  QString out = QString::number(d.day()) + QChar(0x00A0) + QLatin1String(months[d.month() - 1]);
  if (d.year() != currentYear) out += QChar(0x00A0) + QString::number(d.year());
  return out;
}

// Both conditions must hold: the value's source is the entry date and its place is "velmora".
// detailSummary leaves such a field out even though it has a value.
bool PromptEntry::pendingDetail(const VoucherUnderstanding& r, const VoucherDetailCategory& c, const VoucherDetailField& f) {
  return r.detailSource(c.key, f.key) == QStringLiteral("entry date") && r.detailPlace(c, f) == QLatin1String("velmora");
}

// Walks the category's fields in their own order and makes one phrase for each field that has a
// value: a word before, the value, a word after. An order number 45 with 30 credit days reads
// "Order 45 · 30 days credit". A category with nothing to show gives an empty string.
QString PromptEntry::detailSummary(const VoucherUnderstanding& r, const VoucherDetailCategory& c, int currentYear) {
  // Zero stands for "this year", taken from the clock in local time, so around midnight at New
  // Year the local date decides and not the UTC one.
  if (currentYear == 0) currentYear = Clock::instance().nowUtc().toLocalTime().date().year();
  // The word before the value and the word after it, by category and field.
  static const QHash<QString, std::pair<const char*, const char*>> words{
      {QStringLiteral("dispatch.lrNo"), {"LR", ""}},
      {QStringLiteral("dispatch.lrDate"), {"LR date", ""}},
      {QStringLiteral("dispatch.deliveryNoteNo"), {"Challan", ""}},
      {QStringLiteral("order.orderNo"), {"Order", ""}},
      {QStringLiteral("order.orderDate"), {"order date", ""}},
      {QStringLiteral("order.dueDate"), {"due", ""}},
      {QStringLiteral("order.otherReferences"), {"Ref", ""}},
      {QStringLiteral("order.creditDays"), {"", "days credit"}},
      {QStringLiteral("eway.billNo"), {"No.", ""}},
      {QStringLiteral("eway.billDate"), {"dated", ""}},
      {QStringLiteral("eway.distanceKm"), {"", "km"}},
      {QStringLiteral("einvoice.irn"), {"IRN", ""}},
      {QStringLiteral("einvoice.ackNo"), {"Ack", ""}},
      {QStringLiteral("einvoice.ackDate"), {"dated", ""}},
      {QStringLiteral("bank.instrumentDate"), {"dated", ""}},
      {QStringLiteral("bank.accountNo"), {"A/c", ""}},
      {QStringLiteral("bank.ifsc"), {"IFSC", ""}},
      {QStringLiteral("bank.favouring"), {"favouring", ""}},
      {QStringLiteral("linked.originalInvoiceNo"), {"Bill", ""}},
      {QStringLiteral("linked.originalInvoiceDate"), {"dated", ""}},
      {QStringLiteral("export.shippingBillNo"), {"Shipping bill", ""}},
      {QStringLiteral("export.billOfEntryNo"), {"Bill of entry", ""}},
      {QStringLiteral("export.portCode"), {"Port", ""}},
      {QStringLiteral("billTo.gstin"), {"GSTIN", ""}},
      {QStringLiteral("billTo.pincode"), {"PIN", ""}},
      {QStringLiteral("shipTo.gstin"), {"GSTIN", ""}},
      {QStringLiteral("shipTo.pincode"), {"PIN", ""}},
      {QStringLiteral("supplierBill.billDate"), {"dated", ""}}};
  // Maps the stored transfer type to the wording shown. A type that is not listed, such as
  // "Cheque", is shown as stored, because the lookup falls back to the value itself.
  static const QHash<QString, QString> transferNames{{QStringLiteral("Inter Bank Transfer"), QStringLiteral("NEFT / RTGS")},
                                                     {QStringLiteral("Same Bank Transfer"), QStringLiteral("Same bank transfer")},
                                                     {QStringLiteral("e-Fund Transfer"), QStringLiteral("Online transfer")},
                                                     {QStringLiteral("Electronic Cheque"), QStringLiteral("e-Cheque")},
                                                     {QStringLiteral("Electronic DD/PO"), QStringLiteral("e-DD / PO")},
                                                     {QStringLiteral("Others"), QStringLiteral("Other")}};
  // Read before the loop because the label of the instrument number depends on it, whatever order
  // the two fields come in.
  const QString transfer = r.detail(QStringLiteral("bank"), QStringLiteral("transactionType")).value_or(QString());
  const bool cheque = transfer == QLatin1String("Cheque");
  const bool purchaseSide = r.kind() == QStringLiteral("Purchase") || r.kind() == QStringLiteral("Debit Note");
  const QString companyState = entry_rows::entryTextAt(r.data(), "companyState").value_or(QString());
  QStringList phrases;
  for (const VoucherDetailField& f : c.fields) {
    const auto value = r.detail(c.key, f.key);
    const QString id = c.key + QLatin1Char('.') + f.key;
    // For a cheque the transaction type is dropped, since the instrument number already reads
    // "Cheque no.". The other bank fields still show.
    if (!value || pendingDetail(r, c, f) || (c.key == QLatin1String("bank") && cheque && f.key == QLatin1String("transactionType")))
      continue;
    QStringList phrase;
    // Stays true when the raw value must follow the lead word. Branches that have already worked
    // the value into their phrase set it to false, otherwise the value would appear twice.
    bool repeat = true;
    if (id == QLatin1String("billTo.registration")) {
      phrase << QStringLiteral("GST ") + value->toLower();
      repeat = false;
    } else if (id == QLatin1String("billTo.placeOfSupply")) {
      // A place of supply equal to the company's own state is called local, as a purchase or a
      // sale by voucher kind; any other state is named, as in "supply to Kerala". If the company
      // state is absent, a filled-in place takes the second form.
      phrase << (*value == companyState ? (purchaseSide ? QStringLiteral("local purchase") : QStringLiteral("local sale"))
                                        : QStringLiteral("supply to ") + *value);
      repeat = false;
    } else if (id == QLatin1String("bank.transactionType")) {
      phrase << transferNames.value(*value, *value);
      repeat = false;
    } else if (id == QLatin1String("bank.instrumentNo")) {
      // The number's name follows the transfer type: "Cheque no." for a cheque, "UTR" for the
      // three electronic transfers tested here, and plain "No." for everything else, including no
      // type at all.
      phrase << (cheque ? QStringLiteral("Cheque no.")
                 : transfer == QLatin1String("e-Fund Transfer") || transfer == QLatin1String("Inter Bank Transfer") ||
                         transfer == QLatin1String("Same Bank Transfer")
                     ? QStringLiteral("UTR")
                     : QStringLiteral("No."));
    } else if (const auto w = words.constFind(id); w != words.cend() && *w->first) {
      // Reached only when the table has a non-empty lead word. Fields like credit days have an
      // empty one and start directly with the value.
      phrase << QLatin1String(w->first);
    }
    if (repeat) {
      QString shown = *value;
      if (id == QLatin1String("eway.billNo")) {
        // A twelve-digit e-way bill number reads in fours that do not part.
        static const QRegularExpression twelve(QStringLiteral("^\\d{12}$"));
        if (twelve.match(shown).hasMatch()) shown = shown.left(4) + QChar(0x00A0) + shown.mid(4, 4) + QChar(0x00A0) + shown.mid(8);
      } else if (f.keyboard == QLatin1String("date")) {
        shown = detailDay(shown, currentYear);
      }
      phrase << shown;
    }
    // The trailing word is looked up afresh because it applies whichever branch ran above; this is
    // how "30" gains "days credit" and "120" gains "km".
    if (const auto w = words.constFind(id); w != words.cend() && *w->second) phrase << QLatin1String(w->second);
    if (f.keyboard == QLatin1String("date") && r.detailSource(c.key, f.key) == QStringLiteral("bill date"))
      phrase << QStringLiteral("(bill") + QChar(0x00A0) + QStringLiteral("date)");
    QString joined = phrase.join(QLatin1Char(' '));
    // A phrase of up to 14 characters is made unbreakable: "LR date 5 Apr" has 13, so it stays on
    // one line. Longer phrases keep their ordinary spaces and can wrap, though the no-break spaces
    // already inside a date or an e-way number remain.
    if (joined.size() <= 14) joined.replace(QLatin1Char(' '), QChar(0x00A0));
    phrases << joined;
  }
  // A no-break space stands before the dot and an ordinary one after it, so a line can break only
  // after the dot and no line begins with one.
  return phrases.join(QString(QChar(0x00A0)) + QChar(0x00B7) + QLatin1Char(' '));
}

// Words the rate and where it came from, such as "18% GST, from the item in Tally". Without a rate
// it returns a prompt instead, and itemNotes gives that prompt the accent tone by checking the
// same field.
QString PromptEntry::gstSource(const Json& line) {
  const auto rate = entry_rows::entryTextAt(line, "gstRate");
  if (!rate) return QStringLiteral("GST rate to be answered");
  const QString source = entry_rows::entryTextAt(line, "gstSource").value_or(QString());
  const QString head = PromptSheets::trimZeros(*rate) + QStringLiteral("% GST, ");
  // Tested before the general labels because such a source also starts with "as on " and would
  // otherwise be caught by that case.
  if (sameBill(line)) return head + QStringLiteral("same as that bill");
  // An empty source counts as said by the user. A source "as on 12 May" loses its first six
  // characters and reads "same as 12 May", and a source that fits no case is shown word for word.
  const QString label = source.isEmpty() || source == QLatin1String("said") ? QStringLiteral("as you said")
                        : source == QLatin1String("answered")               ? QStringLiteral("as you answered")
                        : source == QLatin1String("item master")            ? QStringLiteral("from the item in Tally")
                        : source.startsWith(QLatin1String("as on "))        ? QStringLiteral("same as ") + source.mid(6)
                                                                            : source;
  return VoucherPromptScreenState::keepDates(head + label);
}

// Tells whether the line's GST rate was taken from the very bill that also supplied the last
// price. It needs a rate, a lastToParty object with a bill number, and a source that starts with
// "as on " and mentions that number.
bool PromptEntry::sameBill(const Json& line) {
  if (!entry_rows::entryTextAt(line, "gstRate") || !line.contains("lastToParty") || !line["lastToParty"].is_object()) return false;
  const auto number = entry_rows::entryTextAt(line["lastToParty"], "number");
  const QString source = entry_rows::entryTextAt(line, "gstSource").value_or(QString());
  // The empty check matters: every string contains the empty string, so without it a blank bill
  // number would match any "as on " source.
  return number && !number->isEmpty() && source.startsWith(QLatin1String("as on ")) && source.contains(*number);
}

// Builds the last price sentence for this party. The rate is the one required part: without it, or
// without a lastToParty object, there is no sentence. A missing unit reads "unit".
std::optional<QString> PromptEntry::lastToParty(const VoucherUnderstanding& r, const Json& line, int currentYear) {
  if (!line.contains("lastToParty") || !line["lastToParty"].is_object()) return std::nullopt;
  const Json& last = line["lastToParty"];
  const auto rate = entry_rows::entryTextAt(last, "rate");
  if (!rate) return std::nullopt;
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  QString when;
  // This date is eight digits without dashes, unlike the one detailDay reads. With currentYear
  // 2025, "20240503" gives ", 3 May 2024" and "20250503" gives ", 3 May"; toInt drops the leading
  // zero of the day.
  static const QRegularExpression ymd(QStringLiteral("^\\d{8}$"));
  if (const auto d = entry_rows::entryTextAt(last, "date"); d && ymd.match(*d).hasMatch()) {
    const int month = d->mid(4, 2).toInt();
    // The range check keeps the array index within the twelve names. A month such as 13 leaves the
    // date out and the rest of the sentence stands.
    if (month >= 1 && month <= 12) {
      when = QStringLiteral(", %1 %2").arg(d->mid(6, 2).toInt()).arg(QLatin1String(months[month - 1]));
      if (d->left(4).toInt() != currentYear) when += QLatin1Char(' ') + d->left(4);
    }
  }
  const QString kind = r.kind().value_or(QString());
  // On the purchase side the party is the seller, so the price was "from" them; for other kinds it
  // was "to" them.
  const bool from = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  QString text = (from ? QStringLiteral("Last price from") : QStringLiteral("Last price to")) +
                 QStringLiteral(" this party: ") + OnbFmt::moneyText(*rate) + QStringLiteral(" per ") +
                 entry_rows::entryTextAt(last, "unit").value_or(QStringLiteral("unit"));
  // The date is added only together with a bill number, because its leading comma continues the
  // words "on bill 45".
  if (const auto number = entry_rows::entryTextAt(last, "number"); number && !number->isEmpty())
    text += QStringLiteral(" on bill ") + *number + when;
  return VoucherPromptScreenState::keepDates(text);
}

// Looks for the name as whole words in order, ignoring case and the amount of space between them.
// "Red Pen" is found in "two red  pen" but not in "red pens". itemRows uses it to decide whether
// alternatives are worth offering.
bool PromptEntry::nameInWords(const QString& name, const QString& words) {
  const QStringList parts = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // A blank name must stop here, because the pattern built from no words could match at an empty
  // spot in the text.
  if (parts.isEmpty()) return false;
  QStringList escaped;
  // Each word is escaped so that brackets, dots or plus signs in an item name are matched
  // literally and do not act as pattern syntax.
  for (const QString& p : parts) escaped << QRegularExpression::escape(p);
  // The look-arounds demand that no word character touches either end of the name. The Unicode
  // option makes that hold for letters outside ASCII too, so names in other scripts get proper
  // word edges.
  const QRegularExpression whole(QStringLiteral("(?<![\\w])") + escaped.join(QStringLiteral("\\s+")) + QStringLiteral("(?![\\w])"),
                                 QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return whole.match(words).hasMatch();
}

// Collects the small lines under a stock item, in display order: last price, GST, unit, godown,
// then the earlier value. Keys take the form "item.2.gst", so they stay unique per line.
std::vector<PromptEntryRow> PromptEntry::itemNotes(const VoucherUnderstanding& r, int i, const Json& it,
                                                   const PromptEntryLook& look) {
  entry_rows::EntryRows rows;
  const auto note = [&](const QString& suffix, const QString& text, const QString& tone = QStringLiteral("muted")) {
    PromptEntryRow n = entry_rows::ofKind(PromptRowKind::Note, QStringLiteral("item.%1.").arg(i) + suffix, text);
    n.tone = tone;
    rows.push_back(std::move(n));
  };
  const auto last = lastToParty(r, it, look.currentYear);
  const bool same = sameBill(it);
  // When the price and the GST rate come from the same bill, the rate is added to this one
  // sentence. The dereference always has a value, since sameBill returns true only after finding
  // gstRate.
  if (last) note(QStringLiteral("last"), same ? *last + QStringLiteral(", ") + PromptSheets::trimZeros(*entry_rows::entryTextAt(it, "gstRate")) + QStringLiteral("% GST") : *last);
  // Left out only when the note above already carries the rate. If sameBill holds but the last
  // price has no rate, there is no such note, so the GST note still appears.
  if (!(same && last)) note(QStringLiteral("gst"), gstSource(it), entry_rows::entryTextAt(it, "gstRate") ? QStringLiteral("muted") : QStringLiteral("accent"));
  if (const auto unitNote = entry_rows::entryTextAt(it, "unitNote")) {
    QString text = *unitNote;
    const qsizetype at = text.indexOf(QLatin1String(" taken as "));
    // The ten replaced characters are " taken as " with both its spaces, so "1 box taken as 10
    // pcs" becomes "1 box = 10 pcs". Only the first occurrence changes.
    if (at >= 0) text.replace(at, 10, QStringLiteral(" = "));
    note(QStringLiteral("unit"), text);
  }
  if (it.contains("godown") && it["godown"].is_object())
    if (const auto godown = entry_rows::entryTextAt(it["godown"], "name")) note(QStringLiteral("godown"), QStringLiteral("Godown: ") + *godown);
  // wasNotes is keyed by the item's row key without a suffix. A missing entry gives an empty
  // string and no note.
  if (const QString was = look.wasNotes.value(QStringLiteral("item.%1").arg(i)); !was.isEmpty())
    note(QStringLiteral("was"), was, QStringLiteral("was"));
  return rows;
}

// Builds the section in order: heading, one block per line, then the add row. A line is either a
// ledger line or a stock item, and each kind has its own numbering in the row keys.
std::vector<PromptEntryRow> PromptEntry::itemRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                  const PromptEntryLook& look) {
  entry_rows::EntryRows rows;
  const std::vector<Json> items = r.items();
  const std::vector<Json> quote = r.quoteLines();
  // The flag counts only when it is a real boolean true. A missing flag or one of another type
  // makes the line a stock item.
  const auto account = [](const Json& it) { return it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>(); };
  const auto stock = std::count_if(items.begin(), items.end(), [&](const Json& it) { return !account(it); });
  // The heading counts stock items only: two items and one freight ledger line give "ITEMS · 2",
  // while a voucher of ledger lines alone, or an empty one, gets "PARTICULARS".
  rows.push_back(entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("items.head"),
                        stock == 0   ? QStringLiteral("PARTICULARS")
                        : stock == 1 ? QStringLiteral("ITEM")
                                     : QStringLiteral("ITEMS · %1").arg(stock)));
  // Counts ledger lines only, while i counts every line. With lines stock, ledger, stock, ledger,
  // the last has i = 3 but n = 1, so its keys are "acct.1" and "account.1.amount". Mixing the two
  // would point an answer at the wrong line.
  int n = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Json& it = items[i];
    // Quote lines are paired with items by position. The quote can be shorter than the item list,
    // and then q is empty and the line falls back to its own figures.
    const std::optional<Json> q = i < quote.size() ? std::optional(quote[i]) : std::nullopt;
    if (i > 0) rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.item.%1").arg(i)));
    const bool inclusive = entry_rows::entryTextAt(it, "basis") == QStringLiteral("inclusive");
    if (account(it)) {
      // A ledger line: its pick field under "acct.<n>", its amount on the number sheet, its Bill-wise asked again.
      const std::optional<Json> ledger = it.contains("ledger") && it["ledger"].is_object() ? std::optional(it["ledger"]) : std::nullopt;
      const QString id = QStringLiteral("acct.%1").arg(n);
      entry_rows::pickField(rows, id, ledger ? entry_rows::entryTextAt(*ledger, "name") : std::nullopt, QStringLiteral("ledger"),
                VoucherAlternative::of(ledger, it), answers, gstSource(it));
      // The computed taxable amount wins; before there is one, the line's own rate serves as its
      // amount. With neither, the row has no value.
      const auto figure = (q && entry_rows::entryTextAt(*q, "taxable")) ? entry_rows::entryTextAt(*q, "taxable") : entry_rows::entryTextAt(it, "rate");
      PromptEntryRow amount = entry_rows::lineRow(QStringLiteral("account.%1.amount").arg(n), QStringLiteral("Amount"),
                                      figure ? std::optional(VoucherPromptScreenState::money(*figure)) : std::nullopt,
                                      QStringLiteral("lineAmount"));
      // The row's value carries the ledger line's number n, not the shown amount, so that the
      // action can tell which line it belongs to. The bill row below does the same.
      amount.value = QString::number(n);
      amount.caption = QStringLiteral("Change amount for ") +
                       (ledger && entry_rows::entryTextAt(*ledger, "name") ? *entry_rows::entryTextAt(*ledger, "name") : QStringLiteral("this ledger line"));
      rows.push_back(std::move(amount));
      if (it.contains("bill") && it["bill"].is_object()) {
        const QString type = entry_rows::entryTextAt(it["bill"], "bill_type").value_or(QString());
        const QString name = entry_rows::entryTextAt(it["bill"], "name").value_or(QString());
        // Only "On Account" and "New Ref" have wording of their own. Every other type, an absent
        // one included, reads "Against bill" followed by the name.
        PromptEntryRow bill = entry_rows::lineRow(QStringLiteral("account.%1.bill").arg(n), QStringLiteral("Bill-wise"),
                                      type == QLatin1String("On Account") ? QStringLiteral("On account")
                                      : type == QLatin1String("New Ref")  ? QStringLiteral("New bill ") + name
                                                                          : QStringLiteral("Against bill ") + name,
                                      QStringLiteral("lineBill"));
        bill.value = QString::number(n);
        rows.push_back(std::move(bill));
      }
      // Must advance before the continue, or the next ledger line would reuse the same keys. The
      // continue skips the stock part below, which does not apply here.
      ++n;
      continue;
    }
    std::optional<QString> name;
    const std::optional<Json> master = it.contains("item") && it["item"].is_object() ? std::optional(it["item"]) : std::nullopt;
    if (master) name = entry_rows::entryTextAt(*master, "name");
    PromptEntryRow row = entry_rows::plain(QStringLiteral("item.%1").arg(i), {}, name.value_or(QStringLiteral("Choose the item")));
    if (!name) row.tone = QStringLiteral("accent");
    // The unit the user said stands in until the line has a settled unit. If both are absent it is
    // empty, and the quantity is trimmed so no trailing space is left.
    const QString unit = entry_rows::entryTextAt(it, "unit").value_or(entry_rows::entryTextAt(it, "unitSaid").value_or(QString())).trimmed();
    // Order of preference: the rate as entered in the quote, the line's own rate, then the quote's
    // net rate. Putting the entered rate first keeps the row showing the figure that was typed,
    // even where the net rate differs.
    const auto rate = (q ? entry_rows::entryTextAt(*q, "enteredRate") : std::nullopt) ? entry_rows::entryTextAt(*q, "enteredRate")
                      : entry_rows::entryTextAt(it, "rate")                           ? entry_rows::entryTextAt(it, "rate")
                      : q                                            ? entry_rows::entryTextAt(*q, "netRate")
                                                                     : std::nullopt;
    // A value-only line has an amount but no stock movement, so its subtitle replaces "quantity ×
    // rate", and a quantity the user mentioned is only quoted back.
    const bool valueOnly = it.contains("amountOnly") && it["amountOnly"].is_boolean() && it["amountOnly"].get<bool>();
    if (valueOnly) {
      row.sub = QStringLiteral("Value only");
      if (it.contains("said") && it["said"].is_object())
        if (const auto said = entry_rows::entryTextAt(it["said"], "quantity")) row.sub += QStringLiteral(" · you said ") + *said;
    } else {
      const auto qty = entry_rows::entryTextAt(it, "quantity");
      // Missing parts are named in place, so a line with neither reads "quantity to add × rate to
      // add".
      row.sub = (qty ? (*qty + QLatin1Char(' ') + unit).trimmed() : QStringLiteral("quantity to add")) +
                QStringLiteral(" × ") + (rate ? OnbFmt::moneyText(*rate) : QStringLiteral("rate to add"));
    }
    if (q)
      if (const auto amount = entry_rows::entryTextAt(*q, "taxable")) {
        row.figure = VoucherPromptScreenState::money(*amount);
        // An inclusive rate and the taxable figure differ by the tax, so the figure is marked
        // "Before GST" to explain why quantity times rate does not equal it.
        if (inclusive) row.figureNote = QStringLiteral("Before GST");
      }
    row.action = QStringLiteral("item");
    rows.push_back(std::move(row));
    const auto note = [&](const QString& suffix, const QString& text) {
      PromptEntryRow x = entry_rows::ofKind(PromptRowKind::Note, QStringLiteral("item.%1.").arg(i) + suffix, text);
      x.tone = QStringLiteral("muted");
      rows.push_back(std::move(x));
    };
    if (valueOnly) note(QStringLiteral("stock"), QStringLiteral("Stock quantity will not change."));
    if (inclusive)
      note(QStringLiteral("basis"), (valueOnly ? QStringLiteral("Entered value") : QStringLiteral("Rate")) + QStringLiteral(" includes GST"));
    for (auto& x : itemNotes(r, int(i), it, look)) rows.push_back(std::move(x));
    // The line's confirmed batches, last in the row, with the way back to the batch page.
    QString confirmation;
    // The call also fills confirmation, which the heading below hands on as its value, so it has
    // to run before that row is built.
    const auto batches = VoucherPromptScreenState::stockBatchSummary(r, int(i), &confirmation);
    if (!batches.empty()) {
      PromptEntryRow head = entry_rows::plain(QStringLiteral("entry.item.%1.batches").arg(i), {}, QStringLiteral("Batches"), QStringLiteral("Change"));
      head.action = QStringLiteral("changeBatches");
      head.value = confirmation;
      rows.push_back(std::move(head));
      for (size_t b = 0; b < batches.size(); ++b) {
        PromptEntryRow x = entry_rows::plain(QStringLiteral("entry.item.%1.batch.%2").arg(i).arg(b), {}, batches[b].batch);
        x.sub = batches[b].godown.isEmpty() ? batches[b].line : batches[b].line + QStringLiteral(" \u00b7 ") + batches[b].godown;
        x.tone = QStringLiteral("muted");
        rows.push_back(std::move(x));
      }
    }
    // "Or did you mean" under the row, unless the name was said as it stands or the item was answered.
    const auto alternatives = VoucherAlternative::of(master, it);
    const QString id = QStringLiteral("item.%1").arg(i);
    // All three conditions must hold for the offer: there are alternatives, no answer is stored
    // under this item's key, and the chosen name does not stand whole in the line's source text.
    // An unnamed item skips the last test and still gets them.
    if (!alternatives.empty() && !answers.contains(id) && !(name && nameInWords(*name, entry_rows::entryTextAt(it, "sourceText").value_or(QString())))) {
      entry_rows::EntryRows alt;
      // pickField writes into a scratch list and only its Alt rows are kept, because the item row
      // above already shows the chosen name.
      entry_rows::pickField(alt, id, name, QStringLiteral("item"), alternatives, answers);
      for (auto& a : alt)
        if (a.kind == PromptRowKind::Alt) rows.push_back(std::move(a));
    }
  }
  if (items.empty()) {
    PromptEntryRow none = entry_rows::plain(QStringLiteral("items.none"), {}, QStringLiteral("No item yet. Add one below."));
    none.tone = QStringLiteral("accent");
    rows.push_back(std::move(none));
  }
  // The label follows the stock count, so a voucher with only ledger lines, or with no lines yet,
  // offers a service or charge.
  PromptEntryRow add = entry_rows::ofKind(PromptRowKind::Add, QStringLiteral("addLine"),
                              stock > 0 ? QStringLiteral("Add an item") : QStringLiteral("Add a service or charge"));
  add.action = QStringLiteral("addLine");
  rows.push_back(std::move(add));
  return rows;
}

// Assembles the whole bill card from top to bottom: head, party, reference, items, totals and
// bill-wise. Divider rows come before the sections that have something to show, so an absent total
// or bill-wise part leaves no stray line.
std::vector<PromptEntryRow> PromptEntry::billEntry(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                   const QDate& today, const PromptEntryLook& look) {
  entry_rows::EntryRows rows;
  entry_rows::headRows(rows, r, answers, today, look.prefix, look.autoPicked);
  rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.party")));
  entry_rows::partyRows(rows, r, answers, look.prefix);
  const QString kind = r.kind().value_or(QString());
  const bool purchaseSide = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  const auto categories = r.detailCategories();
  const auto supplierBill = std::find_if(categories.begin(), categories.end(),
                                         [](const VoucherDetailCategory& c) { return c.key == QLatin1String("supplierBill"); });
  if (supplierBill != categories.end()) {
    // The supplier's bill kept as a detail: its summary once the number is there.
    const bool numbered = r.detail(QStringLiteral("supplierBill"), QStringLiteral("billNo")).has_value();
    // No year is passed, so detailSummary falls back on its own default. Without a bill number the
    // row has no value, even if other details such as the date are filled in.
    PromptEntryRow row = entry_rows::lineRow(QStringLiteral("reference"), supplierBill->title,
                                 numbered ? std::optional(PromptEntry::detailSummary(r, *supplierBill)) : std::nullopt,
                                 QStringLiteral("detail"));
    row.value = supplierBill->key;
    rows.push_back(std::move(row));
  } else if (purchaseSide || r.reference()) {
    // On the purchase side this row appears even when empty, so the supplier's number can be
    // added; on other kinds it appears only once a reference exists.
    rows.push_back(entry_rows::lineRow(QStringLiteral("reference"),
                           purchaseSide ? QStringLiteral("Supplier bill no.") : QStringLiteral("Reference"),
                           r.reference(), QStringLiteral("reference")));
  }
  rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.items")));
  for (auto& row : itemRows(r, answers, look)) rows.push_back(std::move(row));
  const Json totals = r.totals();
  // A gross total means the tax has been worked out, so the GST block is shown. Otherwise the
  // plain amount stands as a bold total, and with neither there is no total row.
  if (entry_rows::entryTextAt(totals, "gross")) {
    rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.gst")));
    for (auto& row : gstRows(r, look.gstOpen)) rows.push_back(std::move(row));
  } else if (const auto amount = r.amount()) {
    PromptEntryRow total = entry_rows::plain(QStringLiteral("totals"), {}, QStringLiteral("Amount"), OnbFmt::moneyText(*amount));
    total.strong = true;
    rows.push_back(std::move(total));
  }
  if (billWiseText(r)) {
    rows.push_back(entry_rows::ofKind(PromptRowKind::Divider, QStringLiteral("divider.billWise")));
    entry_rows::billWiseRow(rows, r);
  }
  // Runs after the last push, because it works on the list as it stands and rows added later would
  // miss it.
  entry_rows::stamp(rows, look, QStringLiteral("bill"));
  return rows;
}

// The GST heading is always returned; the breakdown of taxable value, taxes and reason is added
// only when the block is open.
std::vector<PromptEntryRow> PromptEntry::gstRows(const VoucherUnderstanding& r, bool open) {
  entry_rows::EntryRows rows;
  const Json totals = r.totals();
  // One rate on every line names the block; mixed rates, or a line without one, leave it "GST".
  QSet<QString> rates;
  bool missing = false;
  for (const Json& it : r.items()) {
    const auto rate = entry_rows::entryTextAt(it, "gstRate");
    if (rate)
      rates.insert(PromptSheets::trimZeros(*rate));
    else
      missing = true;
  }
  // Lines all at 18 give "GST 18%". Lines at 5 and 18, one line without a rate, or no lines at all
  // give plain "GST".
  const QString label = !missing && rates.size() == 1 ? QStringLiteral("GST ") + *rates.begin() + QLatin1Char('%')
                                                      : QStringLiteral("GST");
  PromptEntryRow head = entry_rows::ofKind(PromptRowKind::Line, QStringLiteral("gst"), label);
  head.figure = VoucherPromptScreenState::money(entry_rows::entryTextAt(totals, "tax").value_or(QStringLiteral("0")));
  head.action = QStringLiteral("gst");
  head.value = open ? QStringLiteral("open") : QString();
  rows.push_back(std::move(head));
  // Inside this helper r is the new row and hides the voucher r of the method, so voucher data has
  // to be passed in as arguments.
  const auto row = [&](QString key, QString caption, const std::optional<QString>& amount) {
    PromptEntryRow r = entry_rows::ofKind(PromptRowKind::Sub, std::move(key), std::move(caption));
    r.figure = VoucherPromptScreenState::money(amount.value_or(QString()));
    rows.push_back(std::move(r));
  };
  if (open) {
    row(QStringLiteral("gst.taxable"), QStringLiteral("Taxable value"), entry_rows::entryTextAt(totals, "taxable"));
    const auto ledgers = r.taxLedgerEntities();
    const bool intra = r.taxMode() == QStringLiteral("intraState");
    // With no tax ledgers the rows come from the tax mode alone: CGST and SGST within the state,
    // and IGST for every other mode, an unset one included.
    if (ledgers.empty()) {
      if (intra) {
        row(QStringLiteral("gst.cgst"), QStringLiteral("CGST"), entry_rows::entryTextAt(totals, "cgst"));
        row(QStringLiteral("gst.sgst"), QStringLiteral("SGST"), entry_rows::entryTextAt(totals, "sgst"));
      } else {
        row(QStringLiteral("gst.igst"), QStringLiteral("IGST"), entry_rows::entryTextAt(totals, "igst"));
      }
    } else {
      // The keys keep the order in which the ledgers are listed, and that order decides the
      // numbers in the "gst.tax.0", "gst.tax.1" row keys.
      QStringList keys;
      for (const auto& [key, ledger] : ledgers) keys << key;
      int i = 0;
      for (const auto& [caption, amount] : taxRows(keys, totals))
        row(QStringLiteral("gst.tax.%1").arg(i++), caption, amount);
    }
    if (const auto reason = r.taxReason()) {
      PromptEntryRow note = entry_rows::ofKind(PromptRowKind::Sub, QStringLiteral("gst.reason"),
                                   (intra ? QStringLiteral("CGST + SGST") : QStringLiteral("IGST")) +
                                       QStringLiteral(": ") + *reason);
      note.tone = QStringLiteral("muted");
      rows.push_back(std::move(note));
    }
  }
  // The round off shows whether the block is open or not.
  const auto round = entry_rows::entryTextAt(totals, "adjustment");
  if (entry_rows::nonZero(round)) {
    PromptEntryRow r = entry_rows::ofKind(PromptRowKind::Sub, QStringLiteral("gst.roundOff"), QStringLiteral("Round off"));
    r.figure = PromptEntry::signedMoney(*round);
    rows.push_back(std::move(r));
  }
  return rows;
}

// Turns tax ledger keys into captions with amounts, in one of two forms. If totals holds a figure
// for every key, each key gets its own row, so "CGST@9" reads "CGST 9%". Otherwise the keys are
// grouped by tax name and share that tax's single total.
std::vector<std::pair<QString, QString>> PromptEntry::taxRows(const QStringList& keys, const Json& totals) {
  std::vector<std::pair<QString, QString>> out;
  bool every = !keys.isEmpty();
  for (const QString& k : keys)
    if (!entry_rows::entryTextAt(totals, k.toUtf8().constData())) every = false;
  if (every) {
    for (const QString& k : keys) {
      const qsizetype at = k.indexOf(QLatin1Char('@'));
      const QString caption = at < 0 ? k : k.left(at) + QLatin1Char(' ') + k.mid(k.lastIndexOf(QLatin1Char('@')) + 1) +
                                               QLatin1Char('%');
      out.emplace_back(caption, *entry_rows::entryTextAt(totals, k.toUtf8().constData()));
    }
    return out;
  }
  // The list keeps the names in the order first seen; the map is sorted by key, so looping over it
  // would reorder the taxes.
  QStringList names;
  QMap<QString, QStringList> ratesOf;
  for (const QString& k : keys) {
    const qsizetype at = k.indexOf(QLatin1Char('@'));
    const QString name = at < 0 ? k : k.left(at);
    if (!names.contains(name)) names << name;
    if (at >= 0) ratesOf[name] << k.mid(at + 1) + QLatin1Char('%');
  }
  for (const QString& name : names) {
    const QStringList rates = ratesOf.value(name);
    out.emplace_back(rates.isEmpty() ? name : name + QLatin1Char(' ') + rates.join(QStringLiteral(" + ")),
                     entry_rows::entryTextAt(totals, name.toLower().toUtf8().constData()).value_or(QString()));
  }
  return out;
}

// Lists the ledgers the voucher posts to: goods, then taxes, then round off. Each line holds its
// own copy of the ledger data, so it does not depend on r staying alive. The ids made here are the
// ones ledgerGuid reads back.
std::vector<PromptLedgerLine> PromptEntry::ledgerLines(const VoucherUnderstanding& r) {
  std::vector<PromptLedgerLine> out;
  const QString kind = r.kind().value_or(QString());
  const bool purchaseSide = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  if (const auto goods = r.entity("goodsLedger"); goods && goods->is_object())
    out.push_back({std::make_shared<const Json>(*goods), QStringLiteral("ledger.goods"),
                   purchaseSide ? QStringLiteral("Purchase ledger") : QStringLiteral("Sales ledger")});
  for (const auto& [key, ledger] : r.taxLedgerEntities()) {
    // The first "@" becomes ":", so key "CGST@9" gets the id "ledger.tax:CGST:9" and the label
    // "CGST ledger". Any change to this form must be made in ledgerGuid as well.
    QString id = key;
    const qsizetype at = id.indexOf(QLatin1Char('@'));
    if (at >= 0) id[at] = QLatin1Char(':');
    out.push_back({std::make_shared<const Json>(ledger), QStringLiteral("ledger.tax:") + id, (at < 0 ? key : key.left(at)) + QStringLiteral(" ledger")});
  }
  // The round off ledger is listed only when the adjustment is not zero, the same test that makes
  // gstRows show its round off row.
  if (const auto round = r.entity("roundOffLedger"); round && round->is_object() && entry_rows::nonZero(entry_rows::entryTextAt(r.totals(), "adjustment")))
    out.push_back({std::make_shared<const Json>(*round), QStringLiteral("ledger.roundoff"), QStringLiteral("Round off ledger")});
  return out;
}

// Undoes the ids of ledgerLines to find the ledger's guid. The id must come without an answer
// prefix: "then.ledger.goods" matches nothing here and gives no guid, as does an unknown tax key.
std::optional<QString> PromptEntry::ledgerGuid(const VoucherUnderstanding& r, const QString& id) {
  const auto guidOf = [](const std::optional<Json>& m) -> std::optional<QString> {
    return m && m->is_object() ? entry_rows::entryTextAt(*m, "guid") : std::nullopt;
  };
  if (id == QLatin1String("ledger.goods")) return guidOf(r.entity("goodsLedger"));
  if (id == QLatin1String("ledger.roundoff")) return guidOf(r.entity("roundOffLedger"));
  QString key = id;
  // "ledger.tax:" is 11 characters long, so "ledger.tax:CGST:9" is cut to "CGST:9", and the next
  // line turns it back into the key "CGST@9".
  if (key.startsWith(QLatin1String("ledger.tax:"))) key = key.mid(11);
  if (const qsizetype colon = key.indexOf(QLatin1Char(':')); colon >= 0) key[colon] = QLatin1Char('@');
  for (const auto& [k, ledger] : r.taxLedgerEntities())
    if (k == key) return guidOf(ledger);
  return std::nullopt;
}

// With no ledgers there is no card at all. Closed, the card is one row with the ledger names
// joined by commas; open, that subtitle goes and each ledger gets a heading and a pick field.
std::vector<PromptEntryRow> PromptEntry::moreCard(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                  const PromptEntryLook& look) {
  const auto lines = ledgerLines(r);
  if (lines.empty()) return {};
  entry_rows::EntryRows rows;
  QStringList names;
  for (const auto& l : lines)
    if (const auto n = entry_rows::entryTextAt(*l.entity, "name"); n && !n->isEmpty()) names << *n;
  PromptEntryRow head = entry_rows::ofKind(PromptRowKind::Plain, QStringLiteral("ledgers"), QStringLiteral("Ledgers it goes to in Tally"));
  head.strong = true;
  head.sub = look.moreOpen ? QString() : names.join(QStringLiteral(", "));
  head.action = QStringLiteral("ledgers");
  head.value = look.moreOpen ? QStringLiteral("open") : QString();
  rows.push_back(std::move(head));
  if (look.moreOpen)
    for (const auto& l : lines) {
      rows.push_back(entry_rows::ofKind(PromptRowKind::Eyebrow, QStringLiteral("ledgers.") + l.id, l.label.toUpper()));
      entry_rows::EntryRows field;
      // The answer key carries the look's prefix, so the ledgers of the second voucher in a pair
      // are answered apart from those of the first.
      entry_rows::pickField(field, look.prefix + l.id, entry_rows::entryTextAt(*l.entity, "name"), QStringLiteral("ledger"),
                VoucherAlternative::of(*l.entity, std::nullopt), answers);
      for (auto& f : field) {
        f.value = f.kind == PromptRowKind::Pick ? QStringLiteral("small") : f.value;
        rows.push_back(std::move(f));
      }
    }
  entry_rows::stamp(rows, look, QStringLiteral("ledgers"));
  return rows;
}

// Gives the prefix that keeps a linked second voucher's answers apart. The match is by kind: in a
// purchase with a payment, the payment is last and gets "then.", the purchase gets none. A voucher
// without linked ones gets none either.
QString PromptEntry::entryAnswerPrefix(const VoucherUnderstanding& current, const VoucherUnderstanding& r) {
  const auto linked = current.linked();
  if (linked.empty()) return {};
  return linked.back().kind() == r.kind() ? QStringLiteral("then.") : QString();
}

// The way back from a prefix to its voucher: any non-empty prefix means the last linked one. If
// nothing is linked, r itself is returned.
VoucherUnderstanding PromptEntry::entryAfter(const VoucherUnderstanding& r, const QString& prefix) {
  if (prefix.isEmpty()) return r;
  const auto linked = r.linked();
  return linked.empty() ? r : linked.back();
}

// shown() is tested first, so the understanding is read only when the entry is on show. A pair
// needs at least two linked vouchers.
bool PromptEntry::pairShown() const { return shown() && state_->understanding()->linked().size() >= 2; }

// Explains why two vouchers appear together. The cash or bank name comes from the last linked
// voucher, the one that moves the money, as in "Purchase bill + payment from Cash"; without a name
// the ending is dropped.
QString PromptEntry::pairWhy(const VoucherUnderstanding& r) {
  const auto linked = r.linked();
  std::optional<QString> cashBank;
  if (!linked.empty())
    if (const auto e = linked.back().entity("cashBank"); e && e->is_object()) cashBank = entry_rows::entryTextAt(*e, "name");
  const QString as = r.linkedAs().value_or(QString());
  if (as == QLatin1String("purchase_then_payment"))
    return QStringLiteral("Purchase bill + payment") + (cashBank ? QStringLiteral(" from ") + *cashBank : QString());
  if (as == QLatin1String("sale_then_receipt"))
    return QStringLiteral("Sales bill + receipt") + (cashBank ? QStringLiteral(" into ") + *cashBank : QString());
  return QStringLiteral("Check both vouchers below.");
}

std::vector<PromptEntryRow> PromptEntry::pairRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                  const QDate& today, const PromptEntryLook& look) {
  entry_rows::EntryRows rows;
  const auto linked = r.linked();
  for (size_t i = 0; i < linked.size(); ++i) {
    // Each voucher gets its own copy of the look, changed in three places: its index, its glow
    // prefix ("pair0.", "pair1.") and its answer prefix. Without these the rows of the two cards
    // could not be told apart.
    PromptEntryLook one = look;
    one.entry = static_cast<int>(i);
    one.glowPrefix = QStringLiteral("pair%1.").arg(i);
    one.prefix = entryAnswerPrefix(r, linked[i]);
    for (auto& row : cardRows(linked[i], answers, today, one)) rows.push_back(std::move(row));
  }
  return rows;
}

QString PromptEntry::pairWhyText() const { return pairShown() ? pairWhy(*state_->understanding()) : QString(); }

// Walks cards() in the same order as cardHeadTexts, so position i in both lists belongs to the
// same card. Keep the two loops alike.
QStringList PromptEntry::cardHeadKeys() const {
  QStringList out;
  for (const QString& card : cards()) out << heads_.value(card).key;
  return out;
}

QStringList PromptEntry::cardHeadTexts() const {
  QStringList out;
  for (const QString& card : cards()) out << heads_.value(card).text;
  return out;
}

// The notice is empty while the entry is not shown, whereas the error below is returned whether or
// not it is.
QString PromptEntry::notice() const { return shown() ? state_->notice_.value_or(QString()) : QString(); }

QString PromptEntry::error() const { return state_->error_.value_or(QString()); }

// A name ending in s, in either case, takes only an apostrophe: "City Traders" gives "City
// Traders'", "Metro Steel" gives "Metro Steel's". A missing or blank name gives "the party's", so
// the sentence around it still reads.
QString PromptEntry::possessive(const std::optional<QString>& name) {
  const QString n = name.value_or(QString()).trimmed();
  if (n.isEmpty()) return QStringLiteral("the party's");
  return n.endsWith(QLatin1Char('s'), Qt::CaseInsensitive) ? n + QLatin1Char('\'') : n + QStringLiteral("'s");
}
