/*
 * Forwards each call unchanged to the TallyXmlParser function of the same name, so that code
 * outside the class can exercise a single conversion without building a whole reply around it. The
 * text conversions take a plain or optional string, while the element readers take a pugixml node.
 * Nothing is stored or altered on the way, so results, absent values and exceptions are the
 * parser's own.
 */
#pragma once
// Reaches the private readers of TallyXmlParser for tests and the fuzz target.
#include "services/tally/tally_xml_parser.h"

#include <pugixml.hpp>  // its element readers take the XML reader's nodes

// Private members open up here only if TallyXmlParser names this struct as a friend, so renaming
// it or moving it into a namespace means changing that declaration too.
struct TallyXmlParserAccess {
  static QString cleanValue(const QString& t) { return TallyXmlParser::cleanValue(t); }
  static QString demojibake(const QString& t) { return TallyXmlParser::demojibake(t); }
  static QString sanitiseTallyXml(const QString& t) { return TallyXmlParser::sanitiseTallyXml(t); }
  static bool parseBool(const OptText& t) { return TallyXmlParser::parseBool(t); }
  static OptBool parseBoolOrNull(const OptText& t) { return TallyXmlParser::parseBoolOrNull(t); }
  static qint64 parseInt(const QString& t) { return TallyXmlParser::parseInt(t); }
  static OptInt parseIntOrNull(const OptText& t) { return TallyXmlParser::parseIntOrNull(t); }
  static qint64 tallyInt(const QString& t) { return TallyXmlParser::tallyInt(t); }
  static OptReal tallyDouble(const QString& t) { return TallyXmlParser::tallyDouble(t); }
  static OptReal parseTallyAmountOrNull(const OptText& t) { return TallyXmlParser::parseTallyAmountOrNull(t); }
  static double parseFormattedNumber(const QString& t) { return TallyXmlParser::parseFormattedNumber(t); }
  static double tallyNum(const OptText& t) { return TallyXmlParser::tallyNum(t); }
  static double parseQuantity(const QString& t) { return TallyXmlParser::parseQuantity(t); }
  static double parseRate(const QString& t) { return TallyXmlParser::parseRate(t); }
  static OptText parseRateUnit(const QString& t) { return TallyXmlParser::parseRateUnit(t); }
  static std::pair<OptText, OptText> parseUnitSymbols(const QString& t) { return TallyXmlParser::parseUnitSymbols(t); }
  static OptText orderDueDateYmd(const OptText& t) { return TallyXmlParser::orderDueDateYmd(t); }
  static QString tallyDate(const QString& t) { return TallyXmlParser::tallyDate(t); }
  static bool looksLikeGstin(const QString& t) { return TallyXmlParser::looksLikeGstin(t); }
  // A pugixml node is a handle that owns nothing: the document it came from must stay alive during
  // the call.
  static QString getElementText(pugi::xml_node n, const char* tag) { return TallyXmlParser::getElementText(n, tag); }
  static OptText getElementTextOrNull(pugi::xml_node n, const char* tag) {
    return TallyXmlParser::getElementTextOrNull(n, tag);
  }
  static QList<UdfValue> parseVoucherUdfs(pugi::xml_node voucher) { return TallyXmlParser::parseVoucherUdfs(voucher); }
};
