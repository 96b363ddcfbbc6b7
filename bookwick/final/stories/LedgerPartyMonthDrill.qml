pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Stories

// One level of a ledger's movement drill: the parties, one party's months, or one month's vouchers. Drawn
// light whatever the app's brightness; each level is a page, so back goes up one level.
Rectangle {
    id: screen
    objectName: "ledgerPartyMonthDrill"
    property alias screenState: viewState
    property var inputs
    readonly property var ctx: AppTypography.lightContext
    readonly property color ink: AppColors.lightInk
    readonly property color muted: AppColors.lightSupport
    readonly property color accent: AppColors.brand
    color: AppColors.lightPage

    LedgerPartyMonthDrillState { id: viewState }
    Component.onDestruction: viewState.setShown(false)
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.open({ inputs: inputs })
    }

    PageBar { id: bar; width: parent.width; dark: false; title: viewState.title }

    Flickable {
        id: page
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: body
            x: Math.max(16, (page.width - 760) / 2 + 16)
            y: 16
            width: Math.min(page.width - 32, 728)
            spacing: 8
            Repeater {
                model: viewState.headerLines
                VText { required property string modelData; width: body.width; wrapMode: Text.Wrap; text: modelData; font: AppTypography.reportBody(screen.ctx).font; color: screen.muted }
            }
            Rectangle {
                objectName: "ledger-party-retry"
                visible: viewState.failed
                width: Math.min(body.width, retryText.implicitWidth + 24)
                height: 44
                radius: 10
                color: "transparent"
                VText { id: retryText; anchors.centerIn: parent; text: "Entries could not be read. Retry"; font: AppTypography.labelStrong(screen.ctx).font; color: screen.accent }
                VTapArea { onTapped: viewState.retry() }
            }
            ProgressBar { visible: viewState.loading; indeterminate: true; width: body.width }
            Rectangle {
                visible: !viewState.failed && !viewState.loading
                width: body.width
                height: rowsColumn.implicitHeight + 16
                radius: 14
                color: "white"
                border.color: AppColors.lightBorder
                Column {
                    id: rowsColumn
                    x: 12
                    y: 8
                    width: parent.width - 24
                    VText { visible: viewState.rows.count === 0; text: "No entries in this period"; height: 44; verticalAlignment: Text.AlignVCenter; font: AppTypography.reportBody(screen.ctx).font; color: screen.muted }
                    Repeater {
                        model: viewState.rows
                        delegate: Column {
                            id: row
                            required property int index
                            required property string identity
                            required property string title
                            required property string date
                            required property string amount
                            required property string kind
                            required property var figures
                            required property string countLine
                            objectName: identity
                            width: rowsColumn.width
                            spacing: 4
                            Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: AppColors.lightBorder }
                            Item {
                                width: parent.width
                                height: Math.max(48, content.implicitHeight + 12)
                                Column {
                                    id: content
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width
                                    spacing: 3
                                    VText {
                                        visible: viewState.level >= 2 || !viewState.compactRows
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: row.title
                                        font: AppTypography.reportName(screen.ctx).font
                                        color: screen.ink
                                    }
                                    LedgerMovementPair {
                                        width: parent.width
                                        bound: true
                                        lead: VText {
                                            wrapMode: Text.Wrap
                                            text: viewState.level >= 2 ? row.date : (viewState.compactRows ? row.title : row.countLine)
                                            font: AppTypography.caption(screen.ctx).font
                                            color: screen.muted
                                        }
                                        figure: Column {
                                            spacing: 2
                                            Repeater {
                                                // One line a figure, so a sign never parts from its amount.
                                                model: viewState.level >= 2 ? [row.amount] : row.figures
                                                VText {
                                                    required property string modelData
                                                    required property int index
                                                    // Unset as the line leaves (a bound delegate's bindings run until it goes).
                                                    anchors.right: parent ? parent.right : undefined
                                                    text: modelData + (index === 0 ? "  ›" : "    ")
                                                    font: AppTypography.reportExact(screen.ctx).font
                                                    color: screen.ink
                                                }
                                            }
                                        }
                                    }
                                    VText { visible: viewState.level >= 2; text: row.kind; font: AppTypography.caption(screen.ctx).font; color: screen.muted }
                                }
                                VTapArea { enabled: !viewState.opening; onTapped: viewState.tap(row.index) }
                            }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        objectName: "ledger-party-notice"
        visible: viewState.notice !== ""
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, noticeText.implicitWidth + 32)
        height: noticeText.implicitHeight + 20
        radius: 10
        color: AppColors.lightToast
        VText { id: noticeText; anchors.centerIn: parent; width: parent.width - 32; wrapMode: Text.Wrap; text: viewState.notice; color: "white"; font: AppTypography.reportBody(screen.ctx).font }
    }
}
