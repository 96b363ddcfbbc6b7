#pragma once
// The side margin that centres content on wide layouts.
#include <QString>

enum class WebLayout { phone, medium, large };

QString toString(WebLayout layout);  // "WebLayout.large"

class WebWideLayout {
 public:
  WebWideLayout() = delete;
  static double side(WebLayout layout, double width);
};
