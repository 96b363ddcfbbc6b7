#pragma once
// The reply readers' shorthand: `using namespace tally_xml_readers_shorthand;` in a reader file brings the
// value readers and the element helpers in unqualified.
#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_readers.h"

namespace tally_xml_readers_shorthand {
using namespace tally_readers;
using tally_xml::amountOf;
using tally_xml::flagOf;
using tally_xml::forEachDescendant;
using tally_xml::intOf;
using tally_xml::optionalFlagOf;
using tally_xml::optionalTextOf;
using tally_xml::textOf;
}  // namespace tally_xml_readers_shorthand
