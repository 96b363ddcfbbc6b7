pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The CSV preview: the company in the bar, the table title, the period and the table (scrolling sideways
// when wide), or "No rows for this period"; "Save Excel" and "Share Excel" always at the bottom.
Item {
    id: screen
    objectName: "excelExportScreen"
    property alias screenState: viewState
    property string companyName
    property string fileName
    property var bytes
    property string fromYmd
    property string toYmd
    property string tableTitle
    property var headers: []
    property var rows: []
    readonly property real s: AppTypography.scale
    readonly property real cellWidth: Math.max(140, 140 * s)

    ExcelExportScreenState { id: viewState }
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.open({ companyName: companyName, fileName: fileName, bytes: bytes, fromYmd: fromYmd, toYmd: toYmd,
                         tableTitle: tableTitle, headers: headers, rows: rows })
    }
    Component.onDestruction: viewState.setShown(false)

    Rectangle { anchors.fill: parent; color: AppColors.background }

    PageBar {
        id: pageBar
        width: parent.width
        title: viewState.companyName
    }

    VText {
        objectName: "excel-no-rows"
        visible: !viewState.hasRows
        anchors.centerIn: parent
        text: "No rows for this period"
        color: AppColors.textSecondary
        font: AppTypography.itemTitle.font
    }

    Flickable {
        id: body
        objectName: "excel-scroller"
        visible: viewState.hasRows
        anchors.top: pageBar.bottom
        anchors.bottom: bottomBar.top
        width: parent.width
        contentHeight: column.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: 16
            y: 16
            width: body.width - 32
            spacing: 8
            VText {
                objectName: "excel-table-title"
                width: parent.width
                wrapMode: Text.WordWrap
                text: viewState.tableTitle
                color: AppColors.textPrimary
                font: AppTypography.cardTitle.font
            }
            VText {
                objectName: "excel-period"
                visible: viewState.periodText !== ""
                text: viewState.periodText
                color: AppColors.textSecondary
                font: AppTypography.itemSubtitle.font
            }
            Flickable {
                id: table
                objectName: "excel-table"
                width: parent.width
                height: grid.height
                contentWidth: grid.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Column {
                    id: grid
                    Row {
                        Repeater {
                            model: viewState.headers
                            delegate: Rectangle {
                                id: rectangleDelegate
                                required property string modelData
                                width: screen.cellWidth
                                height: headText.implicitHeight + 16
                                color: AppColors.pillBg
                                border.width: 1
                                border.color: AppColors.line
                                VText {
                                    id: headText
                                    x: 8
                                    y: 8
                                    width: parent.width - 16
                                    wrapMode: Text.WordWrap
                                    text: rectangleDelegate.modelData
                                    font.bold: true
                                    font.pixelSize: 13 * screen.s
                                    color: AppColors.textPrimary
                                }
                            }
                        }
                    }
                    Repeater {
                        model: viewState.rows
                        delegate: Row {
                            id: rowDelegate
                            required property var cells
                            objectName: "excel-row"
                            Repeater {
                                model: rowDelegate.cells
                                delegate: Rectangle {
                                    id: rectangleDelegate2
                                    required property string modelData
                                    objectName: "excel-cell"
                                    property string cellText: modelData
                                    width: screen.cellWidth
                                    height: Math.max(cellLabel.implicitHeight + 16, 36)
                                    color: AppColors.surface
                                    border.width: 1
                                    border.color: AppColors.line
                                    VText {
                                        id: cellLabel
                                        x: 8
                                        y: 8
                                        width: parent.width - 16
                                        wrapMode: Text.WordWrap
                                        text: rectangleDelegate2.modelData
                                        font.pixelSize: 13 * screen.s
                                        color: AppColors.textPrimary
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: buttons.implicitHeight + 24
        color: AppColors.surface
        Rectangle { width: parent.width; height: 1; color: AppColors.line }
        Row {
            id: buttons
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 12
            VButton {
                objectName: "excel-save"
                role: VButton.Secondary
                look: MobileLooks.excelOutlined
                width: (buttons.width - 12) / 2
                text: "⤓ Save Excel"
                onTapped: viewState.saveFile()
            }
            VButton {
                objectName: "excel-share"
                role: VButton.Primary
                look: MobileLooks.excelFilled
                width: (buttons.width - 12) / 2
                text: "⇪ Share Excel"
                onTapped: viewState.shareFile()
            }
        }
    }
}
