pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// One movement of a fixed-asset snapshot, in the light look: its total with an optional note, then every
// recorded entry under its ledger's name, each opening its voucher. It reads nothing.
Item {
    id: screen
    objectName: "fixedAssetMovementScreen"
    property alias screenState: viewState
    property var inputs
    readonly property real bodyWidth: Math.min(width, 720) - 32

    FixedAssetMovementState { id: viewState }
    Component.onCompleted: viewState.open({ inputs: inputs })

    AssetLight {
        id: look
        anchors.fill: parent

        PageBar { id: bar; width: parent.width; title: viewState.title; dark: false }

        Flickable {
            id: flick
            objectName: "movementFlick"
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: body.implicitHeight + 32
            clip: true
            Column {
                id: body
                x: (flick.width - screen.bodyWidth) / 2
                y: 16
                width: screen.bodyWidth
                spacing: 8

                VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName
                        font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                VText { objectName: "movementPeriod"; width: parent.width; wrapMode: Text.Wrap; text: viewState.periodText
                        font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                AssetPanel {
                    Column {
                        width: parent.width
                        spacing: 6
                        VText { objectName: "movementHeading"; width: parent.width; wrapMode: Text.Wrap; text: viewState.heading
                                font: AppTypography.reportSection(look.ctx).font; color: look.ink }
                        QbExactAmount { objectName: "movementTotal"; width: parent.width; text: viewState.amountText; prominent: true
                                        wrap: true; style: AppTypography.reportMetric(look.ctx) }
                        VText { objectName: "movementNote"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                                text: viewState.note; font: AppTypography.reportBody(look.ctx).font; color: look.ink }
                    }
                }
                AssetPanel {
                    Column {
                        width: parent.width
                        spacing: 4
                        VText { text: "Recorded entries"; font: AppTypography.reportSection(look.ctx).font; color: look.ink }
                        Repeater {
                            model: viewState.entries
                            delegate: Item {
                                id: entry
                                required property int index
                                required property string rowKey
                                required property string ledgerName
                                required property string counterText
                                required property string dateText
                                required property string amountText
                                required property string voucherText
                                objectName: "movementEntry" + index
                                width: parent.width
                                height: lines.implicitHeight + 16
                                Column {
                                    id: lines
                                    y: 8
                                    width: parent.width - 24
                                    spacing: 2
                                    VText { width: parent.width; wrapMode: Text.Wrap; text: entry.ledgerName
                                            font: AppTypography.caption(look.ctx).font; color: AppColors.lightSupport }
                                    VText { width: parent.width; wrapMode: Text.Wrap; text: entry.counterText
                                            font: AppTypography.reportName(look.ctx).font; color: look.ink }
                                    Flow {
                                        width: parent.width
                                        spacing: 8
                                        VText { text: entry.dateText; font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                                        VText { text: entry.amountText; font: AppTypography.reportExact(look.ctx).font; color: look.ink }
                                    }
                                    VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: entry.voucherText
                                            font: AppTypography.caption(look.ctx).font; color: look.muted }
                                }
                                VText { anchors.right: parent.right; y: 8; text: "\u203A"; font.family: "DejaVu Sans"
                                        font.pixelSize: 20; color: look.accent }
                                VTapArea { enabled: !viewState.opening; Accessible.name: entry.counterText
                                           onTapped: viewState.tap(entry.index) }
                            }
                        }
                    }
                }
            }
        }
    }
}
