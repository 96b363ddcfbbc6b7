/*
 * Builds the XML texts of export requests to Tally; nothing here sends them. Each request is
 * written top to bottom into a RequestLines: addHead opens the envelope and leaves the static
 * variables open, the caller adds its variables, endStatics closes that block, an optional
 * definition or fetch list follows, and addTail closes the rest. Most voucher requests share
 * voucherCollectionRequest, while masters and voucher types share addFilteredCollection. Company
 * names and dates are escaped on the way in, and GUIDs are checked against a fixed shape. Text
 * that cannot be sent raises RefusalError before any request is returned.
 */
#include "services/tally/tally_request_text.h"

#include <QRegularExpression>

#include "core/errors.h"

namespace {

// One element per line, two blanks per level, each line ended by a line feed.
class RequestLines {
 public:
  // Depth counts levels, not blanks: depth 3 writes six blanks before the text. An empty text
  // still leaves its indentation, so depth 6 with no text gives a line of twelve blanks.
  void add(int depth, const QString& text) {
    out_ += QString(depth * 2, QLatin1Char(' '));
    out_ += text;
    out_ += QLatin1Char('\n');
  }
  // Unlike add with an empty text, this writes the line feed alone, with no blanks before it.
  void addEmpty() { out_ += QLatin1Char('\n'); }
  // With false, exactly one character is cut from the end. That is the last line's feed, so the
  // text then ends at the closing envelope tag; feeds between lines stay.
  QString text(bool endWithLineFeed = true) const {
    if (endWithLineFeed) return out_;
    return out_.left(out_.size() - 1);
  }

 private:
  // Ends in a line feed whenever a line has been added, which is what lets text(false) cut one
  // character without looking at it.
  QString out_;
};

// Leaves ENVELOPE, BODY, DESC and STATICVARIABLES open, so the caller must go on with depth 4
// variables, then endStatics, then addTail. A non-empty idLine replaces the whole ID element and
// `id` is then not used; companyDetail needs this because its ID carries an attribute.
void addHead(RequestLines& l, const QString& type, const QString& id, const QString& subtype = {},
             const QString& idLine = {}) {
  l.add(0, QStringLiteral("<ENVELOPE>"));
  l.add(1, QStringLiteral("<HEADER>"));
  l.add(2, QStringLiteral("<VERSION>1</VERSION>"));
  l.add(2, QStringLiteral("<TALLYREQUEST>Export</TALLYREQUEST>"));
  l.add(2, QStringLiteral("<TYPE>%1</TYPE>").arg(type));
  // The subtype line is left out altogether when there is none, rather than sent as an empty
  // element.
  if (!subtype.isEmpty()) l.add(2, QStringLiteral("<SUBTYPE>%1</SUBTYPE>").arg(subtype));
  l.add(2, idLine.isEmpty() ? QStringLiteral("<ID>%1</ID>").arg(id) : idLine);
  l.add(1, QStringLiteral("</HEADER>"));
  l.add(1, QStringLiteral("<BODY>"));
  l.add(2, QStringLiteral("<DESC>"));
  l.add(3, QStringLiteral("<STATICVARIABLES>"));
  l.add(4, QStringLiteral("<SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT>"));
}

// Closes STATICVARIABLES; the body follows.
void endStatics(RequestLines& l) { l.add(3, QStringLiteral("</STATICVARIABLES>")); }

// Closes what addHead opened, except STATICVARIABLES, innermost first. Calling it before
// endStatics would leave the XML badly nested.
void addTail(RequestLines& l) {
  l.add(2, QStringLiteral("</DESC>"));
  l.add(1, QStringLiteral("</BODY>"));
  l.add(0, QStringLiteral("</ENVELOPE>"));
}

// Uses xmlCompanyText rather than xmlEscape, so quotes and apostrophes in a company name are sent
// as they stand; both are legal in element text.
QString companyLine(const QString& company) {
  return QStringLiteral("<SVCURRENTCOMPANY>%1</SVCURRENTCOMPANY>").arg(xmlCompanyText(company));
}

// Dates are Tally date text (digits); escaping keeps any other text from changing the request.
void addDatedStatics(RequestLines& l, const QString& company, const QString& from, const QString& to) {
  l.add(4, companyLine(company));
  l.add(4, QStringLiteral("<SVFROMDATE TYPE=\"Date\">%1</SVFROMDATE>").arg(xmlEscape(from)));
  l.add(4, QStringLiteral("<SVTODATE TYPE=\"Date\">%1</SVTODATE>").arg(xmlEscape(to)));
}

// An empty list is refused because it would give an empty formula, and a request with an empty
// formula is built without its filter: it would ask for everything instead of nothing. One bad
// entry refuses the whole list, and the message quotes at most 60 characters of it.
void checkGuids(const QStringList& guids) {
  if (guids.isEmpty()) throw RefusalError(QStringLiteral("No GUID was given for a request by GUID."));
  for (const QString& g : guids) {
    if (!looksLikeTallyGuid(g))
      throw RefusalError(QStringLiteral("Not a Tally GUID, so it was not sent to Tally: \"%1\"").arg(g.left(60)));
  }
}

// What differs between the master requests. The names are string literals, so the pointers stay
// valid after masterShape returns.
struct MasterShape {
  const char* collection;
  const char* objectType;
  // Names both the FILTER line and the formula it refers to; used only when the alteration-id
  // floor is above 0.
  const char* filter;
  bool nativeMethods;  // else <FETCH>*</FETCH>
  // Read only when nativeMethods is true; the masters fetched with the asterisk leave it empty.
  QStringList fields;
};

// The values are given by position, so they must keep the order of the members of MasterShape.
MasterShape masterShape(TallyMaster m) {
  switch (m) {
    case TallyMaster::Groups:
      return {"AllGroups", "Group", "NewGroups", false, {}};
    case TallyMaster::Ledgers:
      return {"AllLedgers", "Ledger", "NewLedgers", false, {}};
    case TallyMaster::StockGroups:
      return {"StockGroupList",
              "StockGroup",
              "NewStockGroup",
              true,
              {"NAME", "GUID", "ALTERID", "PARENT", "COSTINGMETHOD", "VALUATIONMETHOD", "BASEUNITS", "ADDITIONALUNITS",
               "ISBATCHWISEON", "ISPERISHABLEON", "ISADDABLE", "IGNORENEGATIVESTOCK", "GSTDETAILS", "HSNDETAILS"}};
    case TallyMaster::StockItems:
      return {"AllStockItems", "Stock Item", "NewStockItems", false, {}};
    case TallyMaster::Units:
      return {"UnitList", "Unit", "NewUnits", false, {}};
    case TallyMaster::Godowns:
      return {
          "GodownList",
          "Godown",
          "NewGodowns",
          true,
          {"NAME", "GUID", "ALTERID", "PARENT", "ISDELETED", "HASNOSPACE", "HASNOSTOCK", "ISEXTERNAL", "ISINTERNAL"}};
  }
  // Reached only for a value outside the cases above; its collection name is then empty.
  return {"", "", "", false, {}};
}

// The TDL collection of a master request, with the alteration-id filter when the floor is above 0.
void addFilteredCollection(RequestLines& l, const QString& openTag, const QString& objectType, const QString& filter,
                           const QStringList& fetchLines, qint64 floor) {
  l.add(3, QStringLiteral("<TDL>"));
  l.add(4, QStringLiteral("<TDLMESSAGE>"));
  l.add(5, openTag);
  l.add(6, QStringLiteral("<TYPE>%1</TYPE>").arg(objectType));
  // The FILTER line and the SYSTEM formula further down must appear together, since the filter
  // refers to the formula by name. Without a floor their places are kept by a line of twelve
  // blanks here and a bare line feed below. A floor of 250 for ledgers gives the filter NewLedgers
  // with the formula $AlterID > 250.
  if (floor > 0)
    l.add(6, QStringLiteral("<FILTER>%1</FILTER>").arg(filter));
  else
    l.add(6, QString());
  for (const QString& f : fetchLines) l.add(6, f);
  l.add(5, QStringLiteral("</COLLECTION>"));
  if (floor > 0) {
    l.add(5, QStringLiteral("<SYSTEM TYPE=\"Formulae\" NAME=\"%1\">").arg(filter));
    // The floor itself is excluded: with 250, the first alteration id to match is 251. The number
    // is written as plain digits without group separators, and a bare ">" is legal in XML text.
    l.add(6, QStringLiteral("$AlterID > %1").arg(floor));
    l.add(5, QStringLiteral("</SYSTEM>"));
  } else {
    l.addEmpty();
  }
  l.add(4, QStringLiteral("</TDLMESSAGE>"));
  l.add(3, QStringLiteral("</TDL>"));
}

// The part of a voucher request that varies. Both fetchLines and formula are put into the request
// as they stand, so they must already be legal XML.
struct VoucherCollection {
  QString name;
  QStringList fetchLines;
  QString filter;   // empty: none
  QString formula;  // of the filter
};

// The one name serves as the ID in the header and as the NAME of the collection defined below it,
// so the request asks for the very collection it defines. Unlike addFilteredCollection, a missing
// filter leaves no blank lines behind.
QString voucherCollectionRequest(const VoucherCollection& c, const QString& company, const QString& from,
                                 const QString& to, bool endWithLineFeed) {
  RequestLines l;
  addHead(l, QStringLiteral("Collection"), c.name);
  addDatedStatics(l, company, from, to);
  endStatics(l);
  l.add(3, QStringLiteral("<TDL>"));
  l.add(4, QStringLiteral("<TDLMESSAGE>"));
  l.add(5, QStringLiteral("<COLLECTION NAME=\"%1\">").arg(c.name));
  l.add(6, QStringLiteral("<TYPE>Voucher</TYPE>"));
  if (!c.filter.isEmpty()) l.add(6, QStringLiteral("<FILTER>%1</FILTER>").arg(c.filter));
  for (const QString& f : c.fetchLines) l.add(6, f);
  l.add(5, QStringLiteral("</COLLECTION>"));
  // Tests the same condition as the FILTER line above, so that a filter is never named without its
  // formula. Giving arg both values at once fills the two places in one pass, so a percent sign
  // within a value is not taken for a place.
  if (!c.filter.isEmpty())
    l.add(5, QStringLiteral("<SYSTEM TYPE=\"Formulae\" NAME=\"%1\">%2</SYSTEM>").arg(c.filter, c.formula));
  l.add(4, QStringLiteral("</TDLMESSAGE>"));
  l.add(3, QStringLiteral("</TDL>"));
  addTail(l);
  return l.text(endWithLineFeed);
}

// Each entry becomes one FETCH line, and an entry may itself be a list with commas: "GUID,
// ALTERID" stays one line with two fields.
QStringList fetchLines(std::initializer_list<const char*> lists) {
  QStringList out;
  for (const char* f : lists) out << QStringLiteral("<FETCH>%1</FETCH>").arg(QLatin1String(f));
  return out;
}

}  // namespace

namespace {

// XML 1.0 has no way to carry these (not even as references): a request holding one is refused by a
// strict reader, so the text is refused here instead.
bool xmlCanCarry(const QString& text) {
  // Walks UTF-16 units, not characters, since a character above U+FFFF takes two units that are
  // only valid as a pair.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    // Tab, line feed and carriage return are the only characters below U+0020 that XML 1.0 allows.
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    if (QChar::isHighSurrogate(c)) {
      // A high half at the very end of the text, or one followed by anything but a low half, has
      // no character to stand for.
      if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode())) return false;
      // Steps over the low half just checked; otherwise the next round would take it for a lone
      // one and refuse a valid pair.
      ++i;
    } else if (QChar::isLowSurrogate(c)) {
      return false;
    }
  }
  return true;
}

// Runs on the raw text before any escaping, so the message quotes what the caller passed, cut to
// 60 characters.
void requireXmlText(const QString& text) {
  if (!xmlCanCarry(text))
    throw RefusalError(
        QStringLiteral("\"%1\" holds a control character that cannot be sent to Tally.").arg(text.left(60)));
}

}  // namespace

// The ampersand must be replaced first, because the later replacements bring in ampersands of
// their own: done last, it would turn the reference for "<" into text that reads back as the
// reference and not as "<".
QString xmlCompanyText(const QString& name) {
  requireXmlText(name);
  QString s = name;
  s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
  s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
  // "]]>" may not stand in text; only its ">" is escaped, so every other name is sent as before.
  s.replace(QStringLiteral("]]>"), QStringLiteral("]]&gt;"));
  // A reader turns a bare carriage return into a line feed; only the reference arrives as itself.
  s.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
  return s;
}

// Also escapes ">" and both kinds of quote, so the result fits in an attribute value as well as in
// element text. Escaping every ">" covers "]]>" too. As in xmlCompanyText, the ampersand goes
// first, so text that is already escaped would be escaped twice.
QString xmlEscape(const QString& text) {
  requireXmlText(text);
  QString s = text;
  s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
  s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
  s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
  s.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
  s.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
  return s;
}

// Removes hyphens and checks nothing: 2024-04-01 becomes 20240401, while text without hyphens, or
// empty text, comes back unchanged.
QString tallyDateText(const QString& date) {
  QString s = date;
  s.remove(QLatin1Char('-'));
  return s;
}

// Accepts 1 to 100 ASCII letters, digits and hyphens, the first not a hyphen. Empty text fails. As
// no quote, blank or markup character gets through, a text that passes can stand inside a quoted
// formula value without escaping.
bool looksLikeTallyGuid(const QString& text) {
  // Anchored at both ends: "$" alone would also match before a final line feed.
  static const QRegularExpression shape(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9-]{0,99}")));
  return shape.match(text).hasMatch();
}

// Reads the same table as TallyRequestText::master, so the name given here is the one that request
// uses.
QString tallyMasterCollection(TallyMaster master) { return QString::fromLatin1(masterShape(master).collection); }

// Sends no current company, as it asks for the companies themselves. The definitions form a chain
// tied together by name: report, form, part, line, fields, with the part repeating the line for
// each object of CompanyColl. A name changed in one place must be changed where it is referred to.
QString TallyRequestText::companyList() {
  RequestLines l;
  addHead(l, QStringLiteral("Data"), QStringLiteral("CompanyList"));
  endStatics(l);
  l.add(3, QStringLiteral("<TDL>"));
  l.add(4, QStringLiteral("<TDLMESSAGE>"));
  l.add(5, QStringLiteral("<REPORT NAME=\"CompanyList\"><FORMS>CompanyForm</FORMS></REPORT>"));
  l.add(5, QStringLiteral("<FORM NAME=\"CompanyForm\"><PARTS>CompanyPart</PARTS></FORM>"));
  l.add(5, QStringLiteral("<PART NAME=\"CompanyPart\">"));
  l.add(6, QStringLiteral("<LINES>CompanyLine</LINES>"));
  l.add(6, QStringLiteral("<REPEAT>CompanyLine : CompanyColl</REPEAT>"));
  l.add(6, QStringLiteral("<SCROLLED>Vertical</SCROLLED>"));
  l.add(5, QStringLiteral("</PART>"));
  l.add(5, QStringLiteral("<LINE NAME=\"CompanyLine\">"));
  // Each name listed here needs its own FIELD definition below, which says what value it takes.
  l.add(6, QStringLiteral("<FIELDS>FldName, FldGuid, FldStart, FldEnd, FldAlterId</FIELDS>"));
  l.add(6, QStringLiteral("<XMLTAG>COMPANY</XMLTAG>"));
  l.add(5, QStringLiteral("</LINE>"));
  l.add(5, QStringLiteral("<FIELD NAME=\"FldName\"><SET>$Name</SET></FIELD>"));
  l.add(5, QStringLiteral("<FIELD NAME=\"FldGuid\"><SET>$GUID</SET></FIELD>"));
  l.add(5, QStringLiteral("<FIELD NAME=\"FldStart\"><SET>$StartingFrom</SET></FIELD>"));
  l.add(5, QStringLiteral("<FIELD NAME=\"FldEnd\"><SET>$EndingAt</SET></FIELD>"));
  l.add(5, QStringLiteral("<FIELD NAME=\"FldAlterId\"><SET>$AlterID</SET></FIELD>"));
  l.add(5, QStringLiteral("<COLLECTION NAME=\"CompanyColl\">"));
  l.add(6, QStringLiteral("<TYPE>Company</TYPE>"));
  l.add(6, QStringLiteral("<ISINTERNAL>No</ISINTERNAL>"));
  l.add(5, QStringLiteral("</COLLECTION>"));
  l.add(4, QStringLiteral("</TDLMESSAGE>"));
  l.add(3, QStringLiteral("</TDL>"));
  addTail(l);
  return l.text();
}

// Asks for one object by name instead of a collection, so the company stands in the header's ID
// and there is no SVCURRENTCOMPANY line. The fields go in a FETCHLIST directly under DESC, with no
// TDL block.
QString TallyRequestText::companyDetail(const QString& companyName) {
  static const char* const kFields[] = {
      // the company's own fields
      "NAME", "BASICCOMPANYFORMALNAME", "GUID", "MASTERID", "ALTERID", "COMPANYNUMBER", "CORPORATEIDENTITYNO",
      "STARTINGFROM", "ENDINGAT", "BOOKSFROM", "AUDITEDUPTO", "FIFOAPPLICABLEFROM", "ADDRESS", "PINCODE", "STATENAME",
      "COUNTRYNAME", "COUNTRYISDCODE", "PHONENUMBER", "MOBILENUMBERS", "EMAIL", "ADMINEMAILID", "WEBSITE",
      "MULTIADDRESSLIST", "INCOMETAXNUMBER", "TANUMBER", "GSTREGISTRATIONNUMBER", "GSTREGISTRATIONTYPE",
      "TDSDEDUCTORTYPE", "VATDEALERTYPE", "MSMEREGISTRATIONDETAILS", "TPLOGININFO", "CMPGSTDETAILS",
      "EWAYBILLAPPLICABLETYPE", "EWAYBILLINTERSTATETHRESHOLD", "EWAYBILLINTRASTATEDETAILS", "BTOCLTHRESHOLDDETAILS",
      "CURRENCYNAME", "ISACCOUNTINGON", "ISINVENTORYON", "ISINTEGRATED", "ISBILLWISEON", "ISCOSTCENTRESON",
      "ISBATCHWISEON", "ISPERISHABLEON", "ISMULTIADDRESSON", "ISGSTON", "ISTDSON", "ISTCSON", "ISPAYROLLON",
      "ISJOBCOSTINGON", "ISBOMON", "ISDISCOUNTSON", "ISINTERESTON", "ISFIFOAPPLIED", "ISTRACKVOUCHERSON", "ISEDITLOGON",
      "ISTALLYAUDITON", "ISSECURITYON", "USEPRICELEVELS", "TOTALOPENINGCREDITS", "TOTALOPENINGDEBITS",
      // the master counts
      "NUMGROUPS", "NUMLEDGERS", "NUMSTOCKGROUPS", "NUMSTOCKCATEGORIES", "NUMSTOCKITEMS", "NUMGODOWNS", "NUMUNITS",
      "NUMVOUCHERTYPES", "NUMVOUCHERNUMBERSERIES", "NUMCOSTCATEGORIES", "NUMCOSTCENTERS", "NUMCURRENCIES",
      "NUMEMPLOYEES", "NUMPAYHEADS", "NUMTAXUNIT", "NUMGSTTAXUNIT"};
  RequestLines l;
  addHead(l, QStringLiteral("Object"), {}, QStringLiteral("Company"),
          QStringLiteral("<ID TYPE=\"Name\">%1</ID>").arg(xmlEscape(companyName)));
  endStatics(l);
  l.add(3, QStringLiteral("<FETCHLIST>"));
  for (const char* f : kFields) l.add(4, QStringLiteral("<FETCH>%1</FETCH>").arg(QLatin1String(f)));
  l.add(3, QStringLiteral("</FETCHLIST>"));
  addTail(l);
  return l.text();
}

// Of the parameters, `from` and `to` are used only for ledgers; the other masters ignore them. A
// floor of 0 or less asks for all masters of the kind.
QString TallyRequestText::master(TallyMaster m, const QString& company, qint64 alterIdFloor, const QString& from,
                                 const QString& to) {
  const MasterShape shape = masterShape(m);
  const QString collection = QString::fromLatin1(shape.collection);
  RequestLines l;
  addHead(l, QStringLiteral("Collection"), collection);
  l.add(4, companyLine(company));
  // The dates are stripped of hyphens here, so both 2024-04-01 and 20240401 are accepted. The
  // requests that use addDatedStatics send their dates as given.
  if (m == TallyMaster::Ledgers) {
    l.add(4, QStringLiteral("<SVFROMDATE TYPE=\"Date\">%1</SVFROMDATE>").arg(xmlEscape(tallyDateText(from))));
    l.add(4, QStringLiteral("<SVTODATE TYPE=\"Date\">%1</SVTODATE>").arg(xmlEscape(tallyDateText(to))));
  }
  endStatics(l);
  QStringList fetch;
  if (shape.nativeMethods) {
    for (const QString& f : shape.fields) fetch << QStringLiteral("<NATIVEMETHOD>%1</NATIVEMETHOD>").arg(f);
  } else {
    fetch << QStringLiteral("<FETCH>*</FETCH>");
  }
  addFilteredCollection(l, QStringLiteral("<COLLECTION NAME=\"%1\" ISMODIFY=\"No\">").arg(collection),
                        QString::fromLatin1(shape.objectType), QString::fromLatin1(shape.filter), fetch, alterIdFloor);
  addTail(l);
  return l.text();
}

// Follows the floor rule of master: the filter is sent only when alterIdFloor is above 0. No dates
// are sent.
QString TallyRequestText::voucherTypes(const QString& company, qint64 alterIdFloor) {
  RequestLines l;
  addHead(l, QStringLiteral("Collection"), QStringLiteral("AllVoucherTypes"));
  l.add(4, companyLine(company));
  endStatics(l);
  addFilteredCollection(
      l, QStringLiteral("<COLLECTION NAME=\"AllVoucherTypes\">"), QStringLiteral("VoucherType"),
      QStringLiteral("ModifiedVoucherTypes"),
      fetchLines({"NAME, GUID, PARENT, RESERVEDNAME", "ALTERID, MASTERID", "ISDEEMEDPOSITIVE, AFFECTSSTOCK",
                  "ISOPTIONAL, ISACTIVE, ISDELETED", "NUMBERINGMETHOD", "PREVENTDUPLICATES, PREFILLZERO",
                  "BEGINNINGNUMBER, WIDTHOFNUMBER", "ISTAXINVOICE", "DEFAULTGSTREGISTRATION",
                  "ALLOWMULTIPLETAXUNITSPERSERIES", "PRINTAFTERSAVE, USEFORPOSINVOICE",
                  "COMMONNARRATION, EFFECTIVEDATE", "PREFIXLIST.LIST", "SUFFIXLIST.LIST", "RESTARTFROMLIST.LIST",
                  "VOUCHERNUMBERSERIES.LIST"}),
      alterIdFloor);
  addTail(l);
  return l.text();
}

QString TallyRequestText::voucherGuids(const QString& company, const QString& from, const QString& to) {
  return voucherCollectionRequest({QStringLiteral("VoucherGUIDs"), fetchLines({"GUID"}), {}, {}}, company, from, to,
                                  false);
}

QString TallyRequestText::voucherGuidAlterIds(const QString& company, const QString& from, const QString& to) {
  return voucherCollectionRequest({QStringLiteral("VoucherGuidAlterIds"), fetchLines({"GUID, ALTERID"}), {}, {}},
                                  company, from, to, false);
}

// Fetches the same single field as voucherGuids, but under another collection name and with the
// final line feed kept.
QString TallyRequestText::allVouchers(const QString& company, const QString& from, const QString& to) {
  return voucherCollectionRequest({QStringLiteral("AllVouchers"), fetchLines({"GUID"}), {}, {}}, company, from, to,
                                  true);
}

// Groups the vouchers by type and adds 1 for each one, so three vouchers of one type come back as
// a single row with VoucherCount 3.
QString TallyRequestText::voucherCountByType(const QString& company, const QString& from, const QString& to) {
  return voucherCollectionRequest({QStringLiteral("VoucherCountByType"),
                                   {QStringLiteral("<BY>VoucherTypeName : $VoucherTypeName</BY>"),
                                    QStringLiteral("<AGGRCOMPUTE>VoucherCount : SUM : 1</AGGRCOMPUTE>"),
                                    QStringLiteral("<FETCH>VoucherTypeName, VoucherCount</FETCH>")},
                                   {},
                                   {}},
                                  company, from, to, false);
}

// The filter is sent whatever the floor is: a floor of 0 gives $AlterID > 0, where master would
// send no filter at all.
QString TallyRequestText::changedVoucherGuids(const QString& company, qint64 alterIdFloor, const QString& from,
                                              const QString& to) {
  return voucherCollectionRequest(
      {QStringLiteral("ChangedVoucherGUIDs"), fetchLines({"GUID"}), QStringLiteral("ModifiedVouchers"),
       QStringLiteral("$AlterID > %1").arg(alterIdFloor)},
      company, from, to, false);
}

// Joins one comparison per GUID, so a1 and b2 give $GUID = "a1" OR $GUID = "b2". A GUID listed
// twice is simply compared twice. Throws RefusalError for an empty list or a malformed GUID.
QString TallyRequestText::voucherGuidFormula(const QStringList& guids) {
  checkGuids(guids);
  QStringList parts;
  parts.reserve(guids.size());
  for (const QString& g : guids) parts << QStringLiteral("$GUID = \"%1\"").arg(g);
  return parts.join(QStringLiteral(" OR "));
}

// The same checks and joining as voucherGuidFormula, but each comparison is a call of the IsEqual
// function: a1 gives $$IsEqual:$GUID:"a1".
QString TallyRequestText::stockGuidFormula(const QStringList& guids) {
  checkGuids(guids);
  QStringList parts;
  parts.reserve(guids.size());
  for (const QString& g : guids) parts << QStringLiteral("$$IsEqual:$GUID:\"%1\"").arg(g);
  return parts.join(QStringLiteral(" OR "));
}

QString TallyRequestText::voucherBatch(const QString& company, const QString& from, const QString& to,
                                       const QStringList& guids) {
  // Built first, so an empty or malformed list throws before any of the request is put together;
  // an empty batch never turns into a request for all vouchers.
  const QString formula = voucherGuidFormula(guids);
  return voucherCollectionRequest(
      {QStringLiteral("VoucherBatch"),
       fetchLines(
           {"GUID, DATE, EFFECTIVEDATE, VOUCHERTYPENAME, VOUCHERNUMBER",
            "PARTYLEDGERNAME, PARTYGSTIN, NARRATION, REFERENCE", "MASTERID, ALTERID, VOUCHERKEY, VOUCHERRETAINKEY",
            "PERSISTEDVIEW, VOUCHERNUMBERSERIES", "ISDELETED, ISCANCELLED, ISINVOICE, ISOPTIONAL, ISDEEMEDPOSITIVE",
            "HASDISCOUNTS", "GSTREGISTRATIONTYPE, PLACEOFSUPPLY, STATENAME, COUNTRYOFRESIDENCE", "PARTYPINCODE",
            "CONSIGNEEMAILINGNAME, CONSIGNEEPINCODE, CONSIGNEEGSTIN, CONSIGNEESTATENAME",
            "DISPATCHFROMNAME, DISPATCHFROMPINCODE, DISPATCHFROMPLACE, DISPATCHFROMSTATENAME",
            "ISDELIVERYSAMEASCONSIGNEE, ISDISPATCHSAMEASCONSIGNOR, ISEWAYBILLAPPLICABLE", "EWAYBILLDETAILS",
            "ALLLEDGERENTRIES", "ALLLEDGERENTRIES.BILLALLOCATIONS", "ALLLEDGERENTRIES.BANKALLOCATIONS",
            "ALLINVENTORYENTRIES", "ALLINVENTORYENTRIES.BATCHALLOCATIONS",
            "ALLINVENTORYENTRIES.BATCHALLOCATIONS.ORDERNO", "ALLINVENTORYENTRIES.BATCHALLOCATIONS.ORDERDUEDATE"}),
       QStringLiteral("GuidBatchFilter"), formula},
      company, from, to, false);
}

QString TallyRequestText::voucherByRemoteId(const QString& company, const QString& date, const QString& remoteId) {
  // The remote id must have the same shape as a GUID, since it too is placed between quotes in a
  // formula. An empty one is refused by the shape check, as the list holding it is not empty.
  checkGuids({remoteId});
  return voucherCollectionRequest({QStringLiteral("VoucherByRemoteId"), fetchLines({"GUID, MASTERID, REMOTEID, DATE"}),
                                   QStringLiteral("RemoteIdFilter"), QStringLiteral("$RemoteID = \"%1\"").arg(remoteId)},
                                  company, date, date, false);
}

// Has neither a filter nor an alteration-id floor, so it asks for the GUID and closing balance of
// all ledgers for the period.
QString TallyRequestText::ledgerClosing(const QString& company, const QString& from, const QString& to) {
  RequestLines l;
  addHead(l, QStringLiteral("Collection"), QStringLiteral("LedgerClosing"));
  addDatedStatics(l, company, from, to);
  endStatics(l);
  l.add(3, QStringLiteral("<TDL>"));
  l.add(4, QStringLiteral("<TDLMESSAGE>"));
  l.add(5, QStringLiteral("<COLLECTION NAME=\"LedgerClosing\" ISMODIFY=\"No\">"));
  l.add(6, QStringLiteral("<TYPE>Ledger</TYPE>"));
  l.add(6, QStringLiteral("<NATIVEMETHOD>GUID</NATIVEMETHOD>"));
  l.add(6, QStringLiteral("<NATIVEMETHOD>CLOSINGBALANCE</NATIVEMETHOD>"));
  l.add(5, QStringLiteral("</COLLECTION>"));
  l.add(4, QStringLiteral("</TDLMESSAGE>"));
  l.add(3, QStringLiteral("</TDL>"));
  addTail(l);
  return l.text();
}

QString TallyRequestText::stockClosing(const QString& company, const QString& from, const QString& to,
                                       const QStringList& guids) {
  // Here an empty list means all stock items, unlike in voucherBatch. It has to be tested before
  // the call, because stockGuidFormula throws on an empty list.
  const QString formula = guids.isEmpty() ? QString() : stockGuidFormula(guids);
  RequestLines l;
  addHead(l, QStringLiteral("Collection"), QStringLiteral("StockClosing"));
  addDatedStatics(l, company, from, to);
  endStatics(l);
  l.add(3, QStringLiteral("<TDL>"));
  l.add(4, QStringLiteral("<TDLMESSAGE>"));
  l.add(5, QStringLiteral("<COLLECTION NAME=\"StockClosing\" ISMODIFY=\"No\">"));
  l.add(6, QStringLiteral("<TYPE>StockItem</TYPE>"));
  for (const char* f : {"NAME", "GUID", "CLOSINGBALANCE", "CLOSINGVALUE", "CLOSINGRATE"})
    l.add(6, QStringLiteral("<NATIVEMETHOD>%1</NATIVEMETHOD>").arg(QLatin1String(f)));
  // This line and the formula after the collection depend on the same test and share the name
  // GuidFilter; one without the other would leave a filter with no formula or a formula with no
  // use.
  if (!formula.isEmpty()) l.add(6, QStringLiteral("<FILTER>GuidFilter</FILTER>"));
  l.add(5, QStringLiteral("</COLLECTION>"));
  if (!formula.isEmpty())
    l.add(5, QStringLiteral("<SYSTEM TYPE=\"Formulae\" NAME=\"GuidFilter\">%1</SYSTEM>").arg(formula));
  l.add(4, QStringLiteral("</TDLMESSAGE>"));
  l.add(3, QStringLiteral("</TDL>"));
  addTail(l);
  return l.text();
}

// Asks for a report by its name, so there is no TDL block: what the report shows is set entirely
// through static variables.
QString TallyRequestText::stockSummary(const QString& company, const QString& from, const QString& to) {
  RequestLines l;
  addHead(l, QStringLiteral("Data"), QStringLiteral("Stock Summary"));
  addDatedStatics(l, company, from, to);
  // These must be added before endStatics to fall inside STATICVARIABLES. A single arg call fills
  // both places marked %1, so the opening and closing tags get the same name.
  for (const char* v : {"ISITEMWISE", "SHOWGODOWN", "SHOWBATCHWISE", "EXPLODEFLAG", "SHOWOPENING", "SHOWGOODSINWARDS",
                        "SHOWGOODSOUTWARDS"})
    l.add(4, QStringLiteral("<%1>Yes</%1>").arg(QLatin1String(v)));
  endStatics(l);
  addTail(l);
  return l.text();
}

// Writes its own date lines instead of calling addDatedStatics: here they carry no TYPE attribute
// and come before the company. The dates are escaped but keep any hyphens.
QString TallyRequestText::report(const QString& reportName, const QString& company, const QString& from,
                                 const QString& to) {
  RequestLines l;
  addHead(l, QStringLiteral("Data"), reportName);
  l.add(4, QStringLiteral("<SVFROMDATE>%1</SVFROMDATE>").arg(xmlEscape(from)));
  l.add(4, QStringLiteral("<SVTODATE>%1</SVTODATE>").arg(xmlEscape(to)));
  l.add(4, companyLine(company));
  endStatics(l);
  addTail(l);
  return l.text();
}
