pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Profit

// One line of a month's ladder: the ledgers behind it, or the cost of sales broken down.
MonthlyProfitMonthPage {
    objectName: "monthlyProfitHeadPage"
    defaultHead: "sales"
}
