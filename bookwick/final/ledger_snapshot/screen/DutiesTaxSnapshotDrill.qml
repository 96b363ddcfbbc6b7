pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// One level of a tax ledger's drill: parties and ledgers, a party's months, or a month's vouchers. A row
// opens the next level, a voucher its voucher (one at a time).
Item {
    id: screen
    objectName: "dutiesTaxSnapshotDrill"
    property alias screenState: viewState
    property var inputs
    readonly property real bodyWidth: Math.min(width, 720) - 32
    readonly property var ctx: AppTypography.context

    DutiesTaxSnapshotDrillState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ inputs: inputs })
    Component.onDestruction: viewState.end()

    AdvancesLight {
        anchors.fill: parent

        PageBar { id: bar; width: parent.width; title: viewState.title }

        Flickable {
            id: flick
            objectName: "duties-drill"
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: body.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: body
                x: (flick.width - screen.bodyWidth) / 2
                y: 16
                width: screen.bodyWidth
                spacing: 8

                Repeater {
                    model: viewState.headerLines
                    VText { required property string modelData; required property int index
                            width: body.width; wrapMode: Text.Wrap; text: modelData
                            font: index === 1 ? AppTypography.reportTitle(screen.ctx).font : AppTypography.reportBody(screen.ctx).font
                            color: index === 1 ? AppColors.ink : AppColors.muted }
                }
                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: viewState.levelTitle
                        font: AppTypography.reportName(screen.ctx).font; color: AppColors.ink }
                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: viewState.levelSubtitle
                        font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                AdvancesPanel {
                    insetY: 0
                    Column {
                        width: parent.width
                        VText { objectName: "dutiesDrillEmpty"; visible: viewState.rows.count === 0; topPadding: 12; bottomPadding: 12
                                width: parent.width; wrapMode: Text.Wrap; text: "No entries in this period"
                                font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                        Repeater {
                            model: viewState.rows
                            delegate: Item {
                                id: drillRow
                                required property string rowKey
                                required property string label
                                required property string creditLine
                                required property string debitLine
                                required property string voucherLine
                                required property string dateText
                                required property string amountText
                                required property string note
                                required property int rowIndex
                                required property int index
                                readonly property bool voucher: viewState.depth >= 2
                                readonly property bool sideBySide: viewState.sideBySide(width)
                                objectName: rowKey
                                width: parent ? parent.width : 0
                                height: rowColumn.implicitHeight + 24
                                Rectangle { visible: drillRow.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                Column {
                                    id: rowColumn
                                    y: 12
                                    width: parent.width
                                    spacing: 4
                                    VText { visible: drillRow.voucher; width: parent.width - 28; wrapMode: Text.Wrap; text: drillRow.voucherLine
                                            font: AppTypography.reportName(screen.ctx).font; color: AppColors.ink }
                                    Item {
                                        id: aligned
                                        objectName: "duties-row-aligned"
                                        width: parent.width
                                        readonly property real rightWidth: Math.min(Math.ceil(metrics.advanceWidth) + 4, width - 28)
                                        height: drillRow.sideBySide ? Math.max(left.implicitHeight, right.implicitHeight)
                                                                   : left.implicitHeight + 8 + right.implicitHeight
                                        VText { id: left; width: drillRow.sideBySide ? aligned.width - aligned.rightWidth - 12 - 28 : aligned.width - 28
                                                wrapMode: drillRow.sideBySide ? Text.NoWrap : Text.Wrap; elide: drillRow.sideBySide ? Text.ElideRight : Text.ElideNone
                                                text: drillRow.voucher ? drillRow.dateText : drillRow.label
                                                font: drillRow.voucher ? AppTypography.reportBody(screen.ctx).font : AppTypography.reportName(screen.ctx).font
                                                color: drillRow.voucher ? AppColors.muted : AppColors.ink }
                                        Column {
                                            id: right
                                            objectName: "duties-row-figures"
                                            x: aligned.width - 28 - width
                                            y: drillRow.sideBySide ? 0 : left.implicitHeight + 8
                                            width: aligned.rightWidth
                                            QbExactAmount { visible: drillRow.voucher; width: parent.width; text: drillRow.amountText; prominent: true; wrap: true; align: Text.AlignRight }
                                            QbExactAmount { visible: !drillRow.voucher && drillRow.creditLine !== ""; width: parent.width; text: drillRow.creditLine
                                                            prominent: true; wrap: true; align: Text.AlignRight }
                                            QbExactAmount { visible: !drillRow.voucher && drillRow.debitLine !== ""; width: parent.width; text: drillRow.debitLine
                                                            prominent: true; wrap: true; align: Text.AlignRight }
                                        }
                                        TextMetrics { id: metrics; font: AppTypography.reportMetric(screen.ctx).font
                                                      text: drillRow.voucher ? drillRow.amountText : (drillRow.creditLine.length > drillRow.debitLine.length ? drillRow.creditLine : drillRow.debitLine) }
                                        VText { anchors.right: parent.right; y: right.y; width: 20; horizontalAlignment: Text.AlignRight
                                                text: "\u203A"; font.family: "DejaVu Sans"; font.pixelSize: 20; color: AppColors.accent }
                                    }
                                    VText { visible: drillRow.note !== ""; width: parent.width; wrapMode: Text.Wrap; text: drillRow.note
                                            font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }
                                }
                                VTapArea { enabled: !viewState.opening; Accessible.name: drillRow.voucher ? drillRow.voucherLine : drillRow.label
                                           onTapped: viewState.tap(drillRow.rowIndex) }
                            }
                        }
                    }
                }
            }
        }
    }
}
