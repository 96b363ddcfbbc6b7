/*
 * Gives the layouts their text names and computes the equal margin on either side of the content.
 */
#include "kits/final_shared/web_wide_layout.h"

#include <algorithm>

QString toString(WebLayout layout) {
  switch (layout) {
    case WebLayout::phone:
      return QStringLiteral("WebLayout.phone");
    case WebLayout::medium:
      return QStringLiteral("WebLayout.medium");
    case WebLayout::large:
      return QStringLiteral("WebLayout.large");
  }
  return {};
}

double WebWideLayout::side(WebLayout layout, double width) {
  // Each side keeps at least 24. A large layout 1400 wide has min(1352, 1200) for content, so the
  // margin is 100.
  double content = width - 48;
  if (layout == WebLayout::large) content = std::min(content, 1200.0);
  return (width - content) / 2;
}
