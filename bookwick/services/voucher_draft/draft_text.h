#pragma once
// Texts and name rules both add-voucher wizards share: master names compared normalised, the group walks,
// voucher-type preferences, and the amount, rate and quantity texts.
#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

namespace voucher_draft {

struct GroupRow {
  QString name;
  std::optional<QString> reservedName;
  std::optional<QString> parentGuid;
};

// Control codes removed and trimmed; nothing for "", "[]", "{}" and "not applicable" in any case.
std::optional<QString> cleanString(const std::optional<QString>& text);
// Lower case, "&" read as "and", every other run of symbols one space, trimmed.
QString normaliseMaster(const std::optional<QString>& text);
// The rate written before the first "%" ("Output CGST 9%" gives 9); 0 without one.
double extractGstRateFromLedgerName(const QString& name);
// Walks up at most 40 groups, stopping at a blank GUID, a GUID seen before or a missing group.
QString resolveLedgerGroupPath(const QString& groupGuid, const QHash<QString, GroupRow>& groups);
QString resolveLedgerRootGroup(const QString& groupGuid, const QHash<QString, GroupRow>& groups);
int voucherTypePreference(const QString& primaryType, const QString& typeName);
int categoryRank(const QString& primaryType);
// Trimmed text, or nothing when blank.
std::optional<QString> trimmedOrNothing(const QString& text);
std::optional<QString> gstinText(const QString& text);
QString ymd(const QDate& date);
// "—" for exactly zero; else two decimals grouped the Indian way, a negative in parentheses.
QString money(double amount);
QString rateText(double rate);
QString qtyText(double quantity);
// What a numeric field keeps of a typed text: a leading run of digits with one point and three decimals.
QString numericFilter(const QString& typed);
// A decimal text (spaces around allowed) as a number; anything else 0.
double readNumber(const QString& text);

}  // namespace voucher_draft
