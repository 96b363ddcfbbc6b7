import QtQuick
import Velmora.Final.Expenses

// One party of an expense head: its bookings and payments.
ExpenseSettlementPage {
    objectName: "expenseSettlementPartyPage"
    level: "party"
}
