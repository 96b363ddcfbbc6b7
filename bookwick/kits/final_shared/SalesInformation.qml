import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// The information button of a sales figure: "About <title>", opening a sheet with the figure's basis, its
// period, what its parts mean and its caveats.
//   title: the figure's name (the tooltip's and the sheet's title); notes: the sheet's notes, made in C++
//   (sales_views::information); key: the button's objectName.
Item {
    id: root
    property string title
    property var notes: []
    property string key: "sales-information"
    property real glyphSize: 18
    objectName: key
    implicitWidth: 44
    implicitHeight: 44
    Accessible.name: "About " + title

    HoverHandler { id: hover }
    VToolTip { text: "About " + root.title; visible: hover.hovered; delay: 500 }
    Rectangle {
        anchors.centerIn: parent
        width: 32
        height: 32
        radius: 16
        color: hover.hovered ? AppColors.fill : "transparent"
    }
    // The information-outline icon: a ring with an "i".
    Rectangle {
        anchors.centerIn: parent
        width: root.glyphSize
        height: root.glyphSize
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: AppColors.muted
        VText {
            anchors.centerIn: parent
            text: "i"
            font.pixelSize: root.glyphSize * 0.62
            font.weight: Font.Bold
            color: AppColors.muted
        }
    }
    VTapArea { radius: 16; onTapped: sheet.open() }

    BottomSheet {
        id: sheet
        objectName: root.key + "-sheet"
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        maxHeightRatio: 1
        // Made with the sheet (not deferred), so its parts may have ids.
        contentItem: sheet.bodyItem
        readonly property Item bodyItem: Flickable {
            implicitHeight: body.implicitHeight + 32
            contentHeight: body.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: body
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 8
                InfoSheetHeader {
                    title: VText {
                        objectName: root.key + "-title"
                        text: root.title
                        wrapMode: Text.Wrap
                        font.pixelSize: 17 * AppTypography.scale
                        font.weight: Font.DemiBold
                        color: AppColors.ink
                    }
                }
                Repeater {
                    model: root.notes
                    delegate: SalesNote { required property string modelData; text: modelData }
                }
            }
        }
    }
}
