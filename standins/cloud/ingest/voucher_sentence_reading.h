#pragma once
// The cloud's own reading of a typed voucher sentence, over what the device's offline parser leaves: the
// party named in the words (a ledger's name as the books hold it, or that name without its bracketed or
// after-comma part when only one ledger has it), the amount said as a bare figure ("received 12000 ..."),
// the cash or bank ledger named ("into HDFC bank", "in cash") and the day ("on 5 Jan"). Pure: a function of
// the words, the company's ledgers and the day.
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace cloud_standin {

struct VoucherSentenceReading {
  std::optional<QString> partyGuid;
  QStringList partiesSaid;  // every ledger that may be the party whose name the words hold
  std::optional<QString> cashBankGuid;
  bool saysBank = false;  // the words say a bank, none of whose ledgers they name
  bool saysCash = false;
  std::optional<double> amount;  // rupees
  std::optional<QDate> date;
};

// `kind` is the primary type the words were read as: a bill's party is a debtor, creditor or branch.
VoucherSentenceReading readVoucherSentence(const QString& sentence, const std::vector<VoucherPromptLedger>& ledgers,
                                           const QDate& today, const std::optional<QString>& kind = std::nullopt);

// The parser's draft with what it missed taken from the reading: a party, cash or bank ledger named in the
// words take the place of the parser's guess (a party the parser chose that the words name stays); the
// amount and the day fill only what the parser left empty (the amount also one it read too large to post).
void mendVoucherDraft(VoucherPromptDraft& draft, const VoucherSentenceReading& reading,
                      const std::vector<VoucherPromptLedger>& ledgers);

// Amounts from this up are no voucher's: a double no longer keeps every paisa of them.
inline constexpr double kVoucherAmountLimit = 1e13;

// An answered amount ("1,00,000", "12000.50") that can be posted: a finite figure above 0 and below the limit.
std::optional<double> voucherAnsweredAmount(const QString& answered);
// Why an answered amount cannot be taken ("0", "-5", "abc", "inf", too large), in a sentence.
QString voucherAmountRefusal(const QString& answered);
// Why a voucher day cannot be taken, in a sentence; empty when it can. Only a day before the books begin is
// refused: Tally takes a day after the last year the books hold into a new year.
QString voucherDateRefusal(const QDate& day, const std::optional<QDate>& booksBegin);

}  // namespace cloud_standin
