/*
 * Forwards to cloudRoute, so that callers need not include the services header.
 */
#include "kits/home/home_search_cloud_route.h"

#include "services/api/cloud_route.h"

CallRoutePtr homeSearchCloudRoute() { return cloudRoute(); }
