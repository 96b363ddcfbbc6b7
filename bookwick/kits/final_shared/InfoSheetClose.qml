import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The close button of an info sheet: it closes the sheet it sits in and nothing under it.
Item {
    id: root
    objectName: "info-sheet-close"
    implicitWidth: 40
    implicitHeight: 40
    Accessible.name: "Close"
    VToolTip { text: "Close"; visible: hover.hovered; delay: 500 }

    HoverHandler { id: hover }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: hover.hovered ? AppColors.fill : "transparent"
    }
    InfoSheetGlyph {
        anchors.centerIn: parent
        width: 20
        height: 20
        kind: "close"
        color: AppColors.muted
    }
    VTapArea {
        radius: root.width / 2
        onTapped: InfoSheets.closeFrom(root)
    }
}
