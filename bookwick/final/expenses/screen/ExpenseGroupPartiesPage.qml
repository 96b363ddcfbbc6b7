import QtQuick
import Velmora.Final.Expenses

// The parties behind one expense group, in sections.
ExpenseDrillScreen {
    objectName: "expenseGroupPartiesPage"
    kind: "groupParties"
}
