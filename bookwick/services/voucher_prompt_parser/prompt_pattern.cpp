/*
 * Wraps a PCRE2 pattern compiled for 16-bit units, so match offsets are QString indexes. The
 * constructor compiles once, and searches then run on the const code with match data of their own.
 */
#include "services/voucher_prompt_parser/prompt_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <stdexcept>

namespace voucher_prompt {

const std::optional<QString>& PatternMatch::group(size_t i) const {
  // Static, so the reference returned for an index out of range stays valid.
  static const std::optional<QString> none;
  return i < groups.size() ? groups[i] : none;
}

struct PromptPattern::Code {
  pcre2_code_16* code = nullptr;
  ~Code() { pcre2_code_free_16(code); }
};

PromptPattern::PromptPattern(const char* pattern, bool caseless) : code_(std::make_unique<Code>()) {
  const QString p = QString::fromLatin1(pattern);
  uint32_t options = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;
  if (caseless) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE at = 0;
  code_->code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(p.utf16()), PCRE2_SIZE(p.size()), options, &error, &at,
                                 nullptr);
  // A pattern that does not compile throws, so `code` is non-null in every search.
  if (!code_->code) throw std::logic_error(std::string("bad prompt pattern: ") + pattern);
  pcre2_jit_compile_16(code_->code, PCRE2_JIT_COMPLETE);
}

// Defined here because unique_ptr needs the complete Code to delete it.
PromptPattern::~PromptPattern() = default;

std::optional<PatternMatch> PromptPattern::first(const QString& subject, qsizetype from) const {
  pcre2_match_data_16* md = pcre2_match_data_create_from_pattern_16(code_->code, nullptr);
  // The whole subject is passed with an offset, so lookbehinds and anchors still see the text
  // before `from`.
  const int rc = pcre2_match_16(code_->code, reinterpret_cast<PCRE2_SPTR16>(subject.utf16()), PCRE2_SIZE(subject.size()),
                                PCRE2_SIZE(from), 0, md, nullptr);
  // Errors are negative too and read as no match.
  if (rc < 0) {
    pcre2_match_data_free_16(md);
    return std::nullopt;
  }
  uint32_t groups = 0;
  pcre2_pattern_info_16(code_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(md);
  PatternMatch m;
  m.start = qsizetype(ov[0]);
  m.end = qsizetype(ov[1]);
  for (uint32_t g = 0; g <= groups; ++g) {
    // For (a)|(b)|(c) on "b", rc is 3: group 1 is unset, group 2 is "b" and group 3 lies beyond
    // rc.
    if (int(g) < rc && ov[2 * g] != PCRE2_UNSET)
      m.groups.emplace_back(subject.mid(qsizetype(ov[2 * g]), qsizetype(ov[2 * g + 1] - ov[2 * g])));
    else
      m.groups.emplace_back(std::nullopt);
  }
  pcre2_match_data_free_16(md);
  return m;
}

std::vector<PatternMatch> PromptPattern::all(const QString& subject) const {
  std::vector<PatternMatch> out;
  qsizetype from = 0;
  while (from <= subject.size()) {
    std::optional<PatternMatch> m = first(subject, from);
    if (!m) break;
    // An empty match moves on by one, or the loop would never end.
    from = m->end > m->start ? m->end : m->end + 1;
    out.push_back(std::move(*m));
  }
  return out;
}

}  // namespace voucher_prompt
