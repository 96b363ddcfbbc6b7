pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Gst

// The six key-figure tiles: six to a row from 1250 wide, else three; 10 apart. A row is 96 high, or as high
// as its tallest tile needs when narrow tiles or large text make it wrap.
Item {
    id: band
    objectName: "bvp-kpi-band"
    required property GstBvpFrameView frame
    required property GstBvpRowsView rows
    readonly property real s: AppTypography.scale
    readonly property var geometry: frame.kpiGeometry(width)
    readonly property real tileHeight: {
        let h = 96
        for (let i = 0; i < tiles.count; ++i) {
            const t = tiles.itemAt(i)
            if (t) h = Math.max(h, t.needed)
        }
        return h
    }
    readonly property int lines: Math.ceil(tiles.count / geometry.columns)
    height: lines * tileHeight + Math.max(0, lines - 1) * 10

    Repeater {
        id: tiles
        model: band.frame.header.tiles || []
        delegate: Rectangle {
            id: tile
            required property var modelData
            required property int index
            objectName: modelData.objectName
            readonly property real needed: content.implicitHeight + foot.implicitHeight + 22
            readonly property int column: index % band.geometry.columns
            readonly property int line: Math.floor(index / band.geometry.columns)
            x: column * (band.geometry.tileWidth + 10)
            y: line * (band.tileHeight + 10)
            width: band.geometry.tileWidth
            height: band.tileHeight
            radius: 8
            color: band.frame.panelColor()
            border.color: tap.hovered && modelData.tappable ? band.frame.ink(7) : band.frame.borderColor()
            clip: true
            Column {
                id: content
                x: 10
                y: 8
                width: parent.width - 20
                spacing: 1
                VText { width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: tile.modelData.label; font.pixelSize: 10 * band.s; font.bold: true; font.letterSpacing: 0.5; color: band.frame.ink(2) }
                Flow {
                    width: parent.width
                    spacing: 6
                    VText {
                        id: value
                        objectName: tile.objectName + "-value"
                        text: tile.modelData.value
                        font.pixelSize: 20 * band.s
                        font.bold: true
                        color: band.frame.ink(tile.modelData.tone)
                    }
                    BvpChip { y: Math.max(0, (value.height - height) / 2); rows: band.rows; chipData: tile.modelData.chip }
                }
                VText {
                    objectName: tile.objectName + "-unit"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: tile.modelData.unit
                    font.pixelSize: 11 * band.s
                    color: band.frame.ink(2)
                }
            }
            VText {
                id: foot
                objectName: tile.objectName + "-foot"
                x: 10
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                width: parent.width - 20
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: tile.modelData.foot
                font.pixelSize: 10.5 * band.s
                color: band.frame.ink(2)
            }
            HoverHandler { id: tap; cursorShape: tile.modelData.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor }
            TapHandler { enabled: tile.modelData.tappable; onTapped: band.frame.act(tile.modelData.tap) }
            VToolTip { text: tile.modelData.tip; visible: tap.hovered && text !== ""; delay: 500 }
        }
    }
}
