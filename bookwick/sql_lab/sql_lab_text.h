#pragma once
// The fixed text styles of the SQL lab's screens, in the report kit's ink and grey.
#include "kits/report_theme/onb_theme.h"

class SqlLabText {
 public:
  SqlLabText() = delete;
  static constexpr quint32 kInk = 0xFF1A1A2E;
  static constexpr quint32 kGrey = 0xFF6B7280;

  static OnbStyle title();
  static OnbStyle hero();
  static OnbStyle label();
  static OnbStyle labelStrong();
  static OnbStyle rowName();
  static OnbStyle caption(std::optional<quint32> color = {});
  static OnbStyle kicker(std::optional<quint32> color = {});
  static OnbStyle badge(quint32 color);
  static OnbStyle stockHeading(double size = 14.5);
  static OnbStyle stockPrimary();
  static OnbStyle stockSupporting();
  static OnbStyle detail();
  static OnbStyle chip(std::optional<quint32> color = {}, bool selected = true);
};
