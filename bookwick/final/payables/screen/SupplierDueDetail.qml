pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// A supplier's payment timing with the bills behind it.
//   companyGuid, companyName, asOn, map (the page's inputs, JSON text or map), call.
PayablesPage { objectName: "SupplierDueDetail"; view: "SupplierDueDetail" }
