#include "kits/report/onb_runway_snapshot.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

OnbRunwaySnapshot::OnbRunwaySnapshot(const Json& reply) : reply_(std::make_shared<const Json>(reply)) {}

OnbRunwaySnapshot OnbRunwaySnapshot::fromJson(const Json& reply) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("The outflow answer could not be read."));
  return OnbRunwaySnapshot(reply);
}

const Json& OnbRunwaySnapshot::reply() const { return *reply_; }
