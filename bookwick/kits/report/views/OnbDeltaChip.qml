import QtQuick
import Velmora
import Velmora.Report

// A change in percent against a basis, as a tinted pill; nothing when there is no change.
Item {
    id: root
    property var change: undefined
    property int family: OnbKit.Income
    property string basis
    // The basis text is cut with an ellipsis when the pill would be wider than this.
    property real maxWidth: parent ? parent.width : Infinity
    readonly property var parts: OnbKit.deltaChip(change, family, basis, AppTypography.isDark)
    readonly property bool shown: parts.figure !== undefined
    readonly property color tone: shown ? parts.color : "transparent"
    readonly property real padH: 8
    readonly property real padV: 4

    visible: shown
    implicitWidth: shown ? Math.min(row.implicitWidth + 2 * padH, maxWidth) : 0
    implicitHeight: shown ? row.implicitHeight + 2 * padV : 0
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        objectName: "deltaPill"
        anchors.fill: parent
        radius: height / 2
        color: root.shown ? root.parts.tint : "transparent"
    }

    Row {
        id: row
        x: root.padH
        anchors.verticalCenter: parent.verticalCenter
        OnbGlyph {
            objectName: "deltaArrow"
            kind: root.parts.up ? "up" : "down"
            width: 13
            height: 13
            color: root.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        Item { width: 3; height: 1 }
        StyledText {
            id: figure
            objectName: "deltaFigure"
            role: "metric"
            tint: root.tone
            size: 12.5
            text: root.shown ? root.parts.figure : ""
            anchors.verticalCenter: parent.verticalCenter
        }
        Item { width: 5; height: 1 }
        StyledText {
            objectName: "deltaBasis"
            role: "chip"
            tint: root.tone
            selected: false
            text: root.shown ? root.parts.basis : ""
            opacity: root.shown ? root.parts.basisOpacity : 1
            maximumLineCount: 1
            elide: Text.ElideRight
            width: Math.max(0, Math.min(implicitWidth, root.maxWidth - 2 * root.padH - 13 - 3 - 5 - figure.implicitWidth))
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
