#pragma once
// The outflow deck's four weeks of money going out, as the cloud's getOnbOutflow answered it. The deck
// reads the figures from the kept reply; here only its shape is checked.
#include "core/json.h"

#include <memory>

class OnbRunwaySnapshot {
 public:
  // Throws FormatError for a reply that is not a map.
  static OnbRunwaySnapshot fromJson(const Json& reply);
  const Json& reply() const;

 private:
  explicit OnbRunwaySnapshot(const Json& reply);
  std::shared_ptr<const Json> reply_;
};
