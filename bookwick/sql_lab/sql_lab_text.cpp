/*
 * Builds the styles through one helper, so each is a single line of weight, size and colour plus
 * the extras it needs. Every call returns a fresh OnbStyle, which a screen can alter without
 * affecting others.
 */
#include "sql_lab/sql_lab_text.h"

namespace {

// The extras are positional: a style that sets line height must also pass tabular, and one that
// sets letter spacing passes {} to leave line height unset.
OnbStyle sqlLabStyle(int weight, double size, quint32 color, bool tabular = false, std::optional<double> lineHeight = {},
              std::optional<double> letterSpacing = {}) {
  OnbStyle s;
  s.weight = weight;
  s.size = size;
  s.color = color;
  s.tabular = tabular;
  s.lineHeight = lineHeight;
  s.letterSpacing = letterSpacing;
  return s;
}

}  // namespace

OnbStyle SqlLabText::title() { return sqlLabStyle(800, 17, kInk); }
OnbStyle SqlLabText::hero() { return sqlLabStyle(800, 34, kInk, true, 1.05); }
OnbStyle SqlLabText::label() { return sqlLabStyle(400, 12.5, kGrey); }
OnbStyle SqlLabText::labelStrong() { return sqlLabStyle(700, 12.5, kInk); }
OnbStyle SqlLabText::rowName() { return sqlLabStyle(600, 14.5, kInk); }
// Only an empty optional falls back to grey; a given colour of 0 is used as it is.
OnbStyle SqlLabText::caption(std::optional<quint32> color) { return sqlLabStyle(400, 12.5, color.value_or(kGrey), false, 1.4); }
OnbStyle SqlLabText::kicker(std::optional<quint32> color) {
  return sqlLabStyle(800, 11, color.value_or(kGrey), false, {}, 1.2);
}
OnbStyle SqlLabText::badge(quint32 color) { return sqlLabStyle(700, 10.5, color); }
OnbStyle SqlLabText::stockHeading(double size) { return sqlLabStyle(600, size, kInk); }
OnbStyle SqlLabText::stockPrimary() { return sqlLabStyle(600, 17, kInk, true); }
OnbStyle SqlLabText::stockSupporting() { return sqlLabStyle(500, 14.5, kGrey, true); }
OnbStyle SqlLabText::detail() { return sqlLabStyle(400, 11, kGrey, false, 1.3); }
// Selection changes the weight alone, so a caller wanting another colour for it must pass one.
OnbStyle SqlLabText::chip(std::optional<quint32> color, bool selected) {
  return sqlLabStyle(selected ? 700 : 500, 12.5, color.value_or(kInk));
}
