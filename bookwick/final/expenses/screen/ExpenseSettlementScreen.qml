import QtQuick
import Velmora.Final.Expenses

// Expenses booked against paid: the company's page.
ExpenseSettlementPage {
    objectName: "expenseSettlementScreen"
    level: "company"
}
