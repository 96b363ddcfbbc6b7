// Readers of voucher replies and of user-defined fields.
#include <QSet>
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "services/tally_xml_internal.h"
#include "services/tally_xml_parser.h"

using tally_xml::forEachDescendant;

namespace {

// Turns a present but empty text into no value, so the bank fields of a ledger entry that pass
// through here are either absent or hold some text.
OptText vcNullIfEmpty(OptText t) {
  if (t && t->isEmpty()) return std::nullopt;
  return t;
}

// The element's qualified name upper-cased. Names are ASCII almost always; others go through Unicode.
std::string vcUpperName(pugi::xml_node n) {
  // Works on a copy of the bytes and leaves the loop at the first byte outside ASCII. By then the
  // copy may be half converted, which is why the Unicode branch starts again from the node's name.
  std::string s = n.name();
  bool ascii = true;
  for (char& c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  if (!ascii) s = QString::fromUtf8(n.name()).toUpper().toStdString();
  return s;
}

// substr clamps the length, so a text shorter than the prefix compares unequal instead of failing.
bool vcStartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// The size test must come first: for a text shorter than the suffix the subtraction would wrap
// round and substr would throw.
bool vcEndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Drops every character below 0x20, tabs and line breaks included, without putting a space in its
// place: "A", newline, "B" becomes "AB". Spaces at the ends go last, so a value of nothing but
// blanks and controls comes back empty and emitUdf can skip it.
QString vcRemoveControls(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (c.unicode() >= 0x20) out.append(c);
  return out.trimmed();
}

}  // namespace

// ---- vouchers -----------------------------------------------------------------------------------

QList<Voucher> TallyXmlParser::parseVouchers(const QString& xml) {
  // The nodes handed to the callback are handles into this document, so the reply has to outlive
  // the walk.
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  QList<Voucher> out;
  forEachDescendant(reply.doc, "VOUCHER", [&](Node el) {
    try {
      Voucher v = parseVoucher(el);
      // An empty GUID is how parseVoucher reports an element it did not read; such vouchers are
      // left out of the list.
      if (!v.voucherGuid.isEmpty()) out.append(std::move(v));
    } catch (const std::exception&) {
      // one unreadable voucher never costs the rest of the batch
    }
  });
  return out;
}

// Collects the GUIDs alone, without building vouchers. Each distinct GUID is listed once, in the
// order of its first appearance: the set answers the lookup and the list keeps the order.
QStringList TallyXmlParser::parseVoucherGuids(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  QStringList out;
  QSet<QString> seen;
  forEachDescendant(reply.doc, "VOUCHER", [&](Node el) {
    const Node guid = el.child("GUID");
    if (!guid) return;
    const QString raw = tally_xml::innerText(guid);
    if (raw.isEmpty()) return;
    const QString t = raw.trimmed();
    if (!seen.contains(t)) {
      seen.insert(t);
      out.append(t);
    }
  });
  return out;
}

// Fills a voucher from one VOUCHER element. The list readers it calls catch standard exceptions
// themselves and return what they had gathered, while an exception from a single field passes up
// to parseVouchers, which then drops this voucher alone.
Voucher TallyXmlParser::parseVoucher(Node el) {
  Voucher v;
  v.voucherGuid = getElementText(el, "GUID");
  // Checked before anything else is read, so an element without a GUID costs no walk through its
  // lines.
  if (v.voucherGuid.isEmpty()) return v;
  v.ledgerEntries = parseLedgerEntries(el);
  v.inventoryEntries = parseInventoryEntries(el);
  // These two searches run separately over the same EWAYBILLDETAILS.LIST children and may settle
  // on different ones, so the bill number and the consignment details need not come from one
  // element.
  const Node eway = ewayBillDetails(el);
  const Node consignment = consignmentDetails(el);
  const auto text = [&](const char* tag) { return getElementTextOrNull(el, tag); };
  const auto flag = [&](const char* tag) { return parseBool(getElementTextOrNull(el, tag)); };
  // Unlike flag above, this keeps a missing answer distinct from a "no"; use it where the
  // difference matters to the reader of the voucher.
  const auto optFlag = [&](const char* tag) { return parseBoolOrNull(getElementTextOrNull(el, tag)); };
  v.masterId = parseInt(getElementText(el, "MASTERID"));
  v.alterId = parseInt(getElementText(el, "ALTERID"));
  v.voucherKey = parseIntOrNull(text("VOUCHERKEY"));
  v.voucherRetainKey = parseIntOrNull(text("VOUCHERRETAINKEY"));
  v.date = getElementText(el, "DATE");
  v.effectiveDate = text("EFFECTIVEDATE");
  v.voucherType = getElementText(el, "VOUCHERTYPENAME");
  v.voucherNumber = getElementText(el, "VOUCHERNUMBER");
  v.voucherNumberSeries = text("VOUCHERNUMBERSERIES");
  v.persistedView = text("PERSISTEDVIEW");
  v.partyLedgerName = text("PARTYLEDGERNAME");
  v.partyPincode = text("PARTYPINCODE");
  v.partyGstin = text("PARTYGSTIN");
  // Filled from the mailing name tag, despite the field's name, so do not rely on it matching a
  // ledger's name.
  v.consigneeLedgerName = text("CONSIGNEEMAILINGNAME");
  v.consigneePincode = text("CONSIGNEEPINCODE");
  v.consigneeGstin = text("CONSIGNEEGSTIN");
  v.consigneeStateName = text("CONSIGNEESTATENAME");
  // Without a matching element both fields keep their initial state.
  if (consignment) {
    v.consigneePlace = getElementTextOrNull(consignment, "CONSIGNEEPLACE");
    v.consignorGstin = getElementTextOrNull(consignment, "CONSIGNORGSTIN");
  }
  v.dispatchFromName = text("DISPATCHFROMNAME");
  v.dispatchFromPincode = text("DISPATCHFROMPINCODE");
  v.dispatchFromPlace = text("DISPATCHFROMPLACE");
  v.dispatchFromStateName = text("DISPATCHFROMSTATENAME");
  v.isDeliverySameConsignee = optFlag("ISDELIVERYSAMEASCONSIGNEE");
  v.isDispatchSameConsignor = optFlag("ISDISPATCHSAMEASCONSIGNOR");
  v.isEwayBillApplicable = optFlag("ISEWAYBILLAPPLICABLE");
  v.gstRegistrationType = text("GSTREGISTRATIONTYPE");
  v.placeOfSupply = text("PLACEOFSUPPLY");
  v.stateName = text("STATENAME");
  v.countryOfResidence = text("COUNTRYOFRESIDENCE");
  if (eway) {
    v.eWayBillNo = getElementTextOrNull(eway, "BILLNUMBER");
    v.eWayBillDate = getElementTextOrNull(eway, "BILLDATE");
  }
  v.narration = text("NARRATION");
  v.reference = text("REFERENCE");
  v.isDeleted = flag("ISDELETED");
  v.isCancelled = flag("ISCANCELLED");
  v.isInvoice = flag("ISINVOICE");
  v.isOptional = optFlag("ISOPTIONAL");
  v.hasDiscounts = optFlag("HASDISCOUNTS");
  v.isDeemedPositive = optFlag("ISDEEMEDPOSITIVE");
  v.udfValues = parseVoucherUdfs(el);
  return v;
}

// Reads the ledger lines of a voucher together with their bill and bank allocations. A standard
// exception in the middle ends the reading, and the lines already finished are still returned.
QList<LedgerEntry> TallyXmlParser::parseLedgerEntries(Node voucher) {
  QList<LedgerEntry> out;
  try {
    std::vector<Node> lines;
    forEachDescendant(voucher, "ALLLEDGERENTRIES.LIST", [&](Node n) { lines.push_back(n); });
    // The second list name is tried only when the first gave nothing. Reading both could enter the
    // same posting twice in a voucher that carries both lists.
    if (lines.empty()) forEachDescendant(voucher, "LEDGERENTRIES.LIST", [&](Node n) { lines.push_back(n); });
    for (const Node line : lines) {
      LedgerEntry e;
      e.ledgerName = getElementText(line, "LEDGERNAME");
      e.amount = parseFormattedNumber(getElementText(line, "AMOUNT"));
      e.isPartyLedger = parseBool(getElementTextOrNull(line, "ISPARTYLEDGER"));
      e.isDeemedPositive = parseBoolOrNull(getElementTextOrNull(line, "ISDEEMEDPOSITIVE"));
      // A bill allocation that cannot be read ends only this inner walk; the ledger line stays,
      // with the allocations gathered before it.
      try {
        forEachDescendant(line, "BILLALLOCATIONS.LIST", [&](Node b) {
          BillAllocation a;
          a.billName = getElementText(b, "NAME");
          a.billAmount = parseTallyAmountOrNull(getElementTextOrNull(b, "AMOUNT"));
          a.billDate = getElementTextOrNull(b, "BILLDATE");
          a.billType = getElementTextOrNull(b, "BILLTYPE");
          a.billCreditPeriod = getElementTextOrNull(b, "BILLCREDITPERIOD");
          // An allocation is dropped only when name and type are both empty. One with a type but
          // no name is kept, because it still says how its amount was allocated.
          if (a.billName.isEmpty() && a.billType.value_or(QString()).isEmpty()) return;
          e.billAllocations.append(std::move(a));
        });
      } catch (const std::exception&) {
      }
      // Copies the first named allocation into the entry's own bill fields. With an unnamed
      // allocation followed by one named "INV-7", the entry shows "INV-7", while the list still
      // holds both. as_const keeps the loop from detaching the shared list.
      for (const BillAllocation& a : std::as_const(e.billAllocations)) {
        if (a.billName.isEmpty()) continue;
        e.billName = a.billName;
        e.billAmount = a.billAmount;
        e.billDate = a.billDate;
        e.billType = a.billType;
        break;
      }
      // Only the first bank allocation is read; further ones on the same line do not reach the
      // entry.
      if (const Node bank = tally_xml::firstDescendant(line, "BANKALLOCATIONS.LIST")) {
        e.instrumentNumber = vcNullIfEmpty(getElementTextOrNull(bank, "INSTRUMENTNUMBER"));
        e.instrumentDate = vcNullIfEmpty(getElementTextOrNull(bank, "INSTRUMENTDATE"));
        e.transactionType = vcNullIfEmpty(getElementTextOrNull(bank, "TRANSACTIONTYPE"));
      }
      if (!e.ledgerName.isEmpty()) out.append(std::move(e));
    }
  } catch (const std::exception&) {
  }
  return out;
}

// Reads the stock lines. The try block surrounds the whole walk, so a standard exception in one
// line ends it and the lines before that one are kept.
QList<InventoryEntry> TallyXmlParser::parseInventoryEntries(Node voucher) {
  QList<InventoryEntry> out;
  try {
    forEachDescendant(voucher, "ALLINVENTORYENTRIES.LIST", [&](Node line) {
      InventoryEntry e;
      e.stockItemName = getElementText(line, "STOCKITEMNAME");
      // Rate and quantities stay as text because they can carry a unit beside the number; the unit
      // is taken from them further down.
      e.rate = getElementText(line, "RATE");
      e.amount = parseFormattedNumber(getElementText(line, "AMOUNT"));
      e.actualQty = getElementText(line, "ACTUALQTY");
      e.billedQty = getElementText(line, "BILLEDQTY");
      e.discount = parseTallyAmountOrNull(getElementTextOrNull(line, "DISCOUNT"));
      e.hsnCode = getElementTextOrNull(line, "GSTHSNNAME");
      e.hsnDescription = getElementTextOrNull(line, "GSTHSNDESCRIPTION");
      // The unit is looked for in the actual quantity, then the billed quantity, then the rate. An
      // alternate unit found in the actual quantity is kept even when the main unit has to come
      // from the billed one.
      auto [unit, alternate] = parseUnitSymbols(e.actualQty);
      if (!unit) {
        auto [billedUnit, billedAlternate] = parseUnitSymbols(e.billedQty);
        unit = billedUnit;
        if (!alternate) alternate = billedAlternate;
      }
      if (!unit) unit = parseRateUnit(e.rate);
      e.unit = unit;
      e.alternateUnit = alternate;
      e.isDeemedPositive = parseBoolOrNull(getElementTextOrNull(line, "ISDEEMEDPOSITIVE"));
      e.batchAllocations = parseBatchAllocations(line);
      if (!e.stockItemName.isEmpty()) out.append(std::move(e));
    });
  } catch (const std::exception&) {
  }
  return out;
}

// Reads the batches of one stock line, filling gaps in a batch from the line's own rate, amount
// and quantity. These are therefore read once, before the walk.
QList<BatchAllocation> TallyXmlParser::parseBatchAllocations(Node line) {
  QList<BatchAllocation> out;
  try {
    const double lineRate = parseRate(getElementText(line, "RATE"));
    // Amount and quantity are taken without their sign, so a share worked out from them is never
    // negative.
    const double lineAmount = std::fabs(parseFormattedNumber(getElementText(line, "AMOUNT")));
    const double lineQty = std::fabs(parseQuantity(getElementText(line, "ACTUALQTY")));
    const OptBool deemedPositive = parseBoolOrNull(getElementTextOrNull(line, "ISDEEMEDPOSITIVE"));
    forEachDescendant(line, "BATCHALLOCATIONS.LIST", [&](Node b) {
      BatchAllocation a;
      a.godownName = getElementText(b, "GODOWNNAME");
      a.batchName = getElementText(b, "BATCHNAME");
      a.actualQty = getElementText(b, "ACTUALQTY");
      a.billedQty = getElementText(b, "BILLEDQTY");
      a.amount = parseFormattedNumber(getElementText(b, "AMOUNT"));
      if (a.amount == 0) {
        // No amount of its own: the line's amount shared by quantity, else quantity times the line rate.
        const double qty = std::fabs(parseQuantity(a.actualQty));
        // With a line of 10 pieces worth 1000, a batch of 4 gets 4 / 10 * 1000 = 400. The test on
        // the line quantity also prevents a division by zero; when it fails, 4 pieces at a line
        // rate of 50 give 200.
        if (lineAmount != 0 && lineQty != 0) a.amount = qty / lineQty * lineAmount;
        else if (lineRate != 0) a.amount = qty * lineRate;
        else a.amount = 0.0;
      }
      a.trackingNumber = getElementText(b, "TRACKINGNUMBER");
      a.mfgDate = getElementTextOrNull(b, "MFGDATE");
      a.expiryDate = getElementTextOrNull(b, "EXPIRYDATE");
      a.batchRate = parseTallyAmountOrNull(getElementTextOrNull(b, "BATCHRATE"));
      // A zero batch rate counts as not given. If the line has no rate either, the batch keeps
      // what was read, be it zero or no value.
      if ((!a.batchRate || *a.batchRate == 0) && lineRate != 0) a.batchRate = lineRate;
      a.destinationGodownName = getElementTextOrNull(b, "DESTINATIONGODOWNNAME");
      a.orderNumber = getElementTextOrNull(b, "ORDERNO");
      a.orderDueDate = orderDueDateYmd(getElementTextOrNull(b, "ORDERDUEDATE"));
      // The flag is read from the line and repeated on each of its batches.
      a.isDeemedPositive = deemedPositive;
      out.append(std::move(a));
    });
  } catch (const std::exception&) {
  }
  return out;
}

// Picks the e-way bill to show: the last one in document order that has a number and is not
// cancelled, or else the last cancelled one. With cancelled A, live B and live C the answer is C.
// Only direct children are searched, and a null node means that none has a number.
TallyXmlParser::Node TallyXmlParser::ewayBillDetails(Node voucher) {
  Node live, cancelled;
  for (Node c = voucher.child("EWAYBILLDETAILS.LIST"); c; c = c.next_sibling("EWAYBILLDETAILS.LIST")) {
    if (getElementText(c, "BILLNUMBER").isEmpty()) continue;
    if (parseBool(getElementTextOrNull(c, "ISCANCELLED"))) cancelled = c;
    else live = c;
  }
  return live ? live : cancelled;
}

// The last element holding any of the three details wins. Neither a bill number nor a cancelled
// state plays a part here, unlike in ewayBillDetails.
TallyXmlParser::Node TallyXmlParser::consignmentDetails(Node voucher) {
  Node found;
  for (Node c = voucher.child("EWAYBILLDETAILS.LIST"); c; c = c.next_sibling("EWAYBILLDETAILS.LIST")) {
    if (!getElementText(c, "CONSIGNORGSTIN").isEmpty() || !getElementText(c, "CONSIGNEEPLACE").isEmpty() ||
        !getElementText(c, "CONSIGNORPINCODE").isEmpty())
      found = c;
  }
  return found;
}

// ---- user-defined fields ------------------------------------------------------------------------

QList<UdfValue> TallyXmlParser::parseVoucherUdfs(Node voucher) {
  QList<UdfValue> values;
  collectUdfs(voucher, QStringLiteral("vouchers"), QStringLiteral("VOUCHER"), 0, values);
  return dedupUdfs(values);
}

// Walks the nested lists and hands each user-defined one to emitUdf with the table and position it
// belongs to. Under a voucher, known sub-lists switch both; under any other root, everything stays
// with the table and position given by the caller.
void TallyXmlParser::collectUdfs(Node element, const QString& parentTable, const QString& rootKind, qint64 position,
                                 QList<UdfValue>& out) {
  const bool voucherRoot = rootKind == QLatin1String("VOUCHER");
  std::vector<std::pair<std::string, qint64>> seen;  // sub-list names met so far among these children
  for (Node c = element.first_child(); c; c = c.next_sibling()) {
    if (!tally_xml::isElement(c)) continue;
    const std::string upper = vcUpperName(c);
    // Elements whose name does not end in ".LIST" are passed over whole, so nothing beneath them
    // is searched.
    if (!vcEndsWith(upper, ".LIST")) continue;
    if (vcStartsWith(upper, "UDF:")) {
      emitUdf(c, parentTable, position, out);
      continue;
    }
    // Zero-based place of this list among its same-named siblings: the first gets 0 and stores 1,
    // the second gets 1 and stores 2. The tally belongs to this call, so it starts afresh inside
    // every parent.
    qint64 occurrence = 0;
    auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& p) { return p.first == upper; });
    if (it == seen.end()) seen.emplace_back(upper, 1);
    else occurrence = it->second++;
    if (!voucherRoot) {
      collectUdfs(c, parentTable, rootKind, position, out);
      continue;
    }
    const std::optional<QString> table = voucherSubTable(QString::fromStdString(upper));
    // A list without a rule is transparent: fields inside it belong to the enclosing table and
    // position. The skip marker instead prunes the list with everything below it.
    if (!table) collectUdfs(c, parentTable, rootKind, position, out);
    else if (*table != QLatin1String("__skip__")) collectUdfs(c, *table, rootKind, occurrence, out);
  }
}

// Maps a list name, already upper-cased, to the table for its fields. Matching by prefix also
// takes in longer names, so "INVENTORYENTRIESOUT.LIST" lands with the inventory entries. No value
// means no rule, which collectUdfs treats differently from the skip marker.
std::optional<QString> TallyXmlParser::voucherSubTable(const QString& upperListName) {
  static const std::pair<const char*, const char*> rules[] = {
      {"INVENTORYALLOCATIONS", "__skip__"},
      {"ALLINVENTORYENTRIES", "voucher_inventory_entries"},
      {"INVENTORYENTRIES", "voucher_inventory_entries"},
      {"ALLLEDGERENTRIES", "voucher_ledger_entries"},
      {"LEDGERENTRIES", "voucher_ledger_entries"},
      {"BATCHALLOCATIONS", "voucher_batch_allocations"},
      {"BILLALLOCATIONS", "voucher_bill_allocations"},
  };
  for (const auto& [prefix, table] : rules)
    if (upperListName.startsWith(QLatin1String(prefix))) return QString::fromLatin1(table);
  return std::nullopt;
}

// Appends one value for each non-empty child element of a user-defined list; all of them share the
// list's name, index and position.
void TallyXmlParser::emitUdf(Node list, const QString& parentTable, qint64 position, QList<UdfValue>& out) {
  QString name;
  if (const pugi::xml_attribute desc = list.attribute("DESC")) {
    name = QString::fromUtf8(desc.value());
    // Backticks and double quotes are stripped wherever they stand in the description, so a name
    // made of nothing else falls through to the tag name below.
    name.remove(QChar(0x60));
    name.remove(QChar(0x22));
    name = name.trimmed();
  }
  if (name.isEmpty()) {
    name = QString::fromUtf8(list.name());
    // "UDF:VEHICLENO.LIST" becomes "VEHICLENO.LIST" here and "VEHICLENO" after the last five
    // characters are cut. Without a colon the search gives -1, and the whole name is kept.
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    if (name.endsWith(QLatin1String(".LIST"), Qt::CaseInsensitive)) name.chop(5);
  }
  OptInt index;
  if (const pugi::xml_attribute a = list.attribute("INDEX")) index = parseIntOrNull(QString::fromUtf8(a.value()));
  for (Node v = list.first_child(); v; v = v.next_sibling()) {
    if (!tally_xml::isElement(v)) continue;
    const QString value = vcRemoveControls(tally_xml::innerText(v));
    if (value.isEmpty()) continue;
    out.append({parentTable, name, value, index, position});
  }
}

// Keeps the first of several equal values, in order. The index is not part of the key, so values
// that differ only there collapse into the first; the same value at another position stays.
QList<UdfValue> TallyXmlParser::dedupUdfs(const QList<UdfValue>& values) {
  QList<UdfValue> out;
  QSet<QString> keys;
  for (const UdfValue& v : values) {
    const QString key = v.parentTable + QLatin1Char('|') + QString::number(v.valueSeq) + QLatin1Char('|') + v.udfName +
                        QLatin1Char('|') + v.udfValue;
    if (keys.contains(key)) continue;
    keys.insert(key);
    out.append(v);
  }
  return out;
}

// Builds one JSON row for each distinct user-defined value of the named elements. Elements without
// a GUID give no rows, since a row refers to its owner by that GUID.
QList<Json> TallyXmlParser::parseEntityUdfs(const QString& xml, const QString& elementName, const QString& parentTable,
                                            const QString& companyGuid) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  QList<Json> rows;
  // Held in a variable because the walk receives only a pointer to its bytes.
  const QByteArray element = elementName.toUtf8();
  // Upper-cased because collectUdfs compares it with "VOUCHER" exactly.
  const QString rootKind = elementName.toUpper();
  try {
    forEachDescendant(reply.doc, element.constData(), [&](Node el) {
      const Node guidNode = el.child("GUID");
      if (!guidNode) return;
      const QString guid = tally_xml::innerText(guidNode).trimmed();
      if (guid.isEmpty()) return;
      QList<UdfValue> values;
      collectUdfs(el, parentTable, rootKind, 0, values);
      for (const UdfValue& v : dedupUdfs(values)) {
        Json row = Json::object();
        row["company_guid"] = json::fromQString(companyGuid);
        row["parent_table"] = json::fromQString(v.parentTable);
        row["parent_guid"] = json::fromQString(guid);
        row["udf_name"] = json::fromQString(v.udfName);
        row["udf_value"] = json::fromQString(v.udfValue);
        row["udf_index"] = v.udfIndex ? Json(*v.udfIndex) : Json(nullptr);
        row["value_seq"] = v.valueSeq;
        rows.append(std::move(row));
      }
    });
  } catch (const std::exception&) {
    // rows gathered so far stand
  }
  return rows;
}
