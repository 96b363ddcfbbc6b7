pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Analysis

// The ledgers of one group over a period: the company band, the column heads, one line per ledger (a tap
// opens its detail) and the total line.
Item {
    id: screen
    objectName: "groupDetailScreen"
    property alias screenState: viewState
    property string companyGuid: ""
    property string companyName: ""
    property string groupName: ""
    property string fromDate: ""
    property string toDate: ""
    readonly property real s: AppTypography.scale
    readonly property real share: (width - 24) / 7

    GroupDetailScreenState { id: viewState }

    // A line's cells: name and four figures side by side when wide; on a phone the name on its own line
    // over the four figures, so no figure is cut.
    component Cells: Item {
        id: cells
        property string name
        property string opening
        property string debit
        property string credit
        property string closing
        property bool bold: false
        property bool chevron: false
        property color debitInk: AppColors.badgeLossInk
        property color creditInk: AppColors.badgeGainInk
        property color ink: AppColors.text
        property string prefix: ""
        readonly property bool stacked: screen.width < 600
        readonly property real figureX: stacked ? 12 : 12 + screen.share * 3
        readonly property real figureW: stacked ? (screen.width - 24) / 4 : screen.share
        readonly property real figureY: stacked ? nameText.y + nameText.implicitHeight + 4 : 7
        readonly property real figureH: Math.max(openingText.implicitHeight, debitText.implicitHeight, creditText.implicitHeight, closingText.implicitHeight)
        width: screen.width
        implicitHeight: stacked ? figureY + figureH + 7 : Math.max(40, Math.max(nameText.implicitHeight, figureH) + 14)
        VText { id: nameText; objectName: cells.prefix + "Name"; x: 12; y: 7; width: cells.stacked ? screen.width - 24 : screen.share * 3 - 8; text: cells.name + (cells.chevron ? "  ›" : ""); color: cells.ink; font.weight: cells.bold ? Font.Bold : Font.Normal; font.pixelSize: 12 * screen.s; wrapMode: Text.Wrap }
        VText { id: openingText; objectName: cells.prefix + "Opening"; x: cells.figureX; y: cells.figureY; width: cells.figureW - 4; horizontalAlignment: Text.AlignRight; text: cells.opening; color: cells.ink; font.weight: cells.bold ? Font.Bold : Font.Normal; font.pixelSize: 12 * screen.s; wrapMode: Text.Wrap }
        VText { id: debitText; objectName: cells.prefix + "Debit"; x: cells.figureX + cells.figureW; y: cells.figureY; width: cells.figureW - 4; horizontalAlignment: Text.AlignRight; text: cells.debit; color: cells.debitInk; font.weight: cells.bold ? Font.Bold : Font.Normal; font.pixelSize: 12 * screen.s; wrapMode: Text.Wrap }
        VText { id: creditText; objectName: cells.prefix + "Credit"; x: cells.figureX + cells.figureW * 2; y: cells.figureY; width: cells.figureW - 4; horizontalAlignment: Text.AlignRight; text: cells.credit; color: cells.creditInk; font.weight: cells.bold ? Font.Bold : Font.Normal; font.pixelSize: 12 * screen.s; wrapMode: Text.Wrap }
        VText { id: closingText; objectName: cells.prefix + "Closing"; x: cells.figureX + cells.figureW * 3; y: cells.figureY; width: cells.figureW - 4; horizontalAlignment: Text.AlignRight; text: cells.closing; color: cells.ink; font.weight: Font.Bold; font.pixelSize: 12 * screen.s; wrapMode: Text.Wrap }
    }

    ReportPage {
        id: page
        anchors.fill: parent
        reportState: viewState
        color: AppColors.background
        barItem: AnalysisBar { title: viewState.title; subtitle: viewState.subtitle; onRefreshed: viewState.retry() }
        loadingContent: BusyIndicator { objectName: "groupLoading"; anchors.centerIn: parent; running: page.loadingShown }

        Item {
            anchors.fill: parent
            Rectangle {
                id: band
                objectName: "groupCompanyBand"
                width: parent.width
                height: bandText.implicitHeight + 16
                color: AppColors.analysisCompanyBand
                VText { id: bandText; anchors.centerIn: parent; width: parent.width - 24; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight; text: viewState.companyName; color: AppColors.analysisCompanyInk; font.weight: Font.Bold; font.pixelSize: 14 * screen.s }
            }
            Rectangle {
                id: head
                y: band.height
                width: parent.width
                height: heads.implicitHeight
                color: AppColors.pillBg
                Cells { id: heads; name: "Ledger Name"; opening: "Opening"; debit: "Debit"; credit: "Credit"; closing: "Closing"; bold: true; debitInk: AppColors.text; creditInk: AppColors.text }
            }
            ListView {
                id: list
                objectName: "groupLedgers"
                y: head.y + head.height
                width: parent.width
                height: parent.height - y - total.height
                clip: true
                model: viewState.rows
                delegate: Item {
                    id: line
                    objectName: "groupLedgerRow"
                    required property int index
                    required property string name
                    required property string opening
                    required property string debit
                    required property string credit
                    required property string closing
                    width: list.width
                    height: cells.implicitHeight
                    Cells { id: cells; prefix: "groupLedger"; name: line.name; opening: line.opening; debit: line.debit; credit: line.credit; closing: line.closing; chevron: true }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                    VTapArea { Accessible.name: line.name; onTapped: viewState.openLedger(line.index) }
                }
                VText { objectName: "groupNoLedgers"; visible: list.count === 0; anchors.centerIn: parent; text: "No ledgers found"; color: AppColors.mutedText; font.pixelSize: 13 * screen.s }
            }
            Rectangle {
                id: total
                objectName: "groupTotal"
                y: parent.height - height
                width: parent.width
                height: totalCells.implicitHeight + 2
                color: AppColors.pillBg
                Rectangle { width: parent.width; height: 2; color: AppColors.line }
                Cells { id: totalCells; y: 2; prefix: "groupTotal"; name: viewState.totalLabel; opening: viewState.totalOpening; debit: viewState.totalDebit; credit: viewState.totalCredit; closing: viewState.totalClosing; bold: true }
            }
        }
    }

    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, groupName: groupName,
                                            fromDate: fromDate, toDate: toDate })
}
