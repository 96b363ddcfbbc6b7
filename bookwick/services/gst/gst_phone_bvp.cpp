#include "services/gst/gst_phone_bvp.h"

#include "core/clock.h"
#include "services/gst/gst_working_papers.h"

std::shared_ptr<const GstPhoneDeps> GstPhoneDeps::make() {
  auto deps = std::make_shared<GstPhoneDeps>();
  deps->service = std::make_shared<const GstPhoneService>();
  deps->papers = &GstServerWorkingPapers::instance();
  deps->clock = &Clock::instance();
  return deps;
}
