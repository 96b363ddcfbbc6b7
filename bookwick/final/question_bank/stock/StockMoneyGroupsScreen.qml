import QtQuick
import Velmora.Final.StockQuestions

// The stock groups ranked by stock value at cost, and a group's items.
StockMoneyScreen { objectName: "stockMoneyGroupsScreen"; grouping: "groups" }
