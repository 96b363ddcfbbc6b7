import QtQuick
import Velmora.Final.Expenses

// Against whom one expense head was booked.
ExpenseDrillScreen {
    objectName: "expenseBookedAgainstPage"
    kind: "bookedAgainst"
}
