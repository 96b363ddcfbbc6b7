pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Demo

// The sample-company picker: a sheet of at most 85 % of the window. It answers once, as it closes: true
// after a sample was opened or demo mode was left, false when dismissed.
BottomSheet {
    id: sheet
    objectName: "demoCompanyPicker"
    property bool result: false
    property alias pickerState: viewState
    signal answered(bool opened)

    dragHandle: true
    maxHeightRatio: 0.85
    onClosed: { viewState.closed(); answered(sheet.result) }

    DemoCompanyPickerState {
        id: viewState
        onCloseWith: opened => { sheet.result = opened; sheet.close() }
    }
    Component.onCompleted: viewState.start()

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Flickable {
        id: flick
        objectName: "demoPickerScroll"
        implicitHeight: body.implicitHeight + 24
        contentHeight: body.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            x: 20
            y: 4
            width: flick.width - 40
            spacing: 12

            Row {
                spacing: 10
                width: parent.width
                DemoChip { id: titleChip; anchors.verticalCenter: parent.verticalCenter }
                VText {
                    objectName: "demoPickerTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - titleChip.width - 10
                    wrapMode: Text.Wrap
                    text: "Explore with sample data"
                    font.pixelSize: AppTypography.pageTitle.size
                    font.weight: Font.Bold
                }
            }
            VText {
                objectName: "demoPickerIntro"
                width: parent.width
                wrapMode: Text.Wrap
                text: viewState.intro
                font.pixelSize: 13 * AppTypography.scale
                color: AppColors.mutedText
            }
            Rectangle {
                objectName: "demoPreparingStrip"
                visible: viewState.preparingVisible
                width: parent.width
                height: visible ? preparingRow.implicitHeight + 20 : 0
                radius: 10
                color: AppColors.warningBg
                Row {
                    id: preparingRow
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 24
                    spacing: 10
                    BusyIndicator { width: 18; height: 18; running: parent.visible; anchors.verticalCenter: parent.verticalCenter }
                    VText {
                        objectName: "demoPreparingText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 18 - refreshButton.width - 20
                        wrapMode: Text.Wrap
                        text: viewState.preparingText
                        font.pixelSize: 12.5 * AppTypography.scale
                        color: AppColors.warningFg
                    }
                    Item {
                        id: refreshButton
                        objectName: "demoPreparingRefresh"
                        anchors.verticalCenter: parent.verticalCenter
                        width: refreshLabel.implicitWidth + 16
                        height: Math.max(32, refreshLabel.implicitHeight + 12)
                        property real radius: 8
                        VText {
                            id: refreshLabel
                            anchors.centerIn: parent
                            text: "Refresh"
                            font.pixelSize: 13 * AppTypography.scale
                            font.weight: Font.DemiBold
                            color: AppColors.warningFg
                        }
                        VTapArea { Accessible.name: "Refresh"; onTapped: viewState.refresh() }
                    }
                }
            }
            Rectangle {
                objectName: "demoPickerNotice"
                visible: viewState.noticeText !== ""
                width: parent.width
                height: visible ? noticeText.implicitHeight + 20 : 0
                radius: 10
                color: AppColors.dangerBg
                VText {
                    id: noticeText
                    objectName: "demoPickerNoticeText"
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 24
                    wrapMode: Text.Wrap
                    text: viewState.noticeText
                    font.pixelSize: 13 * AppTypography.scale
                    color: AppColors.dangerFg
                }
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.line }
            // Three tiles, all in sight within the sheet's own scrolling.
            Repeater {
                model: viewState.tiles
                Rectangle {
                    id: tile
                    objectName: "demoTile"
                    required property var model
                    required property int index
                    width: body.width
                    height: tileBody.implicitHeight + 24
                    radius: 12
                    color: model.open ? AppColors.warningBg : AppColors.surface
                    border.width: 1
                    border.color: AppColors.line
                    opacity: model.ready ? 1 : 0.45
                    Column {
                        id: tileBody
                        x: 14; y: 12
                        width: parent.width - 28 - 32
                        spacing: 4
                        Row {
                            spacing: 8
                            VText {
                                objectName: "demoTileSegment"
                                text: tile.model.segment
                                font.pixelSize: 11 * AppTypography.scale
                                font.weight: Font.DemiBold
                                color: AppColors.mutedText
                            }
                            DemoChip { compact: true; visible: tile.model.open; anchors.verticalCenter: parent.verticalCenter }
                        }
                        VText {
                            objectName: "demoTileName"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: tile.model.name
                            font.pixelSize: 15 * AppTypography.scale
                            font.weight: Font.Bold
                        }
                        VText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: tile.model.summary
                            font.pixelSize: 12.5 * AppTypography.scale
                            color: AppColors.textBody
                        }
                        Flow {
                            width: parent.width
                            spacing: 6
                            Repeater {
                                model: tile.model.stats
                                Rectangle {
                                    objectName: "demoTileStat"
                                    required property string modelData
                                    width: statText.implicitWidth + 12
                                    height: statText.implicitHeight + 6
                                    radius: 6
                                    color: AppColors.pillBg
                                    VText { id: statText; anchors.centerIn: parent; text: parent.modelData; font.pixelSize: 11 * AppTypography.scale; color: AppColors.textSecondary }
                                }
                            }
                        }
                    }
                    BusyIndicator {
                        objectName: "demoTileSpinner"
                        visible: tile.model.opening
                        running: visible
                        width: 22; height: 22
                        anchors.right: parent.right; anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    WsIcon {
                        visible: !tile.model.opening
                        anchors.right: parent.right; anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        size: 20
                        name: !tile.model.ready ? "clock" : (tile.model.open ? "check" : "chevron-right")
                        color: tile.model.open ? AppColors.warningFg : AppColors.mutedText
                    }
                    VTapArea {
                        objectName: "demoTileTap"
                        enabled: tile.model.tappable
                        radius: tile.radius
                        Accessible.name: tile.model.accessibleName
                        onTapped: viewState.select(tile.model.guid)
                    }
                }
            }
            Rectangle { visible: viewState.exitVisible; width: parent.width; height: 1; color: AppColors.line }
            Item {
                objectName: "demoExitButton"
                visible: viewState.exitVisible
                width: parent.width
                height: visible ? Math.max(44, exitLabel.implicitHeight + 16) : 0
                property real radius: 10
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    BusyIndicator { visible: viewState.leaving; running: visible; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                    WsIcon { visible: !viewState.leaving; name: "logout"; size: 18; color: AppColors.warningFg; anchors.verticalCenter: parent.verticalCenter }
                    VText {
                        id: exitLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Exit demo — back to my own companies"
                        font.pixelSize: 14 * AppTypography.scale
                        font.weight: Font.DemiBold
                        color: AppColors.warningFg
                    }
                }
                VTapArea {
                    enabled: !viewState.leaving
                    Accessible.name: "Exit demo — back to my own companies"
                    onTapped: viewState.leave()
                }
            }
        }
    }
}
