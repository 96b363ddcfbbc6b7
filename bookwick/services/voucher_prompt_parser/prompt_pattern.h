#pragma once
// The parser's patterns through PCRE2 (16-bit), where what a pattern matches must be exact: ASCII \b, \s
// and \d, case folded only when asked.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace voucher_prompt {

struct PatternMatch {
  qsizetype start = 0;
  qsizetype end = 0;
  std::vector<std::optional<QString>> groups;  // [0] the whole match
  const std::optional<QString>& group(size_t i) const;
};

class PromptPattern {
 public:
  PromptPattern(const char* pattern, bool caseless);
  ~PromptPattern();
  PromptPattern(const PromptPattern&) = delete;
  PromptPattern& operator=(const PromptPattern&) = delete;

  std::optional<PatternMatch> first(const QString& subject, qsizetype from = 0) const;
  // Non-overlapping matches, left to right.
  std::vector<PatternMatch> all(const QString& subject) const;

 private:
  struct Code;
  std::unique_ptr<Code> code_;
};

}  // namespace voucher_prompt
