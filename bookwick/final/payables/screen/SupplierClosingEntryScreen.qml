pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// Supplier balance entry page: the entry's figures, its voucher and journey, and the movements behind it.
//   companyGuid, companyName, asOn, map (the page's inputs, JSON text or map), call.
PayablesPage { objectName: "SupplierClosingEntryScreen"; view: "ClosingEntry" }
