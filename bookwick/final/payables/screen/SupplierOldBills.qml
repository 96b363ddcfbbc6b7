pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// One supplier's bills older than the chosen days.
//   companyGuid, companyName, asOn, map (the page's inputs, JSON text or map), call.
PayablesPage { objectName: "SupplierOldBills"; view: "OldBills" }
