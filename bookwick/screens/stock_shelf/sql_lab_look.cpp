/*
 * Supplies the lab's views with colours and with text styles looked up by name. The colours come
 * from constants written here, from the lab's text constants or from the report theme. style()
 * picks one text style and flattens it into a plain map that QML can read. Nothing here keeps
 * state, so calls need no order.
 */
#include "screens/stock_shelf/sql_lab_look.h"

#include "kits/report_theme/onb_theme.h"
#include "sql_lab/sql_lab_text.h"

using namespace Qt::StringLiterals;

namespace {
// fromRgba takes the top byte as alpha: 0xFF1A6FD8 is opaque, with red 0x1A, green 0x6F and blue
// 0xD8.
QColor argb(quint32 c) { return QColor::fromRgba(c); }
}  // namespace

QColor SqlLabLook::ink() { return argb(SqlLabText::kInk); }
QColor SqlLabLook::grey() { return argb(SqlLabText::kGrey); }
QColor SqlLabLook::accent() { return argb(0xFF1A6FD8); }
QColor SqlLabLook::line() { return argb(0xFFE5E7EB); }
// Pale enough that the accent text on it reads at 4.5:1.
QColor SqlLabLook::chosenFill() { return argb(0xFFF2F7FE); }
QColor SqlLabLook::chosenLine() { return argb(0xFFB9D5F6); }
QColor SqlLabLook::card() { return argb(0xFFFFFFFF); }
QColor SqlLabLook::page() { return argb(OnbTheme::light().page); }
QColor SqlLabLook::stock() { return argb(OnbTheme::base(OnbFamily::stock)); }
QColor SqlLabLook::badgeFill() { return argb(0xFFF3F4F6); }

// An unknown name does not fail: it gets the plain chip style, just as "chip" does.
QVariantMap SqlLabLook::style(const QString& name) {
  OnbStyle s;
  if (name == u"title") s = SqlLabText::title();
  else if (name == u"label") s = SqlLabText::label();
  else if (name == u"labelStrong") s = SqlLabText::labelStrong();
  else if (name == u"rowName") s = SqlLabText::rowName();
  else if (name == u"caption") s = SqlLabText::caption();
  else if (name == u"kicker") s = SqlLabText::kicker();
  else if (name == u"badge") s = SqlLabText::badge(SqlLabText::kInk);
  else if (name == u"stockHeading") s = SqlLabText::stockHeading();
  else if (name == u"stockPrimary") s = SqlLabText::stockPrimary();
  else if (name == u"stockSupporting") s = SqlLabText::stockSupporting();
  else if (name == u"detail") s = SqlLabText::detail();
  else if (name == u"chipChosen") s = SqlLabText::chip(0xFF1A6FD8, true);
  else if (name == u"chipMuted") s = SqlLabText::chip(SqlLabText::kGrey, false);
  else if (name == u"chipGrey") s = SqlLabText::chip(SqlLabText::kGrey, true);
  else s = SqlLabText::chip();
  // Parts the style leaves unset get a fallback here, so the map has its five keys for whatever
  // name was asked.
  return {{u"size"_s, s.size.value_or(14)},
          {u"weight"_s, s.weight.value_or(400)},
          {u"color"_s, argb(s.color.value_or(SqlLabText::kInk))},
          {u"lineHeight"_s, s.lineHeight.value_or(1.0)},
          {u"letterSpacing"_s, s.letterSpacing.value_or(0.0)}};
}
