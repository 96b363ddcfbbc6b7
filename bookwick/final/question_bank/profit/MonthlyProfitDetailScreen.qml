pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Profit

// A month's profit as a ladder from sales down to net profit; each money line opens its head page.
MonthlyProfitMonthPage {
    objectName: "monthlyProfitDetailScreen"
    head: ""
}
