#pragma once
// The small readers the Tally reply readers are built from: Tally's value texts (amounts, quantities,
// rates, units, flags, integers, dates), reply repair, an element's text, and a voucher's user-defined
// values. None of them throws on odd input.
#include <QList>
#include <QString>
#include <string_view>
#include <utility>

#include "core/json.h"
#include "core/json_text.h"
#include "models/data_model.h"

// Callers that read elements include <pugixml.hpp> themselves.
namespace pugi {
class xml_node;
}  // namespace pugi

namespace tally_readers {

// An element's child's text, trimmed, read the same whatever the child's shape: "" (or nullopt) when the
// child is missing.
QString getElementText(pugi::xml_node element, const char* tag);
OptText getElementTextOrNull(pugi::xml_node element, const char* tag);

// Every user-defined value of a voucher and its sub-lists, without repeats. The walk keeps its own stack.
QList<UdfValue> parseVoucherUdfs(pugi::xml_node voucher);
// A user-defined list's field name: its DESC attribute (when it has one) without quotes, trimmed, else its
// element name's last part without ".LIST".
QString udfFieldName(const std::string_view* desc, std::string_view listName);
// A user-defined value's text as the readers keep it: controls dropped, then trimmed.
QString udfValueText(const QString& raw);
// One master's user-defined values as upload rows, after those in `rows`: each value once, in the order
// first met.
void appendEntityUdfRows(QList<Json>& rows, const QString& guid, const QList<UdfValue>& values,
                         const QString& companyGuid);
// The same rows as upload text, the bytes json::dump writes for each, keyed by the master's GUID.
void appendEntityUdfText(JsonRows& rows, const QString& guid, const QList<UdfValue>& values,
                         const QString& companyGuid);

// Text repair.
QString cleanValue(const QString& text);
QString demojibake(const QString& text);
QString sanitiseTallyXml(const QString& reply);

// Value readers.
bool parseBool(const OptText& text);
OptBool parseBoolOrNull(const OptText& text);
qint64 parseInt(const QString& text);
OptInt parseIntOrNull(const OptText& text);
qint64 tallyInt(const QString& text);
OptReal tallyDouble(const QString& text);
OptReal parseTallyAmountOrNull(const OptText& text);
double parseFormattedNumber(const QString& text);
double tallyNum(const OptText& text);
double parseQuantity(const QString& text);
double parseRate(const QString& text);
OptText parseRateUnit(const QString& rate);
std::pair<OptText, OptText> parseUnitSymbols(const QString& quantity);
OptText orderDueDateYmd(const OptText& text);
QString tallyDate(const QString& text);
bool looksLikeGstin(const QString& text);

}  // namespace tally_readers
