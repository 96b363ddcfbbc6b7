#pragma once
// The phone's GST registrations and server-run downloads, kept in the stand-in's PostgreSQL per selected
// workspace ("x-account-id") and company: registrations (saved and deleted), download jobs that walk
// queued, starting, awaiting_otp, downloading, pushing and done one step per status read, the months and
// returns each registration holds, the purchase register built from them and the server's reconciliation
// of a year's purchases against that register. The portal's documents come
// from the engine stand-in's portal over the company's books; the typed code is compared and never kept.
// Every call needs a member of the workspace and a company it holds; writes need the right to sync.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/gst_engine/gst_portal_books.h"

#include <functional>
#include <set>
#include <memory>
#include <string>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct GstPhoneCloud {
  // The portal of a company: its suppliers' documents and returns (none: the portal has nothing for it).
  std::function<std::shared_ptr<const gst_engine_standin::PortalBooks>(const std::string& companyGuid)> portalOf;
  // The code the portal sends by SMS, a setting of whoever runs the stand-in; empty accepts no code.
  std::string otp;
  // Steps a status read moves an active job (0 holds every job where it stands).
  int stepsPerRead = 1;
  // Months one downloading step fetches.
  int monthsPerStep = 4;
  bool available = true;
  std::string unavailableReason;
  // Whether the company's GST ledger set-up is saved (unset: the papers hold none for anyone); without it the
  // reconciliation is refused with gst_ledgers_not_settled.
  std::function<bool(const std::string& workspace, const std::string& companyGuid)> ledgersSettled;
  // Starts made and codes tried, for tests that count what reached the server.
  int jobsStarted = 0;
  int codesTried = 0;
  // Registrations (workspace|company|GSTIN) that met the portal's planted unreadable file once; the next
  // download of that month reads.
  std::set<std::string> brokenServed;
};

void registerGstPhoneRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                            std::shared_ptr<GstPhoneCloud> state);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireGstPhoneRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kGstPhoneRouteFile{{"gst_phone", 470, true, &wireGstPhoneRouteFile}};

}  // namespace cloud_standin
