#pragma once
// How the prompt words the party's balance: a side's words by meaning, direction and group, the unsynced
// line, where the figure comes from with its clock in Indian Standard Time, times and figures held together
// by no-break spaces, the lines left out (a repeat of the entry's total, a line that says nothing changes),
// and the balance block of the entry card with its info sheet. Plain functions; the clock is passed in.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

struct VoucherPartyBalance;
struct VoucherBalanceSide;
struct VoucherBalanceLine;
class VoucherUnderstanding;

// One line of the balance block: its key, text and style ("main", "muted", "semi", "plain").
struct PromptBalanceRow {
  QString key;
  QString text;
  QString style;
  bool operator==(const PromptBalanceRow&) const = default;
};

// The block under the party: its rows, and the info button's tooltip (empty: no button) with what the
// info sheet then shows.
struct PromptBalanceBlock {
  std::vector<PromptBalanceRow> rows;
  QString infoTip;
  bool disputed = false;
};

struct PromptBalance {
  static QString balanceWords(const VoucherPartyBalance& b, const VoucherBalanceSide& side);
  // "sale", "purchase", "payment", "receipt", "credit note", "debit note", else "entry".
  static QString entryNoun(const VoucherUnderstanding& u);
  // "bill" when the reading has item lines, else the entry noun.
  static QString balanceNoun(const VoucherUnderstanding& u);
  static std::optional<QString> unsyncedLine(const VoucherPartyBalance& b);
  static std::optional<QString> balanceSource(const VoucherPartyBalance& b, const QDateTime& nowUtc);
  static QString istClock(const QDateTime& t);
  static QString keepClock(QString text);
  static QString withSide(const VoucherBalanceLine& line);
  // `withSide`, times bound, the last two words held together.
  static QString displayForm(const VoucherBalanceLine& line);
  static bool repeatsTotal(const VoucherBalanceLine& line, const QString& moneyText);
  static bool saysNoChange(const VoucherPartyBalance& b, const VoucherBalanceLine& line);
  static bool isCashAccount(const std::optional<QString>& name);
  // "31 Mar" from yyyymmdd; none for any other form.
  static std::optional<QString> shortDay(const QString& yyyymmdd);
  static QString tidy(QString text);
  // "Mehta Stores's" reads "Mehta Stores'": a name ending in "s" takes the apostrophe alone.
  static QString possessive(const QString& name);
  // The entry's total as money text: the quote's gross with item lines, else the amount.
  static QString entryTotal(const VoucherUnderstanding& u);

  // The entry card's block for the party `name` (already tidied); `inPair` hides "noAfter" lines.
  static PromptBalanceBlock block(const VoucherPartyBalance& b, const QString& name, const QString& noun,
                                  bool inPair, const QString& entryTotal, const QDateTime& nowUtc);
  // The info sheet's label and text pairs: the explanation form, or the dispute form with a reason or figures.
  static std::vector<std::pair<QString, QString>> infoPairs(const VoucherPartyBalance& b, const QString& noun);
  // "5 Mar 2024" from yyyymmdd; any other text as it is.
  static QString sheetDay(const QString& text);
};
