import QtQuick
import Velmora.Final.StockQuestions

// The items ranked by stock value at cost.
StockMoneyScreen { objectName: "stockMoneyItemsScreen"; grouping: "items" }
