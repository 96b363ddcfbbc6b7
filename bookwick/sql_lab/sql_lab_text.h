#pragma once
// The fixed text styles of the SQL lab's screens, in the report kit's ink and grey.
#include "onboarding/onb_theme.h"

class SqlLabText {
 public:
  SqlLabText() = delete;
  static constexpr QRgb kInk = 0xFF1A1A2E;
  static constexpr QRgb kGrey = 0xFF6B7280;

  static OnbStyle title();
  static OnbStyle hero();
  static OnbStyle label();
  static OnbStyle labelStrong();
  static OnbStyle rowName();
  static OnbStyle caption(std::optional<QRgb> color = {});
  static OnbStyle kicker(std::optional<QRgb> color = {});
  static OnbStyle badge(QRgb color);
  static OnbStyle stockHeading(double size = 14.5);
  static OnbStyle stockPrimary();
  static OnbStyle stockSupporting();
  static OnbStyle detail();
  static OnbStyle chip(std::optional<QRgb> color = {}, bool selected = true);
};
