pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// The payments-due evidence of a section or of one supplier within it.
//   companyGuid, companyName, asOn, map (the page's inputs, JSON text or map), call.
PayablesPage { objectName: "DueEvidence"; view: "DueEvidence" }
