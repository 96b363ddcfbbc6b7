// Readers of company, closing-balance and report replies.
#include <cmath>

#include "core/log.h"
#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"
#include "services/tally/tally_xml_shorthand.h"

using namespace tally_xml_readers_shorthand;

namespace {

// The local part of a qualified name, upper-cased.
QString cpLocalUpper(pugi::xml_node n) {
  // Without a colon lastIndexOf gives -1, so mid starts at 0 and keeps the whole name;
  // "ns:DspAccName" gives "DSPACCNAME".
  const QString q = QString::fromUtf8(n.name());
  return q.mid(q.lastIndexOf(QLatin1Char(':')) + 1).toUpper();
}

// Lets the company readers tell an absent or empty field from a value. Only emptiness is tested,
// so any trimming must happen before the call.
OptText cpNoneIfEmpty(const QString& s) {
  if (s.isEmpty()) return std::nullopt;
  return s;
}

// True only for a child whose trimmed text is "yes" in any case, so " Yes " counts. A missing tag
// reads the same as "No".
bool cpFlag(pugi::xml_node company, const char* tag) {
  const pugi::xml_node c = company.child(tag);
  return c && tally_xml::innerText(c).trimmed().toLower() == QLatin1String("yes");
}

// -0.0 compares equal to 0, so it comes back as plain 0.0. The stock readers need this because
// they negate amounts, and negating 0.0 gives -0.0.
double cpNoNegativeZero(double v) { return v == 0 ? 0.0 : v; }

}  // namespace

// ---- closings -----------------------------------------------------------------------------------

QList<LedgerClosingData> TallyXmlParser::parseLedgerClosingBalances(const QString& xml) {
  // Owns the parsed document: nodes are only pointers into it, so it has to stay alive until
  // ledgerClosingsIn has built its list.
  tally_xml::Reply reply;
  try {
    tally_xml::load(reply, xml);
  } catch (const TallyReplyError& e) {
    // Logged here and thrown on, so the caller sees a failure rather than an empty list that would
    // look like a company without ledgers.
    vlog::print(QStringLiteral("[LEDGERCLOSING] parse failed: ") + e.detail());
    throw;
  }
  return ledgerClosingsIn(reply.doc);
}

// The reply already holds its document, so nothing is loaded or logged here; both overloads share
// ledgerClosingsIn and give the same rows.
QList<LedgerClosingData> TallyXmlParser::parseLedgerClosingBalances(const TallyReply& reply) {
  return ledgerClosingsIn(reply.document());
}

// Takes only the LEDGER children of the COLLECTIONs directly under the first DATA, so ledgers
// nested elsewhere are not picked up. No DATA gives an empty list, not an error.
QList<LedgerClosingData> TallyXmlParser::ledgerClosingsIn(const Document& doc) {
  QList<LedgerClosingData> out;
  const Node data = tally_xml::firstDescendant(doc, "DATA");
  if (!data) return out;
  for (Node coll = data.child("COLLECTION"); coll; coll = coll.next_sibling("COLLECTION")) {
    for (Node ledger = coll.child("LEDGER"); ledger; ledger = ledger.next_sibling("LEDGER")) {
      const QString guid = getElementText(ledger, "GUID");
      // The row carries no ledger name, so without a GUID nothing would tie the balance to its
      // ledger.
      if (guid.isEmpty()) continue;
      const OptReal balance = parseTallyAmountOrNull(getElementTextOrNull(ledger, "CLOSINGBALANCE"));
      if (!balance) continue;  // a ledger without a balance is not a zero row
      out.append({guid, *balance, QString()});
    }
  }
  return out;
}

QList<StockItemClosingData> TallyXmlParser::parseStockItemClosingBalances(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return stockItemClosingsIn(reply.doc);
}

QList<StockItemClosingData> TallyXmlParser::parseStockItemClosingBalances(const TallyReply& reply) {
  return stockItemClosingsIn(reply.document());
}

// Unlike the ledger reader, this takes STOCKITEM at any depth and gives a row for each one, with a
// missing closing value read as 0.
QList<StockItemClosingData> TallyXmlParser::stockItemClosingsIn(const Document& doc) {
  QList<StockItemClosingData> out;
  forEachDescendant(doc, "STOCKITEM", [&](Node item) {
    StockItemClosingData c;
    c.closingQty = parseQuantity(getElementText(item, "CLOSINGBALANCE"));
    c.closingRate = parseRate(getElementText(item, "CLOSINGRATE"));
    // Stock on hand is a debit, which Tally writes negative.
    double value = cpNoNegativeZero(-parseTallyAmountOrNull(getElementTextOrNull(item, "CLOSINGVALUE")).value_or(0.0));
    // When the value is absent or zero but quantity and rate are not, it is worked out from them.
    // The quantity's sign is dropped: -5 at a rate of 20 gives 100.
    if (value == 0 && c.closingQty != 0 && c.closingRate != 0) value = std::fabs(c.closingQty) * c.closingRate;
    c.closingValue = value;
    c.stockItemGuid = getElementText(item, "GUID");
    c.closingDate = getElementText(item, "DATE");
    out.append(std::move(c));
  });
  return out;
}

QList<GodownStockClosing> TallyXmlParser::parseGodownStockClosing(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return godownClosingsIn(reply.doc);
}

QList<GodownStockClosing> TallyXmlParser::parseGodownStockClosing(const TallyReply& reply) {
  return godownClosingsIn(reply.document());
}

// The rows are flat siblings under ENVELOPE, so their order carries the meaning: DSPACCNAME sets
// the item, SSBATCHNAME the godown and batch, and each DSPSTKINFO emits a row from whatever was
// set last. Item A, godown G1, figures, godown G2, figures gives two rows, both for A. Without an
// ENVELOPE the loop has nothing to visit and the list is empty.
QList<GodownStockClosing> TallyXmlParser::godownClosingsIn(const Document& doc) {
  QList<GodownStockClosing> out;
  const Node envelope = tally_xml::firstDescendant(doc, "ENVELOPE");
  QString item;
  // Empty optional: no godown line met yet for this item. That differs from a godown whose name is
  // blank, which still gives rows.
  std::optional<QString> godown;
  QString batch = QStringLiteral("Primary Batch");
  // Anything that fails here fails the whole reply: a month with half its rows must not pass for whole.
  for (Node c = envelope.first_child(); c; c = c.next_sibling()) {
    if (!tally_xml::isElement(c)) continue;
    const QString name = cpLocalUpper(c);
    if (name == QLatin1String("DSPACCNAME")) {
      if (const Node disp = c.child("DSPDISPNAME")) item = tally_xml::innerText(disp).trimmed();
      // Forgets the previous item's godown and batch; otherwise figures standing directly under
      // the new item's name would be booked to the old item's place.
      godown.reset();
      batch = QStringLiteral("Primary Batch");
    } else if (name == QLatin1String("SSBATCHNAME")) {
      const Node g = c.child("SSGODOWN");
      godown = g ? std::optional<QString>(tally_xml::innerText(g).trimmed()) : std::nullopt;
      const Node b = c.child("SSBATCH");
      const QString bt = b ? tally_xml::innerText(b).trimmed() : QString();
      batch = bt.isEmpty() ? QStringLiteral("Primary Batch") : bt;
    } else if (name == QLatin1String("DSPSTKINFO")) {
      // Figures that come before any godown line belong to the item as a whole. Keeping them would
      // count the stock again beside its per-godown rows.
      if (!godown || item.isEmpty()) continue;
      const Node cl = c.child("DSPSTKCL");
      if (!cl) continue;
      // Keeps a missing tag (nullopt) apart from one that is present but empty, and leaves that
      // choice to the number readers.
      const auto textOf = [&](const char* tag) -> OptText {
        const Node n = cl.child(tag);
        if (!n) return std::nullopt;
        return tally_xml::innerText(n);
      };
      GodownStockClosing row;
      row.stockItemName = item;
      row.godownName = *godown;
      row.batchName = batch;
      row.quantity = tallyNum(textOf("DSPCLQTY"));
      row.rate = tallyNum(textOf("DSPCLRATE"));
      // Same sign rule as the stock item value: an amount of -500 is stored as 500, and a missing
      // one as 0.
      row.amount = cpNoNegativeZero(-parseTallyAmountOrNull(textOf("DSPCLAMTA")).value_or(0.0));
      out.append(std::move(row));
    }
  }
  return out;
}

// ---- reports ------------------------------------------------------------------------------------

QList<ReportLine> TallyXmlParser::parseReport(const QString& xml, const QString& label) {
  // Blank text is an empty report; any other text that is not XML throws below.
  if (xml.trimmed().isEmpty()) return {};
  tally_xml::Reply reply;
  QString error;
  // tryLoad reports instead of throwing, so the log line can carry the caller's label before
  // throwNotXml ends the call.
  if (!tally_xml::tryLoad(reply, xml, &error)) {
    vlog::print(label + QStringLiteral(" parse: invalid XML — ") + error);
    tally_xml::throwNotXml(error);
  }
  // tryLoad checks only that the text is well-formed. Without this step Tally's own error reply
  // would pass for a report with no lines.
  tally_xml::rejectTallyError(reply.doc);
  return reportIn(reply.doc, label);
}

QList<ReportLine> TallyXmlParser::parseReport(const TallyReply& reply, const QString& label) {
  return reportIn(reply.document(), label);
}

// Names and amounts are matched by document order alone: a DSPDISPNAME opens a line, and every
// amount after it is added to that line until the next name.
QList<ReportLine> TallyXmlParser::reportIn(const Document& doc, const QString& label) {
  QList<ReportLine> lines;
  std::optional<QString> name;
  ReportLine current;
  // Closes the open line. One with no name or a blank one is dropped with its amounts, and the
  // state is cleared either way, so amounts met before the first name never reach a line.
  const auto flush = [&] {
    if (name && !name->trimmed().isEmpty()) {
      current.name = name->trimmed();
      lines.append(current);
    }
    name.reset();
    current = ReportLine{};
  };
  tally_xml::forEachElement(doc, [&](Node el) {
    const QString local = cpLocalUpper(el);
    if (local == QLatin1String("DSPDISPNAME")) {
      flush();
      const QString text = tally_xml::innerText(el);
      // A name that starts with U+0004 is replaced by an empty one. The line is still opened, so
      // its amounts gather there and are dropped by flush rather than being added to the line
      // before.
      name = text.startsWith(QChar(0x0004)) ? QString() : text;
      return;
    }
    if (!local.contains(QLatin1String("AMT"))) return;
    // The inner text of a container joins the texts of all its children into one bogus number, and
    // those children are visited on their own anyway.
    for (Node c = el.first_child(); c; c = c.next_sibling())
      if (tally_xml::isElement(c)) return;  // a container, not an amount
    const double v = parseFormattedNumber(tally_xml::innerText(el));
    // Leaves before the isSub test, so a SUB column that reads as zero does not mark the line as a
    // sub line.
    if (v == 0) return;
    if (local.contains(QLatin1String("SUB"))) current.isSub = true;
    // The column's name decides the side, not the number's sign. A debit of 100 and then a credit
    // of 30 leave debit 100, credit 30 and amount -70. DR is tested first, so a name holding both
    // counts as debit.
    if (local.contains(QLatin1String("DR"))) {
      current.debit += std::fabs(v);
      current.amount -= std::fabs(v);
    } else if (local.contains(QLatin1String("CR"))) {
      current.credit += std::fabs(v);
      current.amount += std::fabs(v);
    } else {
      // A column naming no side keeps its own sign and leaves debit and credit alone.
      current.amount += v;
    }
  });
  // No further name follows the last line, so it must be closed here or it would be lost.
  flush();
  vlog::print(label + QStringLiteral(" parsed ") + QString::number(lines.size()) + QStringLiteral(" lines") +
              (lines.isEmpty() ? QStringLiteral(" — NO lines matched; inspect raw XML above") : QString()));
  return lines;
}

// ---- companies ----------------------------------------------------------------------------------

QList<CompanyListEntry> TallyXmlParser::parseCompanyList(const QString& xml) {
  tally_xml::Reply reply;
  try {
    tally_xml::load(reply, sanitiseTallyXml(xml));
  } catch (const TallyReplyError& e) {
    vlog::print(QStringLiteral("parseCompanyList could not read the reply: ") + e.detail());
    throw;
  }
  QList<CompanyListEntry> out;
  // COMPANY elements are taken at any depth, and those without a FLDNAME are passed over.
  forEachDescendant(reply.doc, "COMPANY", [&](Node c) {
    const QString name = getElementText(c, "FLDNAME");
    if (!name.isEmpty()) out.append({name});
  });
  return out;
}

// Prefers the COMPANY directly inside a TALLYMESSAGE, the first message that has one. Only when
// none does is any COMPANY with a NAME attribute accepted; the attribute keeps out bare COMPANY
// elements. The walks cannot be stopped early, so the tests on `found` are what keep the first
// match.
TallyXmlParser::Node TallyXmlParser::companyObjectOf(const pugi::xml_document& doc) {
  Node found;
  forEachDescendant(doc, "TALLYMESSAGE", [&](Node msg) {
    if (!found) found = msg.child("COMPANY");
  });
  if (found) return found;
  forEachDescendant(doc, "COMPANY", [&](Node c) {
    if (!found && c.attribute("NAME")) found = c;
  });
  return found;
}

// Joins the non-blank ADDRESS lines of the node's own ADDRESS.LIST with line breaks. It serves the
// company and each of its MULTIADDRESSLIST.LIST entries; with no list the result is empty.
QString TallyXmlParser::joinList(Node company) {
  QStringList lines;
  const Node list = company.child("ADDRESS.LIST");
  for (Node a = list.child("ADDRESS"); a; a = a.next_sibling("ADDRESS")) {
    const QString t = tally_xml::innerText(a).trimmed();
    if (!t.isEmpty()) lines.append(t);
  }
  return lines.join(QLatin1Char('\n'));
}

// Fails in two ways: a reply that cannot be loaded throws, while one with no company object, no
// GUID or an exception during the field reading gives nullopt.
std::optional<CompanyDetail> TallyXmlParser::parseCompanyDetail(const QString& xml) {
  tally_xml::Reply reply;
  try {
    tally_xml::load(reply, sanitiseTallyXml(xml));
  } catch (const TallyReplyError& e) {
    vlog::print(QStringLiteral("parseCompanyDetail could not read the reply: ") + e.detail());
    throw;
  }
  // Kept apart from the load above on purpose: a TallyReplyError from there must reach the caller,
  // while whatever std::exception is thrown in here ends as nullopt.
  try {
    const Node el = companyObjectOf(reply.doc);
    if (!el) return std::nullopt;
    CompanyDetail detail;
    // A reference into `detail`, so filling c fills the value returned.
    Company& c = detail.company;
    c.companyGuid = getElementText(el, "GUID");
    // The address and registration rows are tied to the company by this GUID, so nothing is built
    // without it.
    if (c.companyGuid.isEmpty()) return std::nullopt;
    const auto text = [&](const char* tag) { return getElementText(el, tag); };
    const auto textOrNone = [&](const char* tag) { return cpNoneIfEmpty(getElementText(el, tag)); };
    c.masterId = tallyInt(text("MASTERID"));
    c.alterId = tallyInt(text("ALTERID"));
    c.companyName = text("NAME");
    c.startingFrom = tallyDate(text("STARTINGFROM"));
    c.endingAt = tallyDate(text("ENDINGAT"));
    // An empty booksFrom becomes nullopt, unlike startingFrom and endingAt, which keep the empty
    // text.
    c.booksFrom = cpNoneIfEmpty(tallyDate(text("BOOKSFROM")));
    c.email = textOrNone("EMAIL");
    c.phoneNumber = textOrNone("PHONENUMBER");
    c.website = textOrNone("WEBSITE");
    c.address = joinList(el);
    c.pincode = textOrNone("PINCODE");
    c.state = textOrNone("STATENAME");
    c.country = textOrNone("COUNTRYNAME");
    c.incomeTaxNumber = textOrNone("INCOMETAXNUMBER");
    c.pan = c.incomeTaxNumber;
    c.gsttin = textOrNone("GSTREGISTRATIONNUMBER");
    // Falls back to the login identifier, but only when it has the form of a GSTIN, since a login
    // can be other text. It is upper-cased before the test, so the stored value is upper-case too.
    if (!c.gsttin) {
      const QString login = getElementText(el.child("TPLOGININFO.LIST"), "LOGINIDENTIFIER").toUpper();
      if (looksLikeGstin(login)) c.gsttin = login;
    }
    c.currencyName = cpNoneIfEmpty(demojibake(text("CURRENCYNAME")));
    c.legalName = textOrNone("BASICCOMPANYFORMALNAME");
    c.cin = textOrNone("CORPORATEIDENTITYNO");
    c.tan = textOrNone("TANUMBER");
    const QString audited = text("AUDITEDUPTO");
    c.auditedUpto = cpNoneIfEmpty(tallyDate(audited));
    // Follows the raw text, not the converted date, so the flag does not depend on whether
    // tallyDate could make a date of it.
    c.isAudited = !audited.isEmpty();
    c.adminEmail = textOrNone("ADMINEMAILID");
    c.ewayBillApplicableType = textOrNone("EWAYBILLAPPLICABLETYPE");
    c.ewayBillInterstateThreshold = tallyDouble(text("EWAYBILLINTERSTATETHRESHOLD"));
    c.maintainAccounts = cpFlag(el, "ISACCOUNTINGON");
    c.maintainBillWise = cpFlag(el, "ISBILLWISEON");
    c.enableCostCentres = cpFlag(el, "ISCOSTCENTRESON");
    c.enableInterestCalc = cpFlag(el, "ISINTERESTON");
    c.maintainInventory = cpFlag(el, "ISINVENTORYON");
    c.integrateInventory = cpFlag(el, "ISINTEGRATED");
    c.multiPriceLevel = cpFlag(el, "USEPRICELEVELS");
    c.enableBatches = cpFlag(el, "ISBATCHWISEON");
    c.maintainExpiryDate = cpFlag(el, "ISPERISHABLEON");
    c.enableJobCosting = cpFlag(el, "ISJOBCOSTINGON");
    c.useDiscountColumn = cpFlag(el, "ISDISCOUNTSON");
    c.isGstApplicable = cpFlag(el, "ISGSTON");
    c.isTdsApplicable = cpFlag(el, "ISTDSON");
    c.isTcsApplicable = cpFlag(el, "ISTCSON");
    c.isPayrollEnabled = cpFlag(el, "ISPAYROLLON");
    c.enableMultiAddress = cpFlag(el, "ISMULTIADDRESSON");
    c.markModifiedVouchers = cpFlag(el, "ISTRACKVOUCHERSON");
    c.isSecurityEnabled = cpFlag(el, "ISSECURITYON");
    c.createdAt = localTimestampNow();
    // Copied rather than read from the clock again, so both stamps are equal on a fresh record.
    c.updatedAt = c.createdAt;
    detail.addresses = parseCompanyAddresses(el, c.companyGuid);
    // Must come after the GSTIN is settled, fallback included, because the gst row is made only
    // when one is passed in.
    detail.registrations = parseCompanyRegistrations(el, c.companyGuid, c.gsttin);
    detail.masterCounts = parseMasterCounts(el);
    return detail;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("parseCompanyDetail could not read the reply: ") + QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

// Gives one row per MULTIADDRESSLIST.LIST, even one whose fields are all empty; sortOrder counts
// from 0 in document order.
QList<CompanyAddress> TallyXmlParser::parseCompanyAddresses(Node company, const QString& companyGuid) {
  QList<CompanyAddress> out;
  qint64 order = 0;
  for (Node a = company.child("MULTIADDRESSLIST.LIST"); a; a = a.next_sibling("MULTIADDRESSLIST.LIST")) {
    const auto field = [&](const char* tag) { return cpNoneIfEmpty(getElementText(a, tag)); };
    CompanyAddress row;
    row.companyGuid = companyGuid;
    row.addressName = field("ADDRESSNAME");
    row.mailingName = field("MAILINGNAME");
    row.address = cpNoneIfEmpty(joinList(a));
    row.pincode = field("PINCODE");
    row.email = field("EMAIL");
    row.phoneNumber = field("PHONENUMBER");
    row.mobileNumber = field("MOBILENUMBER");
    row.website = field("WEBSITE");
    row.countryIsdCode = field("COUNTRYISDCODE");
    row.sortOrder = order++;
    out.append(std::move(row));
  }
  return out;
}

// Puts three sources into one list told apart by `kind`: any number of msme rows, then
// b2c_threshold rows, then at most one gst row. Which fields are filled depends on the kind.
QList<CompanyRegistration> TallyXmlParser::parseCompanyRegistrations(Node company, const QString& companyGuid,
                                                                     const OptText& gstin) {
  QList<CompanyRegistration> out;
  for (Node m = company.child("MSMEREGISTRATIONDETAILS.LIST"); m; m = m.next_sibling("MSMEREGISTRATIONDETAILS.LIST")) {
    const QString number = getElementText(m, "UDYAMREGNUMBER");
    const QString date = tallyDate(getElementText(m, "FROMDATE"));
    // Either a number or a date is enough to keep the entry; only one with neither is skipped.
    if (number.isEmpty() && date.isEmpty()) continue;
    CompanyRegistration r;
    r.companyGuid = companyGuid;
    r.kind = QStringLiteral("msme");
    r.applicableFrom = date;
    r.registrationNumber = cpNoneIfEmpty(number);
    r.category = cpNoneIfEmpty(getElementText(m, "ENTERPRISETYPE"));
    r.subCategory = cpNoneIfEmpty(getElementText(m, "MSMEACTIVITYTYPE"));
    out.append(std::move(r));
  }
  for (Node b = company.child("BTOCLTHRESHOLDDETAILS.LIST"); b; b = b.next_sibling("BTOCLTHRESHOLDDETAILS.LIST")) {
    const OptReal value = tallyDouble(getElementText(b, "BTOCLTHRESHOLDVALUE"));
    // Tests for presence, not size: a threshold read as 0 still gives a row.
    if (!value) continue;
    CompanyRegistration r;
    r.companyGuid = companyGuid;
    r.kind = QStringLiteral("b2c_threshold");
    r.applicableFrom = tallyDate(getElementText(b, "FROMDATE"));
    r.amount = value;
    out.append(std::move(r));
  }
  // Uses the GSTIN the caller settled on instead of reading the tag again, so this row and the
  // company record agree. The start date comes from the first CMPGSTDETAILS.LIST only.
  if (gstin) {
    CompanyRegistration r;
    r.companyGuid = companyGuid;
    r.kind = QStringLiteral("gst");
    r.registrationNumber = gstin;
    r.applicableFrom = tallyDate(getElementText(company.child("CMPGSTDETAILS.LIST"), "APPLICABLEFROM"));
    r.category = cpNoneIfEmpty(getElementText(company, "GSTREGISTRATIONTYPE"));
    out.append(std::move(r));
  }
  return out;
}

// Collects the company's direct children whose local name starts with NUM, keyed by that
// upper-cased name with the prefix kept. Should a name come twice, the later count replaces the
// earlier.
QMap<QString, qint64> TallyXmlParser::parseMasterCounts(Node company) {
  QMap<QString, qint64> counts;
  for (Node c = company.first_child(); c; c = c.next_sibling()) {
    if (!tally_xml::isElement(c)) continue;
    const QString local = cpLocalUpper(c);
    if (!local.startsWith(QLatin1String("NUM"))) continue;
    // The optional is tested, not the number, so a count of 0 is stored while text that is not an
    // integer is left out.
    if (const OptInt n = parseIntOrNull(tally_xml::innerText(c).trimmed())) counts.insert(local, *n);
  }
  return counts;
}
