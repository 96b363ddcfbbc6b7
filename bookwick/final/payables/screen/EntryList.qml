pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// Voucher entries under their headings.
//   companyGuid, companyName, asOn, map (the page's inputs, JSON text or map), call.
PayablesPage { objectName: "EntryList"; view: "EntryList" }
