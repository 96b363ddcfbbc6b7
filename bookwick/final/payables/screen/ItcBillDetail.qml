pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// One bill unpaid past 180 days under input tax credit review.
//   companyGuid, companyName, asOn, map (the page's inputs, JSON text or map), call.
PayablesPage { objectName: "ItcBillDetail"; view: "ItcBill" }
