import QtQuick
import Velmora

// The small report views as the kit decides them, drawn for a person to look at.
Rectangle {
    id: root
    property var theme: ({})
    property var chips: []
    property var ranks: []
    property var rowCount: ({})
    property string hero: ""
    property real heroSize: 34
    property real textScale: 1.0
    color: theme.page
    height: column.implicitHeight + 48

    Column {
        id: column
        x: 24; y: 24
        width: root.width - 48
        spacing: 16

        Rectangle {
            objectName: "heroCard"
            width: parent.width
            height: heroColumn.implicitHeight + 32
            radius: 16
            color: root.theme.card
            border.color: root.theme.border
            Column {
                id: heroColumn
                x: 16; y: 16
                width: parent.width - 32
                spacing: 6
                VText { text: "SALES THIS MONTH"; color: root.theme.muted; font.pixelSize: 11 * root.textScale; font.weight: 800; font.letterSpacing: 1.2 }
                VText {
                    objectName: "heroFigure"
                    width: parent.width
                    text: root.hero
                    color: root.theme.ink
                    font.pixelSize: root.heroSize * root.textScale
                    font.weight: 700
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 10
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: root.chips
                        delegate: Rectangle {
                            objectName: "deltaChip" + index
                            radius: height / 2
                            color: Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.12)
                            width: chipRow.implicitWidth + 20
                            height: chipRow.implicitHeight + 10
                            Row {
                                id: chipRow
                                x: 10; y: 5
                                spacing: 3
                                VText { text: modelData.up ? "▲" : "▼"; color: modelData.color; font.pixelSize: 11 * root.textScale }
                                VText { text: modelData.figure; color: modelData.color; font.pixelSize: 12.5 * root.textScale; font.weight: 800 }
                                Item { width: 2; height: 1 }
                                VText { text: modelData.basis; color: modelData.color; opacity: 0.85; font.pixelSize: 12.5 * root.textScale; font.weight: 500 }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "rankCard"
            width: parent.width
            height: rankColumn.implicitHeight + 32
            radius: 16
            color: root.theme.card
            border.color: root.theme.border
            Column {
                id: rankColumn
                x: 16; y: 16
                width: parent.width - 32
                spacing: 14
                Repeater {
                    model: root.ranks
                    delegate: Column {
                        width: rankColumn.width
                        spacing: 7
                        Row {
                            width: parent.width
                            VText { width: 18; text: modelData.rank; color: root.theme.muted; font.pixelSize: 12.5 * root.textScale; font.weight: 800 }
                            VText {
                                width: parent.width - 18 - amount.width - 10
                                text: modelData.name; color: root.theme.ink
                                font.pixelSize: 14.5 * root.textScale; font.weight: 600
                                elide: Text.ElideRight; maximumLineCount: 2; wrapMode: Text.Wrap
                            }
                            Item { width: 10; height: 1 }
                            VText { id: amount; text: modelData.amount; color: root.theme.ink; font.pixelSize: 14.5 * root.textScale; font.weight: 800 }
                        }
                        Rectangle {
                            x: 18
                            width: parent.width - 18
                            height: 6; radius: 4
                            color: root.theme.track
                            Rectangle { width: parent.width * modelData.fraction; height: 6; radius: 4; color: modelData.color }
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "rowCountMenu"
            width: Math.min(parent.width, 220)
            height: menuColumn.implicitHeight + 16
            radius: 12
            color: root.theme.card
            border.color: root.theme.border
            Column {
                id: menuColumn
                x: 12; y: 8
                width: parent.width - 24
                VText { text: root.rowCount.button + "  ⌄"; color: root.theme.muted; font.pixelSize: 12.5 * root.textScale; font.weight: 700; bottomPadding: 6 }
                Repeater {
                    model: root.rowCount.entries
                    delegate: VText {
                        height: Math.max(48, implicitHeight)
                        verticalAlignment: Text.AlignVCenter
                        text: modelData.label
                        color: root.theme.ink
                        font.pixelSize: 12.5 * root.textScale
                        font.weight: modelData.current ? 700 : 500
                    }
                }
            }
        }
    }
}
