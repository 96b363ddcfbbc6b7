pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Income

// The sales-and-income answer: the income page in its sales-and-income flavour.
IncomeQuestionScreen {
    objectName: "salesIncomeQuestionScreen"
    salesIncome: true
}
