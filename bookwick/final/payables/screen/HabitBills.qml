pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// The bills behind a supplier's payment time.
//   companyGuid, companyName, asOn, map (the page's inputs, JSON text or map), call.
PayablesPage { objectName: "HabitBills"; view: "HabitBills" }
