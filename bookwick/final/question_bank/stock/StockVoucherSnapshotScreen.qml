pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.StockQuestions

// One voucher's stock lines of the item: what went out and what came in, by godown and batch. Drawn in the app theme;
// no retry here (the user goes back and taps the row again).
Rectangle {
    id: screen
    objectName: "stockVoucherSnapshotScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string voucherGuid
    property string fromYmd
    property string toYmd
    property var api: undefined
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    StockVoucherSnapshotScreenState { id: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid, voucherGuid: voucherGuid,
                                            fromYmd: fromYmd, toYmd: toYmd, api: api, call: call })
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { ownLook: true; fill: screen.c.page; lineColor: screen.c.border; accent: screen.c.accent; backStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal); titleStyle: AppTypography.style("reportTitle", screen.ctx, undefined, undefined, undefined, Font.Normal); minHeight: 64; titleRoom: 20; infoName: "stockInfo"; z: 2; title: "Stock JV snapshot"; titleName: "stockSnapshotTitle" }
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        loadingContent: BusyIndicator {
            objectName: "stockSnapshotLoading"
            visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
            running: visible
            anchors.centerIn: parent
        }
        failedContent: StyledText {
            objectName: "stockSnapshotFailed"
            anchors.centerIn: parent
            width: screen.bodyWidth
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            role: "reportBody"; context: screen.ctx; tint: screen.c.ink
            text: "The stock JV snapshot could not be loaded."
        }

        Flickable {
            objectName: "stockSnapshotBody"
            anchors.fill: parent
            contentHeight: column.height + 32
            clip: true
            Column {
                id: column
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 10
                StyledText { width: parent.width; role: "reportName"; context: screen.ctx; tint: screen.c.ink; text: viewState.companyName }
                Rectangle {
                    width: parent.width
                    height: card.height + 24
                    radius: 12
                    color: screen.c.card
                    border.color: screen.c.border
                    Column {
                        id: card
                        x: 12; y: 12
                        width: parent.width - 24
                        Repeater {
                            model: viewState.lines
                            delegate: StockLine {
                                required property var model
                                width: card.width
                                line: model
                                tones: screen.c; ctx: screen.ctx
                            }
                        }
                    }
                }
            }
        }
    }
}
