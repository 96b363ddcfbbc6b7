/*
 * Fills the party side of a voucher draft from the ledger chosen as party: buyer, ship-to, place
 * of supply, registration type and bill name. applyPartyLedger does this in one pass, and
 * setShipSameAsBill repeats the ship-to part when the switch is turned on; both build it with
 * shipToSameAsBill. Addresses go through cleanAddressString, which flattens a list stored as text
 * into one line. The fixed choice lists stand at the end.
 */
#include "services/gst/gst_filing.h"
#include "services/voucher_draft/voucher_draft.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace voucher_draft {

namespace {

// Blank pieces are dropped so they leave no double spaces; if none remain, cleanString turns the
// empty text into nothing.
std::optional<QString> joinedAndCleaned(const QStringList& pieces) {
  QStringList kept;
  for (const QString& p : pieces)
    if (const QString t = p.trimmed(); !t.isEmpty()) kept.append(t);
  return cleanString(kept.join(QLatin1Char(' ')));
}

QString elementText(const nlohmann::json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

}  // namespace

// The list ["12 Hill Road", "", "Pune"] becomes 12 Hill Road Pune. Text without both brackets is
// returned as cleanString left it.
std::optional<QString> cleanAddressString(const std::optional<QString>& text) {
  const std::optional<QString> cleaned = cleanString(text);
  if (!cleaned || !cleaned->startsWith(QLatin1Char('[')) || !cleaned->endsWith(QLatin1Char(']'))) return cleaned;
  // The last argument turns exceptions off, so text that is not JSON gives a discarded value and
  // reaches the loose split below.
  const nlohmann::json parsed = nlohmann::json::parse(cleaned->toStdString(), nullptr, false);
  if (!parsed.is_discarded()) {
    if (!parsed.is_array()) return cleaned;
    QStringList pieces;
    for (const auto& element : parsed) pieces.append(elementText(element));
    return joinedAndCleaned(pieces);
  }
  // Not JSON: a list written loosely, its lines quoted and split by commas.
  static const QRegularExpression separator(QStringLiteral("\",\\s*\""));
  // The split needs the closing and opening quotes around a comma, so a comma inside a line, as in
  // "Shop 4, Hill Road", does not break it. Quotes left at the ends are removed next.
  QStringList pieces = cleaned->mid(1, cleaned->size() - 2).split(separator);
  for (QString& p : pieces) p.remove(QLatin1Char('"'));
  return joinedAndCleaned(pieces);
}

void applyPartyLedger(VoucherDraft& d, const LedgerRow& ledger, const QDate& voucherDay) {
  d.partyLedger = ledger;
  d.buyerName = ledger.mailingName.value_or(ledger.name);
  d.buyerAddress = cleanAddressString(ledger.mailingAddress).value_or(QString());
  // The consignee follows the buyer only while the switch is on; otherwise its text stays as it
  // was.
  if (d.shipSameAsBill) {
    const ShipToLines ship = shipToSameAsBill(d.buyerName, d.buyerAddress, ledger);
    d.consigneeName = ship.name;
    d.consigneeAddress = ship.address;
    d.consigneeGstin = ship.gstin;
  }
  // An overseas party has no place of supply here. A home party without a mailing state keeps the
  // value the draft already had.
  if (gst_filing::isOverseasParty(ledger.mailingCountry))
    d.placeOfSupply.reset();
  else if (ledger.mailingState)
    d.placeOfSupply = ledger.mailingState;
  d.gstRegistrationType = ledger.gstRegistrationType.value_or(QStringLiteral("Regular"));
  // A bill name the user edited is left alone. Otherwise it is the voucher number or, without one,
  // the day as six digits.
  if (ledger.isBillWise && !d.billNameEdited) {
    const QString number = d.voucherNumber.trimmed();
    d.billName = number.isEmpty() ? voucherDay.toString(QStringLiteral("ddMMyy")) : number;
  }
}

// Without a voucher number, takes the first eight hex digits of the id and skips the rest:
// "3f9a-12bc-77de" gives "3F9A12BC". A shorter id gives a shorter name, and an empty one gives
// none.
QString defaultBillRefName(const VoucherDraft& d, const QString& remoteId) {
  const QString number = d.voucherNumber.trimmed();
  if (!number.isEmpty()) return number;
  QString hex;
  for (QChar c : remoteId) {
    if (hex.size() == 8) break;
    if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) hex.append(c);
  }
  return hex.toUpper();
}

// Name and address come from the caller, the GSTIN from the ledger, so edited buyer text carries
// over to the consignee.
ShipToLines shipToSameAsBill(const QString& buyerName, const QString& buyerAddress, const LedgerRow& party) {
  return {buyerName, buyerAddress, party.gstin.value_or(QString())};
}

void setShipSameAsBill(VoucherDraft& d, bool on) {
  d.shipSameAsBill = on;
  // Turning the switch off keeps the consignee as it stands, ready to be edited. Without a party
  // nothing is copied.
  if (!on || !d.partyLedger) return;
  const ShipToLines ship = shipToSameAsBill(d.buyerName, d.buyerAddress, *d.partyLedger);
  d.consigneeName = ship.name;
  d.consigneeAddress = ship.address;
  d.consigneeGstin = ship.gstin;
}

// applyPartyLedger stores the ledger's state as written, so a draft may hold a spelling that is
// not in this list.
const QStringList& placesOfSupply() {
  static const QStringList places = {
      "Andhra Pradesh", "Arunachal Pradesh", "Assam", "Bihar", "Chhattisgarh", "Goa", "Gujarat", "Haryana",
      "Himachal Pradesh", "Jharkhand", "Karnataka", "Kerala", "Madhya Pradesh", "Maharashtra", "Manipur",
      "Meghalaya", "Mizoram", "Nagaland", "Odisha", "Punjab", "Rajasthan", "Sikkim", "Tamil Nadu", "Telangana",
      "Tripura", "Uttar Pradesh", "Uttarakhand", "West Bengal",
      "Andaman and Nicobar Islands", "Chandigarh", "Dadra and Nagar Haveli and Daman and Diu", "Delhi",
      "Jammu and Kashmir", "Ladakh", "Lakshadweep", "Puducherry"};
  return places;
}

const QStringList& gstRegistrationTypes() {
  static const QStringList types = {"Regular", "Composition", "Consumer", "Unregistered", "Unknown"};
  return types;
}

// buildGenericPayload compares against "On Account" exactly, so that spelling must stay the same
// in both places.
const QStringList& billTypes() {
  static const QStringList types = {"New Ref", "Agst Ref", "On Account", "Advance"};
  return types;
}

}  // namespace voucher_draft
