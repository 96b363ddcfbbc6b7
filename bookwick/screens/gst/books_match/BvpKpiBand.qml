import QtQuick
import Velmora
import Velmora.Gst

// The six key-figure tiles: six to a row from 1250 wide, else three; 10 apart, 96 high.
Item {
    id: band
    objectName: "bvp-kpi-band"
    required property GstBvpFrameView frame
    required property GstBvpRowsView rows
    readonly property real s: AppTypography.scale
    readonly property var geometry: frame.kpiGeometry(width)
    height: geometry.height

    Repeater {
        model: band.frame.header.tiles || []
        delegate: Rectangle {
            id: tile
            required property var modelData
            required property int index
            objectName: modelData.objectName
            readonly property int column: index % band.geometry.columns
            readonly property int line: Math.floor(index / band.geometry.columns)
            x: column * (band.geometry.tileWidth + 10)
            y: line * 106
            width: band.geometry.tileWidth
            height: 96
            radius: 8
            color: band.frame.panelColor()
            border.color: tap.hovered && modelData.tappable ? band.frame.ink(7) : band.frame.borderColor()
            clip: true
            Column {
                x: 10
                y: 8
                width: parent.width - 20
                spacing: 2
                VText { width: parent.width; elide: Text.ElideRight; text: modelData.label; font.pixelSize: 10 * band.s; font.bold: true; font.letterSpacing: 0.5; color: band.frame.ink(2) }
                Row {
                    width: parent.width
                    spacing: 6
                    VText {
                        id: value
                        objectName: tile.objectName + "-value"
                        text: modelData.value
                        font.pixelSize: 20 * band.s
                        font.bold: true
                        color: band.frame.ink(modelData.tone)
                    }
                    VText {
                        objectName: tile.objectName + "-unit"
                        anchors.baseline: value.baseline
                        width: Math.max(0, parent.width - value.implicitWidth - chip.width - 12)
                        elide: Text.ElideRight
                        text: modelData.unit
                        font.pixelSize: 11 * band.s
                        color: band.frame.ink(2)
                    }
                    BvpChip { id: chip; anchors.verticalCenter: value.verticalCenter; rows: band.rows; chipData: modelData.chip }
                }
            }
            VText {
                objectName: tile.objectName + "-foot"
                x: 10
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                width: parent.width - 20
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: modelData.foot
                font.pixelSize: 10.5 * band.s
                color: band.frame.ink(2)
            }
            HoverHandler { id: tap; cursorShape: modelData.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor }
            TapHandler { enabled: modelData.tappable; onTapped: band.frame.act(modelData.tap) }
            VToolTip { text: modelData.tip; visible: tap.hovered && text !== ""; delay: 500 }
        }
    }
}
