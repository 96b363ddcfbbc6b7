import QtQuick
import QtQuick.Controls
import Velmora

// The finished entry (rows read-only for now), the stop view of a reading that cannot be prepared here, and
// the Tally preview and follow-up in their least form.
Flickable {
    id: view
    required property var viewState
    readonly property var e: viewState.entry
    readonly property real s: AppTypography.scale
    objectName: e.stopShown ? "voucher.stopped" : "voucher.entry"
    contentHeight: col.implicitHeight + 32
    clip: true

    Column {
        id: col
        x: 16
        y: 16
        width: view.width - 32
        spacing: 10
        VText {
            objectName: "voucher.quoteText"
            width: parent.width
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: view.viewState.compose.quote
            font.pixelSize: 15 * view.s
            color: AppColors.textBody
        }
        VText {
            objectName: "voucher.stopReason"
            visible: view.e.stopShown
            width: parent.width
            wrapMode: Text.Wrap
            text: view.e.stopReason
            font.pixelSize: 21 * view.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        Repeater {
            model: view.e.stopShown ? view.e.stopMore : []
            delegate: VText {
                required property string modelData
                objectName: "voucher.stopMore"
                width: col.width
                wrapMode: Text.Wrap
                text: modelData
                font.pixelSize: 14.5 * view.s
                color: AppColors.textBody
            }
        }
        Rectangle {
            objectName: "voucher.tallySteps"
            visible: view.e.tallySteps
            width: parent.width
            height: visible ? stepsCol.implicitHeight + 24 : 0
            radius: 12
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: stepsCol
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                VText {
                    text: "IN TALLY ON YOUR OFFICE PC"
                    font.pixelSize: 12 * view.s
                    font.weight: Font.Bold
                    color: AppColors.textSecondary
                }
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Open Day Book, find the entry, then press Alt+X to cancel it or Alt+D to delete it."
                    font.pixelSize: 14 * view.s
                    color: AppColors.textBody
                }
            }
        }
        VText {
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.e.stopFoot
            font.pixelSize: 14 * view.s
            color: AppColors.textSecondary
        }
        VText {
            objectName: "voucher.readLine"
            visible: !view.e.stopShown && text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.e.readLine
            font.pixelSize: 14 * view.s
            color: AppColors.textSecondary
        }
        Rectangle {
            visible: view.e.rows.count > 0
            width: parent.width
            height: visible ? rowsCol.implicitHeight + 16 : 0
            radius: 14
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: rowsCol
                y: 8
                width: parent.width
                Repeater {
                    model: view.e.rows
                    delegate: Rectangle {
                        id: row
                        required property var model
                        objectName: "entry." + model.rowKey
                        width: rowsCol.width
                        height: Math.max(44, rowText.implicitHeight + 14)
                        radius: 10
                        color: model.glow ? AppColors.infoBg : "transparent"
                        Column {
                            id: rowText
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 28 - rowFigure.implicitWidth - 8
                            VText {
                                visible: text !== ""
                                width: parent.width
                                elide: Text.ElideRight
                                text: row.model.caption
                                font.pixelSize: 12 * view.s
                                font.weight: Font.Bold
                                color: AppColors.textSecondary
                            }
                            VText {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: row.model.text
                                font.pixelSize: (row.model.strong ? 16.5 : 15) * view.s
                                font.weight: row.model.strong ? Font.ExtraBold : Font.Normal
                                color: AppColors.textPrimary
                            }
                        }
                        VText {
                            id: rowFigure
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.model.figure
                            font.pixelSize: (row.model.strong ? 18 : 15) * view.s
                            font.weight: Font.ExtraBold
                            color: AppColors.textPrimary
                        }
                    }
                }
            }
        }
        Repeater {
            model: view.e.stopShown ? [] : view.e.notes
            delegate: VText {
                required property string modelData
                objectName: "voucher.notes"
                width: col.width
                wrapMode: Text.Wrap
                text: modelData
                font.pixelSize: 13.5 * view.s
                color: AppColors.warningInk
            }
        }
    }
}
