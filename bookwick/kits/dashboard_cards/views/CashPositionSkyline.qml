pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// The last days' money in bank as bars over a middle line and, when any day used an overdraft or cash
// credit, the OD/CC used hanging below it; a tap selects a day and the rows under it give its amounts.
// Nothing at all without days.
//   days: a list model of CashPositionDay (date yyyyMMdd, inBank, odUsed, bankShare, odShare); selectedIndex;
//   selectAction(index).
Item {
    id: skyline
    objectName: "cash-position-skyline"
    property var days: null
    property int selectedIndex: 0
    property var selectAction: null
    readonly property CashSkylineState state: CashSkylineState {
        days: skyline.days
        selectedIndex: skyline.selectedIndex
    }
    readonly property int count: state.count
    readonly property real rowWidth: Math.max(0, width - 40)
    readonly property var slotXs: DashKit.cashSlotXs(rowWidth, count)
    readonly property real slotWidth: DashKit.cashSlotWidth(rowWidth, count)

    visible: !state.empty
    implicitWidth: 360
    implicitHeight: state.empty ? 0 : column.implicitHeight
    height: implicitHeight

    Column {
        id: column
        width: skyline.width
        visible: !skyline.state.empty
        topPadding: 4
        Item {
            id: bars
            x: 20
            width: skyline.rowWidth
            height: childrenRect.height
            Repeater {
                model: skyline.days
                CashPositionDayBar {
                    required property int index
                    required property string date
                    required property real inBank
                    required property real odUsed
                    required property real bankShare
                    required property real odShare
                    objectName: "cash-position-day-" + date
                    x: skyline.slotXs[index] || 0
                    width: skyline.slotWidth
                    day: ({ date: date, inBank: inBank, odUsed: odUsed, bankShare: bankShare, odShare: odShare })
                    showOd: skyline.state.showOd
                    selected: index === skyline.state.shown
                    tapAction: function() { if (typeof skyline.selectAction === "function") skyline.selectAction(index) }
                }
            }
        }
        Item { width: 1; height: 8 }
        CashPositionExactRow {
            objectName: "cash-position-bank-row"
            x: 20
            width: skyline.rowWidth
            label: skyline.state.bankLabel || ""
            amount: skyline.state.bankAmount || ""
            tone: 0
        }
        Item { width: 1; height: 2; visible: skyline.state.showOd }
        CashPositionExactRow {
            objectName: "cash-position-od-row"
            visible: skyline.state.showOd
            x: 20
            width: skyline.rowWidth
            label: skyline.state.odLabel || ""
            amount: skyline.state.odAmount || ""
            tone: 3
        }
    }
}
