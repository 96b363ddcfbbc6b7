#pragma once
// The assistant's regular expressions keep the meaning they have in JavaScript without the unicode flag:
// `\b`, `\d` and `\w` are ASCII, `\s` also takes Unicode spaces such as U+00A0, `.` stops at line
// terminators, `$` is the very end of the text (never before a final line feed), and letter case is folded
// as JavaScript folds it. They run on PCRE2 (16-bit code units, no UTF), from a translated source.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace ai_ask {

struct EcmaFlags {
  bool ignoreCase = false;
  bool dotAll = false;
};

// One match with its place in the subject (code units) and its groups (index 0 the whole match).
struct EcmaMatch {
  qsizetype start = 0;
  qsizetype end = 0;
  QList<std::optional<QString>> groups;
};

class EcmaRegex {
 public:
  // Compiles a JavaScript pattern. A pattern outside the subset the translation knows (named groups,
  // `\S` inside a class, ...) is a programming fault and aborts. Look-behind and back references \1 to \9
  // are kept as written.
  EcmaRegex(const QString& source, EcmaFlags flags = {});
  ~EcmaRegex();
  EcmaRegex(const EcmaRegex&) = delete;
  EcmaRegex& operator=(const EcmaRegex&) = delete;

  bool test(const QString& subject) const;
  // The first match's groups (index 0 the whole match); a group that took no part is none.
  std::optional<QList<std::optional<QString>>> exec(const QString& subject) const;
  // The first match at or after `from`, as a global JavaScript search from lastIndex `from` finds it.
  std::optional<EcmaMatch> execAt(const QString& subject, qsizetype from) const;
  // Every match in turn, as String.prototype.matchAll finds them (an empty match moves on by one unit).
  QList<EcmaMatch> matchAll(const QString& subject) const;

  const QString& source() const { return source_; }
  EcmaFlags flags() const { return flags_; }

 private:
  struct Code;
  QString source_;
  EcmaFlags flags_;
  std::unique_ptr<Code> code_;
};

// `text` as a pattern that matches exactly that text.
QString ecmaEscape(const QString& text);

// The fixed patterns of the local rules, each compiled once on first use.
enum class AiAskPatternId {
  PaymentWord,
  PaymentFaster,
  PaymentFasterPhrase,
  PaymentSlower,
  PaymentSlowerPhrase,
  PaymentSpeed,
  PaymentCustomers,
  PaymentCustomersEach,
  PaymentOneCustomer,
  PaymentOneCustomerVerb,
  PaymentNegation,
  PaymentExtreme,
  PaymentTrailingQuestionMarks,
  PaymentTypedNameVerb,
  PaymentTypedNameSpeedOf,
  PaymentNotAName,
  PaymentNeedsCustomerChoice,
  PaymentCustomersPhrase,
  StockCompound,
  StockDateTail,
  StockItemOther,
  ProfitWhy,
  ProfitEntity,
  ProfitComparison,
  ProfitPercentage,
  MoneyCash,
  MoneyBank,
  ExpenseWord,
  ExpenseRise,
  ExpenseNot,
  ExpenseCount,
  PeriodAsOnYmd,
  PeriodAsOnDayMonth,
  PeriodLastNDays,
  PeriodMonth,
  PeriodLastFy,
  PeriodThisFy,
  PeriodLastQuarter,
  PeriodThisQuarter,
  PeriodLastMonth,
  PeriodThisMonth,
  PeriodLastWeek,
  PeriodThisWeek,
  PeriodYesterday,
  PeriodToday,
  TypedRows,
  TypedLowest,
  TypedHighest,
  TypedWord,
  TypedDanglingPreposition,
  TypedAsOn,
  NamePlaceholder,
  NameCue,
  WhatsLead,
  AllPartiesName,
  RangeLoose,
  RangeExplicit,
  SpanLedger,
  SpanCustomer,
  SpanItem,
  SpanGroup,
  SpanStockGroup,
  SpanGodown,
  SpanSalesBill,
  SpanTrailingMarks,
  SpanNotAName,
  WordRun,
  Count_
};

struct AiAskPatternInfo {
  const char* name;
  const char16_t* source;
  EcmaFlags flags;
};

const AiAskPatternInfo& aiAskPatternInfo(AiAskPatternId id);
const EcmaRegex& aiAskPattern(AiAskPatternId id);

}  // namespace ai_ask
