#pragma once
// Tally's import request for one invoice in its invoice view, and the writers the accounting voucher
// shares with it. Blank or malformed optional data leaves its element out (with an "XML WARNING: " line
// for a bad date, an unknown bank transaction type or a missing company GSTIN); only a batch check stops it.
#include "services/tally_writer/tally_voucher_records.h"

#include <QString>
#include <optional>

namespace tally_writer {

class XmlElement;

// Throws the batch check's FormatError (or one for a date that is not a day, or a figure that is not a
// number) before anything is sent.
QString buildSalesEnvelope(const SalesVoucherPayload& voucher);

namespace xml_parts {

// Two decimals of the double's exact value, ties away from zero; a negated zero keeps its "-".
// The three figure texts throw a FormatError for a figure that is not finite.
QString amountText(double amount);
// A whole quantity with no decimals, any other with three.
QString quantityText(double quantity);
// A rate per unit with two decimals.
QString rateText(double rate);
// The voucher's own date: FormatError unless it is a yyyyMMdd day that exists.
void requireTallyDay(const QString& date);
// A yyyyMMdd day that exists; none (and a warning unless blank) for anything else.
std::optional<QString> tallyDate(const std::optional<QString>& text);
// One of Tally's nine transaction types, matched ignoring case and spacing; none (with a warning) otherwise.
std::optional<QString> tallyTransactionType(const std::optional<QString>& text);
// The registration type without Tally's leading enumeration markers; none for blank or a marked "unknown".
std::optional<QString> gstRegistrationEnum(const QString& text);
bool isOverseas(const QString& countryOfResidence);
std::optional<QString> panFromGstin(const QString& gstin);
QString shortCompanyName(const QString& companyName);

void writeOptional(XmlElement& parent, const QString& tag, const std::optional<QString>& text);
void writeBankAllocations(XmlElement& entry, const LedgerEntry& line, const QString& date,
                          const std::optional<QString>& partyLedgerName);
void writeBillCreditPeriod(XmlElement& parent, const std::optional<qint64>& days);
void writeIrnBlock(XmlElement& voucher, const std::optional<EInvoiceDetails>& eInvoice);
// Fills `envelope` (an ENVELOPE element) as Tally's import request for one new voucher of `voucherType`, in
// the voucher view `view`, into `company`; gives the VOUCHER element to write the voucher into.
XmlElement& importVoucher(XmlElement& envelope, const QString& company, const QString& voucherType,
                          const QString& view);
// A ledger line as both envelopes write it.
void writeLedgerEntry(XmlElement& voucher, const LedgerEntry& line, const QString& date,
                      const std::optional<QString>& partyLedgerName);

}  // namespace xml_parts
}  // namespace tally_writer
