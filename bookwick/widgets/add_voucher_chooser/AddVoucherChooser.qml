pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import QtQuick.Shapes
import Velmora.AddVoucherChooser

// How to add a voucher: three rows, each closing the sheet with its answer (its index). The close button, a
// drag down and a tap outside close it with none.
BottomSheet {
    id: sheet
    objectName: "addVoucherChooserSheet"
    property int chosen: -1
    signal answered(var way)

    maxWidth: 560
    maxHeightRatio: 1
    cornerRadius: 20
    dragHandle: true
    sheetColor: AppColors.surface
    onClosed: answered(sheet.chosen)

    AddVoucherChooserRows { id: rowsModel }

    function choose(way) {
        sheet.chosen = way
        sheet.close()
    }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: body
            objectName: "add-voucher-chooser"
            width: parent.width
            spacing: 10
            bottomPadding: 20
            Item {
                width: parent.width
                height: 48
                VText {
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: rowsModel.title
                    font.pixelSize: 17 * AppTypography.scale
                    font.bold: true
                    color: AppColors.textPrimary
                }
                VButton {
                    objectName: "add-voucher-chooser-close"
                    role: VButton.Text
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    alignment: Qt.AlignHCenter
                    text: "\u2715"
                    tip: "Close"
                    font: Qt.font({ family: AppTypography.family, pixelSize: 18 })
                    color: AppColors.textBody
                    hoverFill: AppColors.divider
                    radius: 22
                    padding: 0
                    onTapped: sheet.close()
                }
            }
            Repeater {
                model: rowsModel.rows
                delegate: Rectangle {
                    id: row
                    required property string key
                    required property string title
                    required property string subtitle
                    required property string iconPath
                    required property int answer
                    objectName: key
                    x: 16
                    width: body.width - 32
                    height: Math.max(74, texts.implicitHeight + 28)
                    radius: 14
                    color: AppColors.surface
                    border.width: 1
                    border.color: AppColors.divider
                    Rectangle {
                        id: tile
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 42
                        height: 42
                        radius: 12
                        color: AppColors.iconBgBlue
                        Shape {
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            ShapePath {
                                strokeColor: AppColors.brandInk
                                strokeWidth: 1.8
                                fillColor: "transparent"
                                capStyle: ShapePath.RoundCap
                                joinStyle: ShapePath.RoundJoin
                                PathSvg { path: row.iconPath }
                            }
                        }
                    }
                    Column {
                        id: texts
                        anchors.left: tile.right
                        anchors.leftMargin: 14
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        VText {
                            width: parent.width
                            text: row.title
                            font.pixelSize: 15 * AppTypography.scale
                            font.bold: true
                            color: AppColors.textPrimary
                            wrapMode: Text.Wrap
                        }
                        VText {
                            width: parent.width
                            text: row.subtitle
                            font.pixelSize: 13 * AppTypography.scale
                            lineHeight: 1.35
                            color: AppColors.textBody
                            wrapMode: Text.Wrap
                        }
                    }
                    VText {
                        id: chevron
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u203A"
                        font.pixelSize: 22
                        color: AppColors.textBody
                    }
                    VTapArea {
                        onTapped: sheet.choose(row.answer)
                    }
                }
            }
        }
    }
}
