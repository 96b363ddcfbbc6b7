import QtQuick
import Velmora.Final.Expenses

// The frame of the expense answer pages for this page's answer.
ExpenseAnswerScreen {
    objectName: "expenseHeadMonthsScreen"
    kind: "headPicker"
}
