import QtQuick
import Velmora.Final.Expenses

// One expense head: its parties and loose bookings.
ExpenseSettlementPage {
    objectName: "expenseSettlementHeadPage"
    level: "head"
}
