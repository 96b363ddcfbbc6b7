pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerAnalysis

// Where the customer stands among all customers: one tab per measure and its ranked customers, this customer's
// row marked, five at first and ten more a press.
//   companyName, customerName, report (a map).
Rectangle {
    id: screen
    objectName: "customerRankingsScreen"
    property alias screenState: rankings
    property string companyName
    property string customerName
    property var report: ({})
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    color: AppColors.page

    CustomerRankingsState { id: rankings; textScale: AppTypography.scale }
    Component.onCompleted: rankings.open({ companyName: companyName, customerName: customerName, report: report })

    PageBar { id: bar; look: QbLooks.bar; title: "Customer rankings"; titleName: "customer-rankings-title" }

    Flickable {
        objectName: "customer-rankings-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: (screen.width - screen.bodyWidth) / 2
            y: 16
            width: screen.bodyWidth
            spacing: 8
            StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: rankings.customerName }
            StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: rankings.companyName }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: rankings.tabs
                    delegate: Rectangle {
                        id: tab
                        required property var row
                        objectName: row.key
                        width: Math.min(column.width, tabText.implicitWidth + 24)
                        height: Math.max(40, tabText.implicitHeight + 16)
                        radius: 8
                        color: "transparent"
                        border.color: row.selected ? AppColors.accent : AppColors.border
                        Accessible.role: Accessible.PageTab
                        Accessible.selected: row.selected
                        StyledText {
                            id: tabText
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, column.width - 24)
                            role: "reportBody"; size: 15; weight: Font.DemiBold
                            tint: tab.row.selected ? AppColors.accent : AppColors.muted
                            wrapMode: Text.Wrap
                            text: tab.row.label
                        }
                        VTapArea { Accessible.name: tab.row.label; onTapped: rankings.selectTab(tab.row.measureKey) }
                    }
                }
            }
            StyledText { objectName: "customer-rankings-reason"; visible: !rankings.hasMeasures; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: rankings.reason }
            StyledText { visible: rankings.hasMeasures; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: rankings.basis }
            Column {
                visible: rankings.hasMeasures
                width: parent.width
                AnalysisLink { objectName: "customer-rankings-how"; text: (info.visible ? "⌃ " : "⌄ ") + "How is this ranking worked out?"; onClicked: info.visible = !info.visible }
                StyledText { id: info; visible: false; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: rankings.info }
            }
            Repeater {
                model: rankings.rows
                delegate: Rectangle {
                    id: ranked
                    required property var row
                    objectName: row.key
                    width: column.width
                    height: rankedColumn.implicitHeight + 36
                    color: row.selected ? AppColors.track : "transparent"
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                    StyledText { id: rankText; visible: !ranked.row.stacked; x: 12; y: 18; role: "reportName"; text: ranked.row.rank }
                    Column {
                        id: rankedColumn
                        x: ranked.row.stacked ? 12 : 12 + Math.max(rankText.implicitWidth, 24) + 18
                        y: 18
                        width: parent.width - x - 12
                        StyledText { visible: ranked.row.stacked; role: "reportName"; text: ranked.row.rankLine }
                        StyledText { width: parent.width; role: "rowName"; size: 15; wrapMode: Text.Wrap; text: ranked.row.customer }
                        Item { width: 1; height: 12 }
                        StyledText { role: "reportMetric"; text: ranked.row.figure }
                        StyledText { visible: text !== ""; role: "reportExact"; text: ranked.row.exact }
                        StyledText { visible: ranked.row.partial; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: "Open bills not assessed: " + ranked.row.unassessed }
                    }
                }
            }
            AnalysisLink {
                objectName: "rankings-load-more"
                visible: rankings.loadMoreText !== ""
                text: rankings.loadMoreText
                onClicked: rankings.loadMore()
            }
        }
    }
}
