pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.CustomerAnalysis

// One month: its net sales and counts, the daily columns (a day picked by tap, slide or the arrow keys), the
// picked day's bills and the month's items.
//   rhythm: a MonthRhythmState; embedded: inside another scrolling view (takes its own height); closable: the
//   header's close button, which emits close().
Item {
    id: root
    property var rhythm: null
    property bool embedded: false
    property bool closable: false
    signal close()
    readonly property var head: rhythm ? rhythm.head : ({})
    readonly property bool dark: AppTypography.isDark
    implicitHeight: header.height + (embedded ? body.implicitHeight : 0)

    Item {
        id: header
        width: parent.width
        height: Math.max(44, title.implicitHeight + 8)
        StyledText {
            id: title
            objectName: "month-title"
            width: parent.width - 48 - (root.closable ? 48 : 0)
            anchors.verticalCenter: parent.verticalCenter
            role: "title"
            wrapMode: Text.Wrap
            text: root.head.title || ""
        }
        EntriesAbout {
            objectName: "month-entries-about"
            anchors.right: parent.right
            anchors.rightMargin: root.closable ? 48 : 0
            paragraphs: root.rhythm ? root.rhythm.about : null
        }
        Item {
            objectName: "customer-month-close"
            visible: root.closable
            anchors.right: parent.right
            width: 44; height: 44
            VText { anchors.centerIn: parent; text: "✕"; font.pixelSize: 18; color: AppColors.ink }
            VTapArea { Accessible.name: "Close month details"; onTapped: root.close() }
            VToolTip { text: "Close month details" }
        }
    }

    Flickable {
        id: scroller
        objectName: "month-rhythm-scroll"
        y: header.height
        width: parent.width
        height: root.embedded ? body.implicitHeight : root.height - header.height
        contentHeight: body.implicitHeight
        interactive: !root.embedded
        clip: !root.embedded
        boundsBehavior: Flickable.StopAtBounds
        FocusScope {
            id: keyboard
            objectName: "month-day-keyboard"
            width: scroller.width
            height: body.implicitHeight
            Keys.onPressed: (event) => {
                if (event.isAutoRepeat || !root.rhythm) return
                if (event.key === Qt.Key_Right || event.key === Qt.Key_Left)
                    event.accepted = root.rhythm.arrow(event.key === Qt.Key_Right ? 1 : -1)
            }
            Column {
                id: body
                width: parent.width
                spacing: 6
                StyledText {
                    visible: text !== ""
                    width: parent.width
                    role: "caption"; wrapMode: Text.Wrap
                    text: root.head.summary || ""
                }
                StyledText {
                    objectName: "month-net-sales"
                    width: parent.width
                    role: "metric"; size: root.width < 360 ? 27 : 34
                    wrapMode: Text.Wrap
                    text: root.head.netSales || ""
                }
                StyledText { role: "caption"; text: "Sales · excluding GST" }
                StyledText {
                    objectName: "month-counts"
                    visible: text !== ""
                    width: parent.width
                    role: "caption"; wrapMode: Text.Wrap
                    text: root.head.counts || ""
                }
                // The daily plot.
                Item {
                    visible: root.rhythm && root.rhythm.hasDays
                    width: parent.width
                    height: visible ? topLine.height : 0
                    Item {
                        id: topLine
                        width: parent.width
                        height: Math.max(topText.implicitHeight, hintText.implicitHeight)
                        StyledText { id: topText; role: "chartMeta"; text: root.head.top || "" }
                        StyledText {
                            id: hintText
                            objectName: "month-hint"
                            anchors.right: parent.right
                            visible: root.rhythm && !root.rhythm.touched
                            role: "chartMeta"
                            text: "Touch or slide to see bills"
                        }
                    }
                }
                Item {
                    id: plot
                    objectName: "month-daily-plot"
                    visible: root.rhythm && root.rhythm.hasDays
                    width: parent.width
                    height: visible ? 188 : 0
                    MonthDailyPlotItem { anchors.fill: parent; rhythm: root.rhythm; dark: root.dark }
                    MouseArea {
                        anchors.fill: parent
                        preventStealing: true
                        onPressed: (mouse) => { keyboard.forceActiveFocus(); root.rhythm.selectAt(mouse.x, plot.width) }
                        onPositionChanged: (mouse) => { if (pressed) root.rhythm.selectAt(mouse.x, plot.width) }
                    }
                    Repeater {
                        model: root.rhythm ? root.rhythm.days : []
                        delegate: Item {
                            required property var row
                            required property int index
                            objectName: row.key
                            x: root.rhythm.targetLeft(index, plot.width)
                            width: 44; height: 188
                            Accessible.role: Accessible.Button
                            Accessible.name: row.accessible
                            Accessible.selected: root.rhythm.selectedIndex === index
                            Accessible.onPressAction: { keyboard.forceActiveFocus(); root.rhythm.select(index) }
                        }
                    }
                    StyledText {
                        id: valueLabel
                        objectName: "month-selected-value"
                        visible: root.rhythm && root.rhythm.selectedIndex >= 0
                        readonly property rect place: root.rhythm ? root.rhythm.valueLabelRect(plot.width, implicitWidth, implicitHeight)
                                                                  : Qt.rect(0, 0, 0, 0)
                        x: place.x; y: place.y
                        width: place.width
                        horizontalAlignment: Text.AlignHCenter
                        role: "chartMeta"; selected: true
                        text: root.rhythm ? root.rhythm.selectedValue : ""
                    }
                }
                Item {
                    objectName: "month-day-axis"
                    visible: root.rhythm && root.rhythm.hasDays
                    width: parent.width
                    height: visible ? 20 : 0
                    StyledText { role: "chartMeta"; text: root.rhythm ? root.rhythm.firstDayLabel : "" }
                    StyledText { anchors.right: parent.right; role: "chartMeta"; text: root.rhythm ? root.rhythm.lastDayLabel : "" }
                    Rectangle {
                        visible: root.rhythm && root.rhythm.selectedIndex >= 0
                        x: root.rhythm ? root.rhythm.daySlotLeft(parent.width) : 0
                        width: 20; height: 20
                        color: AppColors.page
                        StyledText {
                            objectName: "month-selected-day-of-month"
                            anchors.centerIn: parent
                            role: "chartMeta"; selected: true
                            text: root.rhythm ? root.rhythm.selectedDayOfMonth : ""
                        }
                    }
                }
                StyledText {
                    visible: text !== "" && root.rhythm && root.rhythm.hasDays
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    role: "chartMeta"
                    text: root.head.bottom || ""
                }
                StyledText {
                    objectName: "month-no-days"
                    visible: root.rhythm && !root.rhythm.hasDays
                    width: parent.width
                    role: "reportBody"; wrapMode: Text.Wrap
                    topPadding: 12; bottomPadding: 12
                    text: root.rhythm ? root.rhythm.noDaysText : ""
                }
                // The picked day.
                StyledText {
                    visible: root.rhythm && root.rhythm.hasDays && root.rhythm.selectedIndex < 0
                    role: "caption"
                    text: "Touch a day to see its bills"
                }
                Item {
                    objectName: "month-selected-day"
                    visible: root.rhythm && root.rhythm.selectedIndex >= 0
                    width: parent.width
                    height: visible ? Math.max(44, dayLine.implicitHeight + 12) : 0
                    Accessible.role: Accessible.StaticText
                    Accessible.name: dayTitle.text + ", " + dayBills.text
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    Flow {
                        id: dayLine
                        y: 8
                        width: parent.width - allBills.width - 8
                        spacing: 6
                        StyledText { id: dayTitle; role: "labelStrong"; text: root.rhythm ? root.rhythm.selectedDayTitle : "" }
                        StyledText { id: dayBills; role: "caption"; text: root.rhythm ? root.rhythm.selectedBillsText : "" }
                    }
                    AnalysisLink {
                        id: allBills
                        objectName: parent.visible ? "month-all-bills" : ""
                        anchors.right: parent.right
                        text: "All bills"
                        onClicked: root.rhythm.allBills()
                    }
                }
                AnalysisLink {
                    objectName: visible ? "month-all-bills" : ""
                    visible: root.rhythm && root.rhythm.selectedIndex < 0
                    anchors.right: parent.right
                    text: "All bills"
                    onClicked: root.rhythm.allBills()
                }
                StyledText {
                    visible: root.rhythm && root.rhythm.selectedIndex >= 0 && root.rhythm.bills.count === 0
                    role: "caption"
                    text: "No bills on this day"
                }
                Repeater {
                    model: root.rhythm && root.rhythm.selectedIndex >= 0 ? root.rhythm.bills : []
                    delegate: Item {
                        id: billDelegate
                        required property var row
                        objectName: row.key
                        width: body.width
                        height: billColumn.implicitHeight + 12
                        Column {
                            id: billColumn
                            y: 6
                            width: parent.width
                            StyledText { width: parent.width; role: "rowName"; color: AppColors.accent; wrapMode: Text.Wrap; text: billDelegate.row.title }
                            StyledText { visible: billDelegate.row.amount !== ""; role: "metric"; text: billDelegate.row.amount }
                            StyledText { role: "labelStrong"; color: AppColors.accent; text: billDelegate.row.action }
                        }
                        VTapArea {
                            enabled: billDelegate.row.enabled
                            Accessible.name: billDelegate.row.title + ", " + billDelegate.row.action
                            onTapped: root.rhythm.openBill(billDelegate.row.index)
                        }
                    }
                }
                // The month's items.
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                StyledText { role: "labelStrong"; text: "Items this month" }
                StyledText {
                    visible: text !== ""
                    width: parent.width
                    role: "reportBody"; wrapMode: Text.Wrap
                    text: root.rhythm ? root.rhythm.coverageNote : ""
                }
                StyledText {
                    objectName: "month-items-empty"
                    visible: text !== ""
                    width: parent.width
                    role: "reportBody"; wrapMode: Text.Wrap
                    text: root.rhythm ? root.rhythm.itemsEmptyText : ""
                }
                Repeater {
                    model: root.rhythm ? root.rhythm.items : []
                    delegate: Item {
                        id: itemDelegate
                        required property var row
                        required property int index
                        objectName: row.key
                        width: body.width
                        height: itemColumn.implicitHeight + 12
                        Column {
                            id: itemColumn
                            y: 6
                            width: parent.width
                            StyledText {
                                width: parent.width
                                role: "rowName"
                                color: itemDelegate.row.drillable ? AppColors.accent : AppColors.ink
                                wrapMode: Text.Wrap
                                text: itemDelegate.row.name
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                StyledText { role: "caption"; text: itemDelegate.row.quantities }
                                StyledText { role: "metric"; text: itemDelegate.row.amount }
                            }
                        }
                        VTapArea {
                            enabled: itemDelegate.row.drillable
                            Accessible.name: itemDelegate.row.name
                            onTapped: root.rhythm.openItem(itemDelegate.index)
                        }
                    }
                }
            }
        }
    }
}
